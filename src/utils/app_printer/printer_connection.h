#pragma once

#include "models/printer_model.h"

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

class QTcpSocket;

namespace qzx {

// A raw TCP connection to a network receipt printer, one per job and printer. The printer
// sends no answer: a ticket counts as handed over once its bytes left for the printer and the
// connection is still up.
class PrinterConnection {
 public:
  explicit PrinterConnection(PrinterModel printer);
  PrinterConnection(PrinterModel printer, std::chrono::milliseconds connectTimeout);
  ~PrinterConnection();
  PrinterConnection(const PrinterConnection&) = delete;
  PrinterConnection& operator=(const PrinterConnection&) = delete;

  // Connects with the time-out; false when refused, timed out, or the address or port is bad.
  QCoro::Task<bool> connect();
  // Connects first when needed, then hands over all bytes; false when that fails.
  QCoro::Task<bool> send(QByteArray bytes);
  // Flushes what is pending and closes; false when the connection was never opened.
  QCoro::Task<bool> disconnect();

  bool isConnected() const;
  const PrinterModel& printer() const { return printer_; }
  // The reason of the last failure, for diagnostic records.
  QString errorText() const { return error_; }

  // The connect time-out of new connections: 5 seconds; tests shorten it.
  static std::chrono::milliseconds defaultConnectTimeout();
  static void setDefaultConnectTimeoutForTesting(std::chrono::milliseconds timeout);

 private:
  PrinterModel printer_;
  std::chrono::milliseconds connectTimeout_;
  std::unique_ptr<QTcpSocket> socket_;
  bool opened_ = false;
  QString error_;
};

}  // namespace qzx
