// demo_pos_server: a demo restaurant for the kitchen display. Serves the POS server's REST
// endpoints from an in-memory data set that changes with the display's actions, runs its own
// redis-server and announces every change on "item-channel", and prints the restaurant's
// tickets on virtual printers that write PNG files.
//
//   demo_pos_server [--listen HOST:PORT] [--redis-port PORT] [--printer-host HOST]
//                   [--printer-port BASE] [--printed DIR] [--no-printers]
//                   [--kitchen-printers HOST:PORT,...] [--new-order-every SECONDS]
//                   [--order-from-stdin] [--kitchen-tickets] [--manager]
//                   [--store-api-url SETTINGS_DIR]
//
// Account: "bep@senvang.vn", password "123456", role kitchen or bar. See README.md.

#include "demo_pos.h"
#include "demo_redis.h"

#include "cores/network/http_call_recorder.h"
#include "cores/storage/local_storage.h"
#include "models/record/date_time.h"
#include "support/fake_pos_server.h"
#include "support/virtual_printer.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace qzx {

namespace {

// Self-pipe for signals: the handler only writes a byte to end [1], and the Qt event loop watches
// end [0], so no Qt call ever runs inside the signal handler.
int signalPipe[2] = {-1, -1};

// write() is one of the few calls that may be made from a signal handler. Its result is ignored,
// because there is nothing the handler could do about a failed write.
void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop, so the children and the listeners are closed in order.
void quitOnSignals(QCoreApplication& app) {
  // If the socket pair cannot be made, no handler is installed and SIGINT or SIGTERM keep their
  // default action of killing the process at once.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool splitHostPort(const QString& text, QHostAddress& address, quint16& port) {
  const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
  bool ok = false;
  port = colon > 0 ? text.mid(colon + 1).toUShort(&ok) : 0;
  address = QHostAddress(colon > 0 ? text.left(colon) : QString());
  return ok && !address.isNull();
}

// "HOST:PORT,HOST:PORT,..." for the kitchen locations in their order; false when malformed or
// when it names more printers than there are locations.
bool setKitchenPrinters(const QString& text, DemoData::PrinterSetup& setup) {
  // Entry i goes to location kLocationIds[i]. Locations with no entry keep the printer derived
  // from host and basePort. An empty text splits into one empty entry, which fails to parse.
  const QStringList entries = text.split(QLatin1Char(','));
  if (entries.size() > DemoData::kLocationIds.size()) return false;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    QHostAddress address;
    quint16 port = 0;
    if (!splitHostPort(entries[i].trimmed(), address, port)) return false;
    setup.kitchen.insert(DemoData::kLocationIds[i], {address.toString(), port});
  }
  return true;
}

// Each line of standard input names dishes by id; it becomes an order call of one portion each,
// announced like any other, so a test decides what the display has to print.
void placeOrdersFromStdin(QCoreApplication& app, DemoPos& pos, QTextStream& out, QTextStream& err) {
  // pending keeps the bytes of a line not yet ended by a newline from one read to the next. It is
  // shared with the lambda so it lives as long as the connection does.
  auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
  auto pending = std::make_shared<QByteArray>();
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier, pending, &pos, &out, &err] {
    char chunk[512];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    // On end of input or a read error the notifier is switched off. A last line with no closing
    // newline is never placed.
    if (n <= 0) {
      notifier->setEnabled(false);  // end of input: nothing more to place
      return;
    }
    pending->append(chunk, n);
    // Each pass takes one complete line off the front of pending, so a chunk holding several lines
    // places several order calls.
    for (qsizetype end = pending->indexOf('\n'); end >= 0; end = pending->indexOf('\n')) {
      const QString line = QString::fromUtf8(pending->left(end)).trimmed();
      pending->remove(0, end + 1);
      // Ids may be separated by spaces, tabs or commas. "12, 15 15" gives dishes 12, 15 and 15,
      // which makes three lines with one portion each.
      static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
      QList<qint64> dishes;
      // A blank line, or any word that is not an integer, marks the whole line as bad, and no
      // order call is placed for it.
      bool ok = !line.isEmpty();
      for (const QString& word : line.split(separators, Qt::SkipEmptyParts)) {
        bool number = false;
        dishes << word.toLongLong(&number);
        ok = ok && number;
      }
      try {
        // Errors thrown by addOrderCallOf are reported in the same way as a bad line, and reading
        // goes on with the next line.
        if (!ok) throw std::invalid_argument("not a list of dish ids");
        const QList<qint64> ids = pos.addOrderCallOf(dishes);
        // The table name printed is taken from the last entry that orderTimes returns when given
        // no status filter.
        const Json call = pos.orderTimes({}).back();
        QStringList lineIds;
        for (const qint64 id : ids) lineIds << QString::number(id);
        out << "ordered at " << QString::fromStdString(call["table_order"]["name"].get<std::string>()) << ": lines "
            << lineIds.join(QLatin1Char(' ')) << "\n";
      } catch (const std::exception& e) {
        err << "cannot order \"" << line << "\": " << e.what() << "\n";
        err.flush();
      }
      out.flush();
    }
  });
}

}  // namespace

}  // namespace qzx

