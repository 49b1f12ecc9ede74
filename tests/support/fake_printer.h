#pragma once

// A network receipt printer on loopback for tests: captures the bytes of every connection.

#include "models/printer_model.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QTcpServer;
class QTcpSocket;

namespace qzx {

class FakePrinter : public QObject {
  Q_OBJECT

 public:
  enum class Mode {
    accept,         // takes and keeps every byte
    refuse,         // a closed port: connecting is refused
    drop,           // accepts, then resets the connection at once
    stall,          // never completes a connection: connecting times out
    dropMidTicket,  // accepts, takes the first bytes of a ticket, then resets the connection
    stallReading,   // connections open (the kernel accepts them) but nothing is ever read
  };
  // What a dropMidTicket printer takes of a connection before it resets it.
  static constexpr qsizetype kDropAfterBytes = 48;

  // Listens on host (127.0.0.2, 127.0.0.3, ...: never the fake server's 127.0.0.1), port 0.
  explicit FakePrinter(QString host = QStringLiteral("127.0.0.2"), Mode mode = Mode::accept);
  ~FakePrinter() override;

  QString host() const { return host_; }
  quint16 port() const { return port_; }
  Mode mode() const { return mode_; }
  // Switches between accept, drop and dropMidTicket for the connections still to come (a printer
  // that falls over and is back after a while).
  void setMode(Mode mode);
  // The printer as the order lines name it.
  PrinterModel printer(const QString& name = QStringLiteral("Bep")) const;

  // Bytes of each connection, in the order they were opened.
  QList<QByteArray> connections() const;
  QByteArray bytes() const;  // all connections, one after another
  int connectionCount() const { return static_cast<int>(connections_.size()); }
  // Waits until at least `count` connections were opened and all of them have closed.
  bool waitForClosed(int count, int timeoutMs = 5000) const;
  void clear();

 private:
  struct Connection {
    QPointer<QTcpSocket> socket;
    QByteArray bytes;
    bool closed = false;
  };
  void onNewConnection();

  QString host_;
  Mode mode_;
  quint16 port_ = 0;
  std::unique_ptr<QTcpServer> server_;
  QList<QTcpSocket*> stallFillers_;
  QList<std::shared_ptr<Connection>> connections_;
};

}  // namespace qzx
