#pragma once

#include "cores/network/responses/responses.h"

#include <qcoro/qcorotask.h>

namespace qzx {

class PrinterRepository {
 public:
  virtual ~PrinterRepository() = default;
  // The main (bill) printers.
  virtual QCoro::Task<PrinterMainResponse> getPrinterMain() = 0;
  // The kitchen locations with their printers.
  virtual QCoro::Task<QList<PrinterLocationModel>> getPrinterLocation() = 0;
};

class PrinterRepositoryImpl : public PrinterRepository {
 public:
  QCoro::Task<PrinterMainResponse> getPrinterMain() override;
  QCoro::Task<QList<PrinterLocationModel>> getPrinterLocation() override;
};

}  // namespace qzx
