#pragma once

// The real kestrow_qzx as a kitchen manager's station of a restaurant that prints kitchen tickets,
// started from settings that hold its login, against the demo restaurant served from this process
// (its state kept here, so the server can go down and come back on its port), a real redis-server
// and fake printers on 127.0.0.2 and up. The audit at the end matches every printed ticket with
// the lines the station set to status 4.

#include "demo_pos.h"

#include "cores/storage/local_storage.h"
#include "integration/program_folder.h"
#include "support/demo_data.h"
#include "support/escpos_decoder.h"
#include "support/fake_pos_server.h"
#include "support/fake_printer.h"
#include "support/redis_fixture.h"
#include "utils/app_printer/diacritic_folder.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace qzx::faults {

inline const QByteArray kChannel = QByteArrayLiteral("item-channel");

// One fake printer for each of the demo's four kitchen locations.
struct KitchenPrinters {
  explicit KitchenPrinters(FakePrinter::Mode hot = FakePrinter::Mode::accept,
                           FakePrinter::Mode cold = FakePrinter::Mode::accept,
                           FakePrinter::Mode bar = FakePrinter::Mode::accept,
                           FakePrinter::Mode grill = FakePrinter::Mode::accept)
      : hot(QStringLiteral("127.0.0.2"), hot),
        cold(QStringLiteral("127.0.0.3"), cold),
        bar(QStringLiteral("127.0.0.4"), bar),
        grill(QStringLiteral("127.0.0.5"), grill) {}

  DemoData::PrinterSetup setup() const {
    DemoData::PrinterSetup s;
    s.kitchen.insert(DemoData::kHotKitchen, {hot.host(), hot.port()});
    s.kitchen.insert(DemoData::kColdKitchen, {cold.host(), cold.port()});
    s.kitchen.insert(DemoData::kBar, {bar.host(), bar.port()});
    s.kitchen.insert(DemoData::kGrill, {grill.host(), grill.port()});
    // The main bill printers are not used by these runs: a refused port.
    s.main.insert(0, {QStringLiteral("127.0.0.9"), 9});
    s.main.insert(1, {QStringLiteral("127.0.0.9"), 9});
    return s;
  }
  QList<const FakePrinter*> all() const { return {&hot, &cold, &bar, &grill}; }

  FakePrinter hot;
  FakePrinter cold;
  FakePrinter bar;
  FakePrinter grill;
};

// The demo restaurant's server, which can be taken down and brought back on the same port; its
// request log runs across the ups and downs.
class PosSide {
 public:
  PosSide(const DemoData::PrinterSetup& printers, RedisFixture& redis) : redis_(redis) {
    DemoPos::Options options;
    options.printers = printers;
    options.login = login();
    options.login.redisPort = redis.port();
    options.alter = [this](const FakeRequest& request, FakeAnswer& answer) { onAnswer(request, answer); };
    pos_ = std::make_unique<DemoPos>(options, [this](const QString& text) { announce(text); });
    up();
  }
  ~PosSide() { down(); }

  static DemoData::LoginSetup login() {
    DemoData::LoginSetup setup;
    setup.manager = true;
    setup.qzxStatus = true;
    return setup;
  }

  void up() {
    if (server_) return;
    server_ = std::make_unique<FakePosServer>(QHostAddress::LocalHost, port_);
    port_ = server_->port();
    pos_->serve(*server_);
  }
  // Its listener and every open exchange go at once, as when the cashier's computer goes off.
  void down() {
    if (!server_) return;
    log_ += server_->requests();
    server_.reset();
  }
  bool isUp() const { return static_cast<bool>(server_); }

  QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
  DemoPos& pos() { return *pos_; }
  FakePosServer* server() const { return server_.get(); }
  QList<FakeRequest> requests() const { return server_ ? log_ + server_->requests() : log_; }
  QList<FakeRequest> requestsTo(const QString& method, const QString& path) const {
    QList<FakeRequest> out;
    for (const auto& r : requests())
      if (r.method == method && r.path == path) out << r;
    return out;
  }
  // Loads of the overview data set ("status" [1, 2, 3, 4, 5]).
  qsizetype overviewLoads() const {
    qsizetype n = 0;
    for (const auto& r : requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/order-time")))
      if (r.queryValue(QStringLiteral("status")) == QStringLiteral("[1, 2, 3, 4, 5]")) ++n;
    return n;
  }

  // A new order call of these dishes at the server (ids of its lines); with notice, announced on
  // the channel as the real server does.
  QList<qint64> order(const QList<qint64>& dishIds, bool notice = true) {
    quiet_ = !notice;
    const QList<qint64> ids = pos_->addOrderCallOf(dishIds);
    quiet_ = false;
    return ids;
  }
  // What the waiters do meanwhile: a random order call, every third time a cancel request.
  void activity() { pos_->addActivity(); }
  // A change notice on the channel with this text.
  void notify(const QString& text) { announce(text); }
  qint64 announced() const { return announced_; }

  // The next status update is applied, then its connection dropped instead of answered.
  void dropNextUpdate() { dropNextUpdate_ = true; }
  bool updateDropped() const { return updateDropped_; }
  // Each line a status update named, as its ticket names it, seen when the update was applied
  // (a dish handed back later has left the data by the end of a run).
  QString keyOf(qint64 id) const { return keys_.value(id, QStringLiteral("?%1").arg(id)); }
  void noteKeys(const QMap<qint64, QString>& keys) { keys_.insert(keys); }
  std::function<QMap<qint64, QString>()> currentKeys;

 private:
  void onAnswer(const FakeRequest& request, FakeAnswer& answer) {
    if (request.path != QLatin1String("/v1/update-status-item")) return;
    if (currentKeys) keys_.insert(currentKeys());
    if (dropNextUpdate_ && answer.status == 200) {
      dropNextUpdate_ = false;
      updateDropped_ = true;
      answer = FakeAnswer::dropped();
    }
  }

  void announce(const QString& text) {
    if (quiet_) return;
    const Json payload{{"data", {{"data", text.toStdString()}, {"restaurant_id", DemoData::kRestaurantId}}}};
    if (redis_.publish(kChannel, QByteArray::fromStdString(payload.dump())) >= 0) ++announced_;
  }

  RedisFixture& redis_;
  std::unique_ptr<DemoPos> pos_;
  std::unique_ptr<FakePosServer> server_;
  quint16 port_ = 0;
  QList<FakeRequest> log_;
  bool quiet_ = false;
  qint64 announced_ = 0;
  bool dropNextUpdate_ = false;
  bool updateDropped_ = false;
  QMap<qint64, QString> keys_;
};

// A line as a ticket names it: table, dish and quantity, folded as printed.
inline QString ticketKey(const QString& table, const QString& dish, const QString& quantity) {
  return DiacriticFolder::fold(table) + QLatin1Char('|') + DiacriticFolder::fold(dish) + QLatin1Char('|') + quantity;
}

struct Audit {
  QList<qint64> setToFour;           // every line id a status update set to 4, once each
  QMap<qint64, int> updatesPerLine;  // how many updates to 4 named each line
  QList<qint64> printErrorIds;       // the stored print-error list
  QMap<QString, int> expected;       // tickets owed: lines set to 4 and not on the list
  QMap<QString, int> printed;        // tickets the printers received
  qsizetype tickets = 0;
};

class Station {
 public:
  explicit Station(FakePrinter::Mode mode = FakePrinter::Mode::accept, bool startRedis = true)
      : Station(std::make_unique<KitchenPrinters>(mode, mode, mode, mode), startRedis) {}
  Station(std::unique_ptr<KitchenPrinters> printers, bool startRedis = true) : printers_(std::move(printers)) {
    if (startRedis) redis.start();
    pos = std::make_unique<PosSide>(printers_->setup(), redis);
    pos->currentKeys = [this] { return linesAt(4); };
    EXPECT_TRUE(settings_.isValid());
    // The settings of a station that has logged in before.
    LocalStorage::initialize(settings_.path());
    LocalStorage::setApiUrl(pos->baseUrl());
    DemoData::LoginSetup login = PosSide::login();
    login.redisPort = redis.port();
    const Json answer = DemoData::loginAnswer(login);
    token = QString::fromStdString(answer["token"].get<std::string>());
    LocalStorage::setToken(token);
    LocalStorage::setDataLogin(LoginResponse::fromJson(answer));
  }
  ~Station() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  bool start() {
    clock_.start();
    return folder_.start(process_, settings_.path(), QString(), /*captureOutput=*/true);
  }
  // Closes the main window as a user would; the program's exit code.
  int close() {
    const int code = folder_.close(process_);
    output();
    return code;
  }
  void kill() {
    process_.kill();
    process_.waitForFinished(5000);
    output();
  }
  qint64 pid() const { return process_.processId(); }
  bool isRunning() const { return process_.state() == QProcess::Running; }
  qint64 elapsedMs() const { return clock_.elapsed(); }
  QString settingsFolder() const { return settings_.path(); }
  const ProgramFolder& folder() const { return folder_; }
  KitchenPrinters& printers() { return *printers_; }

