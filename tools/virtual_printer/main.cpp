// virtual_printer: listens like network receipt printers and writes every ticket as a PNG.
//
//   virtual_printer [--out DIR] [--listen HOST:PORT]...
//
// Defaults: --out ./printed --listen 127.0.0.2:9100. Each listener names its pictures after its
// address and port, e.g. printed/127.0.0.2-9100-001.png.

#include "support/virtual_printer.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

using namespace qzx;



int main(int argc, char** argv) {
  // Tickets are drawn without a display, so the offscreen platform is used unless the caller
  // already chose one.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Receipt printers that print to PNG files"));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("out"), QStringLiteral("Folder for the pictures."), QStringLiteral("dir"),
                    QStringLiteral("printed")});
  parser.addOption({QStringLiteral("listen"), QStringLiteral("Address and port to listen on (repeatable)."),
                    QStringLiteral("host:port")});
  parser.process(app);

  QStringList listens = parser.values(QStringLiteral("listen"));
  if (listens.isEmpty()) listens << QStringLiteral("127.0.0.2:9100");

  QTextStream out(stdout);
  QTextStream err(stderr);
  QList<VirtualPrinter*> printers;
  for (const QString& listen : listens) {
    // Same rule as the POS server's listen option: the port is taken after the last colon, and
    // both an empty host and a port above 65535 are rejected.
    const qsizetype colon = listen.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const quint16 port = colon > 0 ? listen.mid(colon + 1).toUShort(&ok) : 0;
    const QHostAddress address(colon > 0 ? listen.left(colon) : QString());
    if (!ok || address.isNull()) {
      err << "bad --listen value: " << listen << "\n";
      return 2;
    }
    // Parented to app, so each printer is deleted when the application object is destroyed as main
    // returns.
    auto* printer = new VirtualPrinter(parser.value(QStringLiteral("out")),
                                       address.toString() + QLatin1Char('-') + QString::number(port), &app);
    // Exit codes: 2 for a malformed address, 1 for an address that is valid but cannot be opened.
    // Printers opened before the failure are closed with app.
    if (!printer->listen(address, port)) {
      err << "cannot listen on " << listen << ": " << printer->errorString() << "\n";
      return 1;
    }
    QObject::connect(printer, &VirtualPrinter::ticketSaved, [&out](const QString& path) {
      out << "printed " << path << "\n";
      out.flush();
    });
    QObject::connect(printer, &VirtualPrinter::ticketRejected, [&err](const QString& path, const QString& reason) {
      err << "could not read a ticket (" << reason << "), bytes kept in " << path << "\n";
      err.flush();
    });
    // Shows the port the printer reports after listening, not the text given in the option.
    out << "listening on " << address.toString() << ":" << printer->port() << "\n";
    printers << printer;
  }
  out.flush();
  return app.exec();
}
