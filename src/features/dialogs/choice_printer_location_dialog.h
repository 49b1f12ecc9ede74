#pragma once

#include "models/printer_model.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

namespace qzx {

class ProviderContainer;

// Asks for a kitchen location; the chosen one, or none when cancelled or confirmed without one.
QCoro::Task<std::optional<PrinterLocationModel>> showChoicePrinterLocationDialog(QWidget* place,
                                                                                 ProviderContainer& container);

}  // namespace qzx