  // Everything the program wrote on its console so far.
  QString output() {
    output_ += QString::fromUtf8(process_.readAll());
    return output_;
  }

  bool waitSubscribed(int timeoutMs = 20000) {
    return QTest::qWaitFor([&] { return redis.subscriberCount(kChannel) == 1; }, timeoutMs);
  }

  // Resident memory of the program in kB, from /proc.
  qint64 residentKb() const {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid()));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    static const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
    const auto match = rss.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
  }

  // The print-error list as the store's file holds it now (the file is only ever replaced whole).
  QList<qint64> storedPrintErrorIds() const {
    QFile file(settings_.path() + QStringLiteral("/settings.json"));
    QList<qint64> ids;
    if (!file.open(QIODevice::ReadOnly)) return ids;
    const Json values = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (!values.is_object() || !values.contains("qzx.items_print_error")) return ids;
    const Json list = Json::parse(values["qzx.items_print_error"].get<std::string>(), nullptr, false);
    for (const auto& line : list)
      if (line.is_object() && line["id"].is_number_integer()) ids << line["id"].get<qint64>();
    return ids;
  }

  // Lines currently at a status, by id, with their ticket key.
  QMap<qint64, QString> linesAt(qint64 status) const {
    QMap<qint64, QString> out;
    const Json calls = pos->pos().orderTimes({});
    for (const auto& call : calls) {
      const QString table = QString::fromStdString(call["table_order"].value("name", std::string()));
      for (const auto& line : call["line_items"]) {
        const auto note = [&](const Json& l) {
          if (l["status"].is_number_integer() && l["status"].get<qint64>() == status) {
            const qint64 left = l["quantity"].get<qint64>() -
                                (l["quantity_cancel"].is_number_integer() ? l["quantity_cancel"].get<qint64>() : 0);
            out.insert(l["id"].get<qint64>(),
                       ticketKey(table, QString::fromStdString(l["name"].get<std::string>()), QString::number(left)));
          }
        };
        note(line);
        for (const auto& part : line["combo_items"]) note(part);
      }
    }
    return out;
  }

  // The lines the station's status updates set to 4 against the tickets the printers took; lines
  // of printers left out (one that never reads, one that drops) count on neither side.
  Audit audit(const QList<const FakePrinter*>& leftOut = {}) const {
    Audit a;
    for (const auto& r : pos->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/update-status-item"))) {
      const Json body = Json::parse(r.body.toStdString(), nullptr, false);
      if (!body.is_object() || body.value("status", Json()) != 4 || !body.contains("line_item_ids")) continue;
      for (const auto& [key, parts] : body.at("line_item_ids").items()) {
        QList<qint64> ids;
        static const QRegularExpression number(QStringLiteral("\\d+"));
        const QString list = parts.is_string() ? QString::fromStdString(parts.get<std::string>()) : QString();
        for (auto it = number.globalMatch(list); it.hasNext();) ids << it.next().captured().toLongLong();
        if (ids.isEmpty()) ids << QString::fromStdString(key).toLongLong();
        for (const qint64 id : ids) {
          if (!a.updatesPerLine.contains(id)) a.setToFour << id;
          ++a.updatesPerLine[id];
        }
      }
    }
    a.printErrorIds = storedPrintErrorIds();
    QSet<qint64> notCounted;
    for (const FakePrinter* printer : leftOut) notCounted.unite(linesOn(*printer));
    for (const qint64 id : a.setToFour)
      if (!a.printErrorIds.contains(id) && !notCounted.contains(id)) ++a.expected[pos->keyOf(id)];
    for (const FakePrinter* printer : printers_->all()) {
      if (leftOut.contains(printer)) continue;
      for (const QByteArray& connection : printer->connections()) {
        QList<DecodedTicket> tickets;
        try {
          tickets = EscPosDecoder::decode(connection);
        } catch (const EscPosDecodeError&) {
          continue;  // a connection dropped mid-ticket holds no whole ticket
        }
        for (const auto& ticket : tickets) {
          if (!ticket.cut) continue;
          ++a.tickets;
          ++a.printed[keyOf(ticket)];
        }
      }
    }
    return a;
  }

  // Ids of the lines, of any status, whose printer is this one.
  QSet<qint64> linesOn(const FakePrinter& printer) const {
    QSet<qint64> out;
    const Json calls = pos->pos().orderTimes({});
    const auto note = [&](const Json& l) {
      if (l["printer"].is_object() && l["printer"].value("port", -1) == printer.port() &&
          QString::fromStdString(l["printer"].value("ip", std::string())) == printer.host())
        out.insert(l["id"].get<qint64>());
    };
    for (const auto& call : calls)
      for (const auto& line : call["line_items"]) {
        note(line);
        for (const auto& part : line["combo_items"]) note(part);
      }
    return out;
  }

  // Fails when the token or the password shows up in what the program wrote.
  void expectNoSecrets() {
    const QString text = output();
    EXPECT_FALSE(text.contains(token)) << "the token is on the console";
    EXPECT_FALSE(text.contains(QLatin1String(DemoPos::kPassword))) << "the password is on the console";
  }

  RedisFixture redis;
  std::unique_ptr<PosSide> pos;
  QString token;

 private:
  static QString keyOf(const DecodedTicket& ticket) {
    QString table;
    QString dish;
    QString quantity;
    bool inItems = false;
    for (const auto& line : ticket.lines) {
      const QString text = line.text().trimmed();
      if (text.startsWith(QLatin1String("Ban: ")) && table.isEmpty()) table = text.mid(5);
      const QStringList cells = line.cells();
      if (cells.isEmpty() || cells.first().isEmpty()) continue;
      if (cells.first() == QLatin1String("TEN MON")) {
        inItems = true;
      } else if (inItems && dish.isEmpty()) {
        dish = cells.value(0);
        quantity = cells.value(1);
      }
    }
    return table + QLatin1Char('|') + dish + QLatin1Char('|') + quantity;
  }

  std::unique_ptr<KitchenPrinters> printers_;
  QTemporaryDir settings_;
  ProgramFolder folder_;
  QProcess process_;
  QElapsedTimer clock_;
  QString output_;
};

// Every line set to 4 is on exactly one ticket or on the print-error list, and no line was set to
// 4 twice.
inline void expectEachLinePrintedOnce(const Audit& a) {
  EXPECT_EQ(a.printed, a.expected);
  for (auto it = a.updatesPerLine.cbegin(); it != a.updatesPerLine.cend(); ++it)
    EXPECT_EQ(it.value(), 1) << "line " << it.key() << " was set to status 4 more than once";
}

}  // namespace qzx::faults
