#pragma once

// A receipt printer for people to look at: listens like a network printer and writes every
// ticket it receives as a PNG (text tickets drawn at 48 columns, raster tickets as their image).

#include <QObject>
#include <QString>
#include <QHostAddress>

#include <memory>

class QTcpServer;

namespace qzx {

class VirtualPrinter : public QObject {
  Q_OBJECT

 public:
  // Files are named <prefix>-<number>.png in outputDir; port 0 picks a free port.
  VirtualPrinter(QString outputDir, QString prefix, QObject* parent = nullptr);
  ~VirtualPrinter() override;

  bool listen(const QHostAddress& address, quint16 port);
  quint16 port() const;
  QString errorString() const;

 signals:
  void ticketSaved(const QString& path);
  // Bytes that do not decode are kept beside the pictures as <prefix>-<number>.bin.
  void ticketRejected(const QString& path, const QString& reason);

 private:
  void take(QByteArray& buffer, bool closing);
  QString nextPath(const char* extension);

  QString dir_;
  QString prefix_;
  int count_ = 0;
  std::unique_ptr<QTcpServer> server_;
};

}  // namespace qzx
