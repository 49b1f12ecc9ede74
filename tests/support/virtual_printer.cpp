/*
 * Accepts TCP connections and keeps one byte buffer per socket, shared by its readyRead and
 * disconnected handlers. Each arrival runs take(), which cuts off every ticket ending in the cut
 * sequence, decodes it and saves a picture per decoded ticket. On disconnect, a non-blank
 * remainder is handled too. One counter numbers the files of all connections.
 */
#include "virtual_printer.h"

#include "escpos_decoder.h"
#include "ticket_image.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

namespace qzx {

VirtualPrinter::VirtualPrinter(QString outputDir, QString prefix, QObject* parent)
    : QObject(parent), dir_(std::move(outputDir)), prefix_(std::move(prefix)), server_(std::make_unique<QTcpServer>()) {
  QDir().mkpath(dir_);
  connect(server_.get(), &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
      // Parenting the socket to the printer destroys it with the printer if it has not
      // disconnected by then.
      socket->setParent(this);
      auto buffer = std::make_shared<QByteArray>();
      connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        *buffer += socket->readAll();
        take(*buffer, false);
      });
      connect(socket, &QTcpSocket::disconnected, this, [this, socket, buffer] {
        if (socket->isReadable()) *buffer += socket->readAll();
        take(*buffer, true);
        socket->deleteLater();
      });
    }
  });
}

VirtualPrinter::~VirtualPrinter() = default;

bool VirtualPrinter::listen(const QHostAddress& address, quint16 port) { return server_->listen(address, port); }
quint16 VirtualPrinter::port() const { return server_->serverPort(); }
QString VirtualPrinter::errorString() const { return server_->errorString(); }

QString VirtualPrinter::nextPath(const char* extension) {
  ++count_;
  return QDir(dir_).filePath(QStringLiteral("%1-%2.%3").arg(prefix_).arg(count_, 3, 10, QLatin1Char('0')).arg(QLatin1String(extension)));
}

// Pictures each complete ticket (ending with a cut); on close, whatever is left as well.
void VirtualPrinter::take(QByteArray& buffer, bool closing) {
  static const QByteArray cut("\x1d\x56\x30", 3);
  while (true) {
    qsizetype end = buffer.indexOf(cut);
    if (end < 0) {
      // A partial ticket waits for more bytes; at close, a remainder that is only whitespace
      // produces no file.
      if (!closing || buffer.trimmed().isEmpty()) return;
      end = buffer.size();
    } else {
      end += cut.size();
    }
    const QByteArray ticketBytes = buffer.left(end);
    // The bytes leave the buffer before decoding, so a failing decode cannot make the loop meet
    // them again.
    buffer.remove(0, end);
    try {
      for (const auto& ticket : EscPosDecoder::decode(ticketBytes)) {
        const QString path = nextPath("png");
        if (TicketImage::save(ticket, path)) emit ticketSaved(path);
        else emit ticketRejected(path, QStringLiteral("cannot write the picture"));
      }
    } catch (const std::exception& e) {
      // Rejected bytes take the next number too, so .png and .bin files share one sequence.
      const QString path = nextPath("bin");
      QFile file(path);
      if (file.open(QIODevice::WriteOnly)) file.write(ticketBytes);
      emit ticketRejected(path, QString::fromUtf8(e.what()));
    }
  }
}

}  // namespace qzx
