#pragma once

// The screen a state holder or a shaping rule acts from: it opens the shared dialogs there.
// Screens implement it with the real dialogs; tests script the answers.

#include "models/printer_model.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qzx {

struct ConfirmActionOptions {
  std::optional<QString> title;        // "Xác nhận" when none
  std::optional<QString> actionTitle;  // "Đồng ý" when none
  std::function<void()> action;        // run after the dialog has closed with true, not awaited
  bool notCancel = false;              // only the action button
};

class ScreenContext : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~ScreenContext() override = default;

  // A message with one button; completes when the dialog closes.
  virtual QCoro::Task<> showMessage(QString message, QString title = QStringLiteral("Thông báo"),
                                    QString textAction = QStringLiteral("Xác nhận")) = 0;
  // true for the action button, false for "Huỷ", none when closed any other way.
  virtual QCoro::Task<std::optional<bool>> showConfirmAction(QString message, ConfirmActionOptions options = {}) = 0;
  // The chosen kitchen location, or none.
  virtual QCoro::Task<std::optional<PrinterLocationModel>> showChoicePrinterLocationDialog() = 0;
};

}  // namespace qzx
