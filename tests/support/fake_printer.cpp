/*
 * Stands up a loopback TCP listener whose mode decides whether connections are refused, never
 * completed, never read, reset at once, cut after kDropAfterBytes, or read to the end. Each
 * accepted socket gets a shared Connection record that its readyRead and disconnected lambdas
 * fill, so its bytes and closed flag outlive the socket. connections() and bytes() read those
 * records in opening order, and waitForClosed() spins the event loop until enough have closed.
 * setMode() moves only among the three accepting modes, the only ones that connected newConnection
 * at construction.
 */
#include "fake_printer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <sys/socket.h>

namespace qzx {

FakePrinter::FakePrinter(QString host, Mode mode) : host_(std::move(host)), mode_(mode) {
  server_ = std::make_unique<QTcpServer>();
  // The backlog size takes effect only when listen() runs, so it is set first.
  if (mode_ == Mode::stall) {
    // A full accept queue: the kernel drops further connection attempts, so they hang.
    server_->setListenBacklogSize(0);
  }
  if (!server_->listen(QHostAddress(host_), 0)) qFatal("FakePrinter cannot listen on %s", qPrintable(host_));
  // Port 0 lets the system choose, so the chosen port is read back here; refuse mode keeps it
  // after closing.
  port_ = server_->serverPort();

  switch (mode_) {
    case Mode::refuse:
      server_->close();  // the port stays unused, so connecting is refused
      break;
    case Mode::stall:
      server_->pauseAccepting();
      // Three of its own connections fill the backlog of 0 while accepting is paused; the 50 ms
      // wait lets them queue before a test connects.
      for (int i = 0; i < 3; ++i) {
        auto* filler = new QTcpSocket(this);
        filler->connectToHost(QHostAddress(host_), port_);
        stallFillers_ << filler;
      }
      QTest::qWait(50);
      break;
    case Mode::stallReading: {
      // Never accepted, so never read: the smallest receive buffer fills after a few bytes and
      // the sender's writes stop once its own buffer is full too.
      const int smallest = 1;
      ::setsockopt(static_cast<int>(server_->socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest);
      server_->pauseAccepting();
      break;
    }
    case Mode::accept:
    case Mode::drop:
    case Mode::dropMidTicket:
      // The mode is read again for each new connection, so setMode() changes only connections
      // still to come.
      connect(server_.get(), &QTcpServer::newConnection, this, &FakePrinter::onNewConnection);
      break;
  }
}

FakePrinter::~FakePrinter() {
  for (auto& c : connections_)
    if (c->socket) c->socket->abort();
}

void FakePrinter::setMode(Mode mode) {
  const auto connecting = [](Mode m) { return m == Mode::accept || m == Mode::drop || m == Mode::dropMidTicket; };
  if (!connecting(mode_) || !connecting(mode)) qFatal("FakePrinter can switch only between accept and drop modes");
  mode_ = mode;
}

PrinterModel FakePrinter::printer(const QString& name) const {
  PrinterModel p;
  p.name = name;
  p.ip = host_;
  p.port = port_;
  return p;
}

void FakePrinter::onNewConnection() {
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    // Shared so the lambdas keep the record alive after clear(); the QPointer turns null once the
    // socket is deleted.
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    connections_ << connection;
    socket->setParent(this);
    if (mode_ == Mode::drop) {
      connection->closed = true;
      socket->abort();  // a reset, as a printer that falls over
      socket->deleteLater();
      continue;
    }
    const bool dropMid = mode_ == Mode::dropMidTicket;
    connect(socket, &QTcpSocket::readyRead, this, [connection, dropMid] {
      if (!connection->socket) return;
      if (!dropMid) {
        connection->bytes += connection->socket->readAll();
        return;
      }
      // Reads only the room left: with 30 bytes held and 40 arriving it takes 18, reaching 48,
      // then resets.
      connection->bytes += connection->socket->read(kDropAfterBytes - connection->bytes.size());
      if (connection->bytes.size() >= kDropAfterBytes) {
        connection->closed = true;
        connection->socket->abort();  // falls over in the middle of the ticket
      }
    });
    connect(socket, &QTcpSocket::disconnected, this, [connection] {
      // Bytes still buffered when the peer disconnects are taken before the connection counts as
      // closed.
      if (connection->socket && connection->socket->isReadable()) connection->bytes += connection->socket->readAll();
      connection->closed = true;
    });
  }
}

QList<QByteArray> FakePrinter::connections() const {
  QList<QByteArray> out;
  for (const auto& c : connections_) out << c->bytes;
  return out;
}

QByteArray FakePrinter::bytes() const {
  QByteArray out;
  for (const auto& c : connections_) out += c->bytes;
  return out;
}

bool FakePrinter::waitForClosed(int count, int timeoutMs) const {
  return QTest::qWaitFor(
      [&] {
        // After clear(), earlier connections no longer count toward this total.
        if (connections_.size() < count) return false;
        for (const auto& c : connections_)
          if (!c->closed) return false;
        return true;
      },
      timeoutMs);
}

void FakePrinter::clear() { connections_.clear(); }

}  // namespace qzx
