#include "utils/app_printer/printer_connection.h"

#include "cores/async/signal_wait.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <qcoro/qcorotimer.h>

namespace qzx {

using namespace std::chrono_literals;

namespace {

std::chrono::milliseconds& connectTimeoutSetting() {
  static std::chrono::milliseconds timeout = 5s;
  return timeout;
}

// A printer that takes no bytes for this long is treated as gone.
constexpr auto kWriteTimeout = 10s;
// The socket's own send buffer, kept small: a printer that stops reading is then found after a few
// dozen tickets wait for it, not after the system has taken megabytes that will never print.
constexpr int kSendBufferBytes = 32 * 1024;

std::chrono::milliseconds remaining(const QElapsedTimer& clock, std::chrono::milliseconds limit) {
  return std::max(0ms, limit - std::chrono::milliseconds(clock.elapsed()));
}

}  // namespace

std::chrono::milliseconds PrinterConnection::defaultConnectTimeout() { return connectTimeoutSetting(); }
void PrinterConnection::setDefaultConnectTimeoutForTesting(std::chrono::milliseconds timeout) {
  connectTimeoutSetting() = timeout;
}

PrinterConnection::PrinterConnection(PrinterModel printer) : PrinterConnection(std::move(printer), defaultConnectTimeout()) {}

PrinterConnection::PrinterConnection(PrinterModel printer, std::chrono::milliseconds connectTimeout)
    : printer_(std::move(printer)), connectTimeout_(connectTimeout) {}

PrinterConnection::~PrinterConnection() {
  if (socket_) socket_->abort();
}

bool PrinterConnection::isConnected() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }

QCoro::Task<bool> PrinterConnection::connect() {
  if (isConnected()) co_return true;
  if (printer_.ip.isEmpty() || printer_.port < 1 || printer_.port > 65535) {
    error_ = QStringLiteral("bad printer address %1:%2").arg(printer_.ip).arg(printer_.port);
    co_return false;
  }
  if (socket_) socket_->abort();
  socket_ = std::make_unique<QTcpSocket>();
  QTcpSocket* socket = socket_.get();
  QElapsedTimer clock;
  clock.start();
  socket->connectToHost(printer_.ip, static_cast<quint16>(printer_.port));
  while (socket->state() != QAbstractSocket::ConnectedState && socket->state() != QAbstractSocket::UnconnectedState) {
    const auto left = remaining(clock, connectTimeout_);
    if (left <= 0ms) break;
    co_await signalOrTimeout(socket, &QAbstractSocket::stateChanged, left);
  }
  if (socket->state() != QAbstractSocket::ConnectedState) {
    error_ = socket->state() == QAbstractSocket::UnconnectedState ? socket->errorString()
                                                                  : QStringLiteral("connect timed out");
    socket->abort();
    co_return false;
  }
  socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendBufferBytes);
  opened_ = true;
  co_return true;
}

QCoro::Task<bool> PrinterConnection::send(QByteArray bytes) {
  if (!isConnected()) {
    const bool connected = co_await connect();
    if (!connected) co_return false;
  }
  QTcpSocket* socket = socket_.get();
  socket->readAll();  // a printer may report status bytes; nobody reads them
  if (socket->write(bytes) != bytes.size()) {
    error_ = socket->errorString();
    co_return false;
  }
  // A slow printer may take a long ticket over many seconds; one that takes nothing for the
  // time-out is gone.
  QElapsedTimer sinceProgress;
  sinceProgress.start();
  while (socket->bytesToWrite() > 0 && socket->state() == QAbstractSocket::ConnectedState) {
    const auto left = remaining(sinceProgress, std::chrono::duration_cast<std::chrono::milliseconds>(kWriteTimeout));
    if (left <= 0ms) break;
    const qint64 pending = socket->bytesToWrite();
    co_await signalOrTimeout(socket, &QAbstractSocket::bytesWritten, left);
    if (socket->bytesToWrite() < pending) sinceProgress.restart();
  }
  // One more turn of the loop lets a reset or close of the peer arrive before we call it sent.
  co_await QCoro::sleepFor(0ms);
  if (socket->bytesToWrite() > 0 || socket->state() != QAbstractSocket::ConnectedState) {
    const bool stalled = socket->bytesToWrite() > 0 && socket->state() == QAbstractSocket::ConnectedState;
    error_ = stalled ? QStringLiteral("printer took no bytes") : socket->errorString();
    if (stalled) socket->abort();  // closing would wait for bytes it will never take
    co_return false;
  }
  co_return true;
}

QCoro::Task<bool> PrinterConnection::disconnect() {
  if (!opened_ || !socket_) {
    error_ = QStringLiteral("connection was never opened");
    co_return false;
  }
  QTcpSocket* socket = socket_.get();
  if (socket->state() != QAbstractSocket::UnconnectedState) {
    socket->disconnectFromHost();
    if (socket->state() != QAbstractSocket::UnconnectedState)
      co_await signalOrTimeout(socket, &QAbstractSocket::disconnected, std::chrono::milliseconds(kWriteTimeout));
    if (socket->state() != QAbstractSocket::UnconnectedState) socket->abort();
  }
  co_return true;
}

}  // namespace qzx