using namespace qzx;

int main(int argc, char** argv) {
  // The virtual printers draw their tickets without a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Demo POS server for Kestrow QZX"));
  parser.addHelpOption();
  const QCommandLineOption listenOption(QStringLiteral("listen"), QStringLiteral("Address and port of the server."),
                                        QStringLiteral("host:port"), QStringLiteral("127.0.0.1:8700"));
  const QCommandLineOption redisOption(QStringLiteral("redis-port"),
                                       QStringLiteral("Port of the Redis server it starts (0: a free one)."),
                                       QStringLiteral("port"), QStringLiteral("0"));
  const QCommandLineOption printerHostOption(
      QStringLiteral("printer-host"),
      QStringLiteral("Address of the virtual printers; must differ from the server's (the display skips printers "
                     "on the server host)."),
      QStringLiteral("host"), QStringLiteral("127.0.0.2"));
  const QCommandLineOption printerPortOption(
      QStringLiteral("printer-port"),
      QStringLiteral("First port: kitchen locations at BASE..BASE+3, main bill printers at BASE+10 and BASE+11."),
      QStringLiteral("base"), QStringLiteral("9100"));
  const QCommandLineOption printedOption(QStringLiteral("printed"), QStringLiteral("Folder for the printed tickets."),
                                         QStringLiteral("dir"), QStringLiteral("printed"));
  const QCommandLineOption noPrintersOption(QStringLiteral("no-printers"),
                                            QStringLiteral("Start no virtual printers."));
  const QCommandLineOption kitchenPrintersOption(
      QStringLiteral("kitchen-printers"),
      QStringLiteral("Addresses of the kitchen printers, one for each location in order (hot, cold, bar, grill), "
                     "in place of --printer-host and --printer-port for them."),
      QStringLiteral("host:port,..."));
  const QCommandLineOption activityOption(QStringLiteral("new-order-every"),
                                          QStringLiteral("Add an order call (or a cancel request) every N seconds."),
                                          QStringLiteral("seconds"), QStringLiteral("0"));
  const QCommandLineOption stdinOrdersOption(
      QStringLiteral("order-from-stdin"),
      QStringLiteral("Place an order call for each line of dish ids read from standard input."));
  const QCommandLineOption ticketsOption(QStringLiteral("kitchen-tickets"),
                                         QStringLiteral("The restaurant prints kitchen tickets (no kitchen page)."));
  const QCommandLineOption managerOption(QStringLiteral("manager"),
                                         QStringLiteral("The account is a kitchen manager's."));
  const QCommandLineOption storeOption(QStringLiteral("store-api-url"),
                                       QStringLiteral("Write this server's address into the display's settings "
                                                      "store in that folder (the QZX_SETTINGS_DIR of the display)."),
                                       QStringLiteral("settings-dir"));
  parser.addOptions({listenOption, redisOption, printerHostOption, printerPortOption, printedOption,
                     noPrintersOption, kitchenPrintersOption, activityOption, stdinOrdersOption, ticketsOption,
                     managerOption, storeOption});
  // process() handles --help and unknown options itself, printing a message and ending the
  // program.
  parser.process(app);

  QHostAddress address;
  quint16 port = 0;
  if (!splitHostPort(parser.value(listenOption), address, port)) {
    err << "bad --listen value: " << parser.value(listenOption) << "\n";
    return 2;
  }
  bool ok = false;
  // Each later value is parsed only while ok is still true, so the first bad value leaves ok false
  // and the values after it 0.
  const quint16 redisPort = parser.value(redisOption).toUShort(&ok);
  const quint16 printerBase = ok ? parser.value(printerPortOption).toUShort(&ok) : 0;
  const int activitySeconds = ok ? parser.value(activityOption).toInt(&ok) : 0;
  const QHostAddress printerHost(parser.value(printerHostOption));
  // The highest printer port is BASE+11, so BASE must be at most 65524; BASE 65530, for example,
  // would need port 65541. BASE 0 is rejected as well.
  if (!ok || printerHost.isNull() || printerBase == 0 || printerBase > 65535 - 11 || activitySeconds < 0) {
    err << "bad --redis-port, --printer-port, --printer-host or --new-order-every value\n";
    return 2;
  }
  DemoData::PrinterSetup printerSetup;
  printerSetup.host = printerHost.toString();
  printerSetup.basePort = printerBase;
  // The explicit kitchen addresses go into setup.kitchen by location, alongside the host and base
  // port set just above.
  if (parser.isSet(kitchenPrintersOption) && !setKitchenPrinters(parser.value(kitchenPrintersOption), printerSetup)) {
    err << "bad --kitchen-printers value: " << parser.value(kitchenPrintersOption) << "\n";
    return 2;
  }

  // Installed before the try block, so a signal makes app.exec() return and the server, printers
  // and redis are destroyed in reverse order as the block unwinds.
  quitOnSignals(app);

  try {
    // redis-server binds the same address as the POS server; only the port differs.
    DemoRedis redis(address.toString(), redisPort);
    redis.start();

    DemoPos::Options options;
    options.printers = printerSetup;
    options.login.redisPort = redis.port();
    options.login.qzxStatus = parser.isSet(ticketsOption);
    options.login.manager = parser.isSet(managerOption);
    // Each request is logged on one line: method, path, query if any, the answer status, then the
    // body with its password value masked.
    options.log = [&out](const FakeRequest& request, int status) {
      out << request.method << ' ' << request.path << (request.rawQuery.isEmpty() ? "" : "?") << request.rawQuery
          << " -> " << status;
      // The body as sent, the password masked.
      if (!request.body.isEmpty()) out << ' ' << maskJsonKeys(request.bodyText(), {"password"});
      out << "\n";
      out.flush();
    };
    // Each change is sent wrapped as {"data":{"data":text,"restaurant_id":...,"time":...}}. A
    // reached count of -1 means the redis-server could not be reached, and it is printed
    // unchanged.
    DemoPos pos(options, [&redis, &out](const QString& text) {
      const Json payload{{"data",
                          {{"data", text.toStdString()},
                           {"restaurant_id", DemoData::kRestaurantId},
                           {"time", DemoData::serverTime(DateTime::now()).toStdString()}}}};
      const qint64 reached = redis.publish("item-channel", QByteArray::fromStdString(payload.dump()));
      out << "item-channel <- " << text << " (" << reached << " listening)\n";
      out.flush();
    });

    FakePosServer server(address, port);
    pos.serve(server);
    // The log of the rig is for tests; a demo that runs all day keeps none.
    QObject::connect(&server, &FakePosServer::requestReceived, &server, [&server] { server.clearRequests(); });

    std::vector<std::unique_ptr<VirtualPrinter>> printers;
    if (!parser.isSet(noPrintersOption)) {
      QList<PrinterModel> all;
      // Kitchen printers are opened for every location first, then the kMainPrinterCount main bill
      // printers.
      for (const qint64 location : DemoData::kLocationIds) all << DemoData::kitchenPrinter(location, options.printers);
      for (int i = 0; i < DemoData::kMainPrinterCount; ++i) all << DemoData::mainPrinter(i, options.printers);
      for (const auto& p : all) {
        // Picture file names start with "ip-port" of the printer, so each printer's tickets can be
        // told apart in the shared folder.
        auto printer = std::make_unique<VirtualPrinter>(parser.value(printedOption),
                                                        p.ip + QLatin1Char('-') + QString::number(p.port));
        // A printer that cannot listen ends the program with status 1, and the objects already
        // made are destroyed as main returns.
        if (!printer->listen(QHostAddress(p.ip), static_cast<quint16>(p.port))) {
          err << "cannot open the virtual printer " << p.name << " at " << p.ip << ":" << p.port << ": "
              << printer->errorString() << "\n";
          return 1;
        }
        QObject::connect(printer.get(), &VirtualPrinter::ticketSaved, &app, [&out](const QString& path) {
          out << "printed " << path << "\n";
          out.flush();
        });
        QObject::connect(printer.get(), &VirtualPrinter::ticketRejected, &app,
                         [&err](const QString& path, const QString& reason) {
                           err << "could not read a ticket (" << reason << "), bytes kept in " << path << "\n";
                           err.flush();
                         });
        out << "printer " << p.name << " at " << p.ip << ":" << p.port << "\n";
        printers.push_back(std::move(printer));
      }
    }

    if (parser.isSet(storeOption)) {
      // The settings folder is initialized before the address is written, and the file path
      // printed is the one LocalStorage reports.
      LocalStorage::initialize(parser.value(storeOption));
      LocalStorage::setApiUrl(server.baseUrl());
      out << "stored " << server.baseUrl() << " in " << LocalStorage::filePath() << "\n";
    }

    if (parser.isSet(stdinOrdersOption)) placeOrdersFromStdin(app, pos, out, err);

    // Declared in this scope so the timer lives until app.exec() returns; with 0 seconds it is
    // never started and no activity is added.
    QTimer activity;
    if (activitySeconds > 0) {
      QObject::connect(&activity, &QTimer::timeout, &app, [&pos] { pos.addActivity(); });
      activity.start(activitySeconds * 1000);
    }

    // Printed only after redis, the server, the printers and the optional stdin reader are all set
    // up.
    out << "ready " << server.baseUrl() << " redis " << address.toString() << ":" << redis.port() << "\n";
    out << "account " << DemoPos::kEmail << " / " << DemoPos::kPassword << "\n";
    out.flush();
    return app.exec();
  } catch (const std::exception& e) {
    err << "demo_pos_server: " << e.what() << "\n";
    return 1;
  }
}
