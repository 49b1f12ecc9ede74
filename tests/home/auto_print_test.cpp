// Automatic printing on a manager's station of a ticket-printing restaurant, against the fake POS
// server (which applies status updates to its order lines) and fake printers on 127.0.0.2+.

#include "home_fixture.h"

#include "support/escpos_decoder.h"
#include "support/fake_printer.h"

#include <QMap>

#include <deque>
#include <set>

using namespace qzx;

namespace {

constexpr qint64 kOrderCall = 501;

// The open order call of table "Bàn 7" as the server holds it; status updates change it.
class Kitchen {
 public:
  explicit Kitchen(FakePosServer& server) {
    server.setHandler(QStringLiteral("GET"), QStringLiteral("/v1/order-time"), [this](const FakeRequest&) {
      Json items = Json::array();
      for (const auto& line : lines_) items.push_back(line);
      Json call{{"id", kOrderCall},
                {"created_at", "2024-05-17T11:20:00.000000Z"},
                {"table_order", table()},
                {"waiter", {{"user_name", "hoa"}, {"full_name", "Trần Thị Hoa"}}},
                {"notes", ""},
                {"times_order", 1},
                {"line_items", items}};
      return FakeAnswer::json(Json{{"data", Json::array({call})}, {"kitchen_done", Json::array()}});
    });
    server.setHandler(QStringLiteral("POST"), QStringLiteral("/v1/update-status-item"), [this](const FakeRequest& r) {
      const Json body = r.json();
      updates << body;
      const bool apply = applyUpdates.empty() || applyUpdates.front();
      if (!applyUpdates.empty()) applyUpdates.pop_front();
      if (apply) {
        for (const auto& [id, parts] : body["line_item_ids"].items()) {
          const qint64 key = std::stoll(id);
          if (lines_.contains(key) && keepListingNew.count(key) == 0) lines_[key]["status"] = body["status"];
        }
      }
      if (!updateAnswers.empty()) {
        const FakeAnswer scripted = updateAnswers.front();
        updateAnswers.pop_front();
        return scripted;
      }
      return FakeAnswer::json(Json{{"data", "Cập nhật thành công"}});
    });
  }

  static Json table() { return Json{{"id", 7}, {"name", "Bàn 7"}}; }

  void add(qint64 id, qint64 itemId, const char* name, const PrinterModel& printer, qint64 quantity = 1,
           bool cancel = false) {
    lines_[id] = Json{{"id", id},
                      {"item_id", itemId},
                      {"name", name},
                      {"quantity", quantity},
                      {"status", 1},
                      {"unit", "Phần"},
                      {"printer", printer.toJson()},
                      {"cancel", cancel},
                      {"order_time_id", kOrderCall},
                      {"table", table()},
                      {"times_order", 1}};
  }
  qint64 status(qint64 id) const { return lines_[id]["status"].get<qint64>(); }

  QList<Json> updates;
  // Per update in turn: whether it is applied (all are when empty), and its answer.
  std::deque<bool> applyUpdates;
  std::deque<FakeAnswer> updateAnswers;
  // Lines that the server accepts updates for but goes on listing at status 1.
  std::set<qint64> keepListingNew;

 private:
  QMap<qint64, Json> lines_;
};

PrinterModel noPort(const QString& ip) {
  PrinterModel p;
  p.name = QStringLiteral("Bếp lạnh");
  p.ip = ip;
  return p;  // port -1: not a valid printer
}

class AutoPrintTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    storeLogin(0, /*manager=*/true, /*qzxStatus=*/true);
    kitchen = std::make_unique<Kitchen>(*server);
  }

  // Opens the shell as it does after its first frame, and counts the overview answers that
  // arrive after the holder has seen them.
  HomeNotifier& start() {
    auto o = options();
    o.reconnectDelay = std::chrono::hours(1);  // no Redis in these tests
    openShell(nullptr, o);
    return beginPrinting();
  }

  // A logout and a login in the same run: the holder goes, a new one comes in the same container.
  HomeNotifier& reopenShell() {
    shell = std::make_unique<QObject>();
    QCoreApplication::processEvents();
    container->watch(homeProvider, shell.get(), [this](const HomeState& s) { states << s; });
    return beginPrinting();
  }

  HomeNotifier& beginPrinting() {
    HomeNotifier& home = holder();
    home.init();
    home.listenAutoPrint();
    countAnswers();
    return home;
  }

  void countAnswers() {
    container->listen(orderTimeForDashboardAndFinishProvider, shell.get(),
                      [this](const AsyncValue<OrderTimeResponse>& v) {
                        if (!v.isLoading() && v.hasValue()) ++answers;
                      });
  }

  bool waitForAnswers(int n, int timeoutMs = 15000) {
    return QTest::qWaitFor([&] { return answers >= n; }, timeoutMs);
  }

  static QList<qint64> storedErrorIds() {
    QList<qint64> ids;
    for (const auto& l : LocalStorage::getItemsPrintError()) ids << l.id;
    return ids;
  }

  std::unique_ptr<Kitchen> kitchen;
  int answers = 0;
};

TEST_F(AutoPrintTest, PrintsValidLinesAndNoticesTheOthersOnce) {
  FakePrinter hot(QStringLiteral("127.0.0.2"));
  kitchen->add(11, 101, "Phở bò tái", hot.printer(QStringLiteral("Bếp nóng")), 2);
  kitchen->add(12, 102, "Gỏi cuốn", noPort(QStringLiteral("127.0.0.2")));
  kitchen->add(13, 103, "Nem rán", hot.printer(QStringLiteral("Bếp nóng")), 2);
  kitchen->add(14, 103, "Nem rán", hot.printer(QStringLiteral("Bếp nóng")), -1, /*cancel=*/true);  // a request on 13

  HomeNotifier& home = start();
  ASSERT_TRUE(waitForAnswers(2)) << "the first answer, then the reload after printing";

  ASSERT_EQ(kitchen->updates.size(), 1);
  EXPECT_EQ(kitchen->updates[0]["line_item_ids"], (Json{{"11", "[]"}}));
  EXPECT_EQ(kitchen->updates[0]["status"], 4);
  EXPECT_TRUE(kitchen->updates[0]["location_id"].is_null());
  EXPECT_EQ(kitchen->status(11), 4);
  EXPECT_EQ(kitchen->status(12), 1);
  EXPECT_EQ(kitchen->status(13), 1);

  ASSERT_TRUE(hot.waitForClosed(2)) << "the check, then the ticket";
  const auto tickets = EscPosDecoder::decode(hot.bytes());
  ASSERT_EQ(tickets.size(), 1);
  EXPECT_TRUE(tickets[0].find(QStringLiteral("Pho bo tai"))) << tickets[0].texts().join('\n').toStdString();
  EXPECT_TRUE(tickets[0].cut);

  EXPECT_EQ(noticesSeen(), (QList<HomeRealtimeEvent>{HomeRealtimeEvent::noticeDishLocation}));
  EXPECT_EQ(home.state().listIdsNotice, (QSet<qint64>{12, 13}));
  EXPECT_FALSE(home.state().autoPrint);
  EXPECT_EQ(overviewRequests(), 2);

  // The next answer carries the same two lines: no second notice, nothing printed again.
  const int connections = hot.connectionCount();
  container->refresh(orderTimeForDashboardAndFinishProvider);
  ASSERT_TRUE(waitForAnswers(3));
  EXPECT_EQ(noticesSeen().size(), 1);
  EXPECT_EQ(kitchen->updates.size(), 1);
  EXPECT_EQ(hot.connectionCount(), connections);
  EXPECT_TRUE(storedErrorIds().isEmpty());
}

TEST_F(AutoPrintTest, UnreachablePrinterHoldsBackTheWholeBatch) {
  FakePrinter hot(QStringLiteral("127.0.0.2"));
  FakePrinter bar(QStringLiteral("127.0.0.3"), FakePrinter::Mode::refuse);
  kitchen->add(21, 201, "Bún chả", hot.printer(QStringLiteral("Bếp nóng")));
  kitchen->add(22, 202, "Sinh tố bơ", bar.printer(QStringLiteral("Quầy bar")));

  QList<qint64> loadTimes;
  QElapsedTimer sinceStart;
  sinceStart.start();
  QObject probe;  // ends the connection before the lists it fills
  QObject::connect(server.get(), &FakePosServer::requestReceived, &probe, [&] {
    if (overviewRequests() > loadTimes.size()) loadTimes << sinceStart.elapsed();
  });
  HomeNotifier& home = start();
  ASSERT_TRUE(waitForAnswers(3)) << "the lines stay new, so later answers try again";

  EXPECT_TRUE(kitchen->updates.isEmpty()) << "nothing is set to status 4";
  EXPECT_EQ(hot.bytes(), QByteArray()) << "the reachable printer gets no ticket either";
  EXPECT_TRUE(storedErrorIds().isEmpty());
  EXPECT_TRUE(noticesSeen().isEmpty());
  EXPECT_TRUE(home.state().listIdsNotice.isEmpty());
  // Each retry waits the pause, so a printer that is down does not make a busy loop.
  ASSERT_GE(loadTimes.size(), 3);
  for (qsizetype i = 1; i < loadTimes.size(); ++i)
    EXPECT_GE(loadTimes[i] - loadTimes[i - 1], kDelay.count() * 9 / 10) << "reload " << i;
  closeShell();
}

TEST_F(AutoPrintTest, PrinterThatDropsTicketsGetsFourAttemptsThenTheErrorList) {
  FakePrinter dropping(QStringLiteral("127.0.0.4"), FakePrinter::Mode::drop);
  FakePrinter hot(QStringLiteral("127.0.0.2"));
  // The working printer comes first: a job stops at the first printer that fails.
  kitchen->add(31, 301, "Cơm rang", hot.printer(QStringLiteral("Bếp nóng")));
  kitchen->add(32, 302, "Lẩu thái", dropping.printer(QStringLiteral("Bếp lẩu")));
  LineItemModel earlier;
  earlier.id = 5;
  earlier.name = QStringLiteral("Chè");
  LocalStorage::insertItemsPrintError({earlier});

  start();
  QList<QList<qint64>> listSeen;
  container->watch(itemsPrintErrorProvider, shell.get(), [&](const QList<LineItemModel>& lines) {
    QList<qint64> ids;
    for (const auto& l : lines) ids << l.id;
    listSeen << ids;
  });
  ASSERT_TRUE(waitForAnswers(2));

  EXPECT_EQ(dropping.connectionCount(), 1 + 4) << "the check, then one attempt and three more";
  ASSERT_EQ(kitchen->updates.size(), 1);
  EXPECT_EQ(kitchen->updates[0]["line_item_ids"], (Json{{"31", "[]"}, {"32", "[]"}}));
  EXPECT_EQ(kitchen->status(32), 4) << "already status 4 on the server";
  ASSERT_TRUE(hot.waitForClosed(2));
  EXPECT_EQ(EscPosDecoder::decode(hot.bytes()).size(), 1) << "the other printer's line printed once";
  EXPECT_EQ(storedErrorIds(), (QList<qint64>{5, 32})) << "appended to what was stored";
  ASSERT_FALSE(listSeen.isEmpty());
  EXPECT_EQ(listSeen.last(), (QList<qint64>{5, 32})) << "the list view reloads";
}

TEST_F(AutoPrintTest, OnlyAManagersStationOfATicketRestaurantPrints) {
  struct Case {
    bool manager;
    bool qzxStatus;
  };
  const Case cases[] = {{false, true}, {true, false}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "manager " << c.manager << " qzx " << c.qzxStatus);
    FakePrinter hot(QStringLiteral("127.0.0.2"));
    kitchen->add(41, 401, "Bò lúc lắc", hot.printer());
    storeLogin(0, c.manager, c.qzxStatus);
    answers = 0;
    start();
    ASSERT_TRUE(waitForAnswers(1));
    QTest::qWait(100);
    EXPECT_TRUE(kitchen->updates.isEmpty());
    EXPECT_EQ(hot.connectionCount(), 0);
    closeShell();
  }
}

TEST_F(AutoPrintTest, PassRunsAloneAndMessagesLeaveTheReloadToIt) {
  FakePrinter hot(QStringLiteral("127.0.0.2"));
  kitchen->add(51, 501, "Cá kho tộ", hot.printer());
  kitchen->updateAnswers = {FakeAnswer::never()};  // the pass waits on its status update until told

  HomeNotifier& home = start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return home.state().autoPrint; }, 10000));
  ASSERT_TRUE(waitForAnswers(1));

  // During the pass: a real-time message does not reload the overview set ...
  const int before = overviewRequests();
  ASSERT_FALSE(container->read(orderTimeForDashboardAndFinishProvider).isLoading());
  home.onRedisMessage({QStringLiteral("message"), QStringLiteral("item-channel"), QString::fromUtf8(notice("x"))});
  EXPECT_FALSE(container->read(orderTimeForDashboardAndFinishProvider).isLoading()) << "no reload started";
  QTest::qWait(100);
  EXPECT_EQ(overviewRequests(), before);
  ASSERT_TRUE(home.state().autoPrint) << "still within the pass";
  // ... and an answer that arrives only moves the minute on.
  clock = clock.addMicroseconds(30'000'000);
  container->refresh(orderTimeForDashboardAndFinishProvider);
  ASSERT_TRUE(waitForAnswers(2));
  EXPECT_TRUE(home.state().autoPrint);
  EXPECT_EQ(home.state().autoPrintLastTime, clock);

  ASSERT_TRUE(QTest::qWaitFor([&] { return server->heldCount() == 1; }, 10000));
  server->answerHeld(FakeAnswer::json(Json{{"data", "Cập nhật thành công"}}));
  ASSERT_TRUE(waitForAnswers(3)) << "the pass reloads the set itself once it has printed";
  EXPECT_FALSE(home.state().autoPrint);
  EXPECT_EQ(kitchen->updates.size(), 1) << "one pass, one status update";
  EXPECT_EQ(EscPosDecoder::decode(hot.bytes()).size(), 1);
}

TEST_F(AutoPrintTest, ShellClosedDuringThePassStillPrintsWhatWasSetToStatusFour) {
  FakePrinter hot(QStringLiteral("127.0.0.2"));
  kitchen->add(61, 601, "Canh chua", hot.printer());
  kitchen->updateAnswers = {FakeAnswer::never()};

  HomeNotifier& home = start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server->heldCount() == 1; }, 10000));
  ASSERT_TRUE(home.state().autoPrint);
  const int loads = overviewRequests();
  closeShell();
  server->answerHeld(FakeAnswer::json(Json{{"data", "Cập nhật thành công"}}));

  EXPECT_TRUE(QTest::qWaitFor([&] { return EscPosDecoder::decode(hot.bytes()).size() == 1; }, 10000))
      << "a dish set to status 4 is not left unprinted";
  QTest::qWait(static_cast<int>(kDelay.count() * 2));
  EXPECT_EQ(overviewRequests(), loads) << "a disposed holder reloads nothing";
}

TEST_F(AutoPrintTest, DishesWaitingWhenTheStationStartsArePrintedWithoutAnotherNotice) {
  FakePrinter hot(QStringLiteral("127.0.0.2"));
  kitchen->add(71, 701, "Bún bò Huế", hot.printer(QStringLiteral("Bếp nóng")));
  auto o = options();
  o.reconnectDelay = std::chrono::hours(1);
  HomeNotifier& home = openShell(nullptr, o);
  home.init();
  // The overview page loads its data set before the print pass listens.
  countAnswers();
  container->read(orderTimeForDashboardAndFinishProvider);
  ASSERT_TRUE(waitForAnswers(1));
  ASSERT_EQ(overviewRequests(), 1);

  home.listenAutoPrint();  // no notice, no poll follows
  ASSERT_TRUE(QTest::qWaitFor([&] { return kitchen->status(71) == 4; }, 10000)) << "the current data is printed from";
  ASSERT_TRUE(hot.waitForClosed(2));
  EXPECT_EQ(EscPosDecoder::decode(hot.bytes()).size(), 1);
  EXPECT_EQ(kitchen->updates.size(), 1);
}

TEST_F(AutoPrintTest, ALinePrintedByThePassIsNeverPrintedByItAgainInTheSameRun) {
  FakePrinter hot(QStringLiteral("127.0.0.2"));
  kitchen->add(81, 801, "Cơm tấm", hot.printer(QStringLiteral("Bếp nóng")));
  kitchen->add(82, 802, "Chả giò", hot.printer(QStringLiteral("Bếp nóng")));
  kitchen->keepListingNew = {81, 82};  // accepted, still listed at status 1 on every reload

  start();
  ASSERT_TRUE(waitForAnswers(2));
  for (int i = 0; i < 3; ++i) {
    container->refresh(orderTimeForDashboardAndFinishProvider);
    ASSERT_TRUE(waitForAnswers(3 + i));
  }
  // A logout and a login: the new holder remembers what this run printed.
  closeShell();
  reopenShell();
  const int seen = answers;
  container->refresh(orderTimeForDashboardAndFinishProvider);
  ASSERT_TRUE(waitForAnswers(seen + 1));
  QTest::qWait(200);

  EXPECT_EQ(kitchen->updates.size(), 1);
  EXPECT_EQ(kitchen->status(81), 1);
  ASSERT_TRUE(hot.waitForClosed(2));
  EXPECT_EQ(EscPosDecoder::decode(hot.bytes()).size(), 2) << "one ticket a line, once";
  EXPECT_TRUE(storedErrorIds().isEmpty());
}

TEST_F(AutoPrintTest, AStatusUpdateWithAnUnknownOutcomeIsSettledFromTheServersNextData) {
  struct Case {
    const char* name;
    bool applied;                      // what the server did with the first update
    std::optional<FakeAnswer> answer;  // how it answered it (none: too late for the time limit)
    qsizetype updates;                 // updates sent in all
  };
  const Case cases[] = {
      {"applied, answer too late", true, std::nullopt, 1},
      {"applied, answer unreadable", true, FakeAnswer::raw("<html>", 200, QByteArray("text/html")), 1},
      {"applied, connection dropped", true, FakeAnswer::dropped(), 1},
      {"not applied, answer too late", false, std::nullopt, 2},
  };
  // Every other exchange is answered at once, far within the limit.
  restClient().setTimeLimit(std::chrono::seconds(2));
  qint64 id = 90;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePrinter hot(QStringLiteral("127.0.0.2"));
    ++id;
    kitchen->add(id, 900 + id, "Bánh xèo", hot.printer(QStringLiteral("Bếp nóng")));
    kitchen->updates.clear();
    kitchen->applyUpdates = {c.applied};
    if (c.answer)
      kitchen->updateAnswers = {*c.answer};
    else
      kitchen->updateAnswers = {FakeAnswer::never()};  // answered once the time limit is long past
    answers = 0;
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kitchen->status(id) == 4; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hot.connectionCount() >= 2; }, 10000)) << "printed once settled";
    ASSERT_TRUE(hot.waitForClosed(2));
    server->answerHeld(FakeAnswer::json(Json{{"data", "ok"}}));
    QTest::qWait(900);  // neither the late answer nor further passes print anything more
    EXPECT_EQ(EscPosDecoder::decode(hot.bytes()).size(), 1);
    EXPECT_EQ(kitchen->updates.size(), c.updates);
    EXPECT_TRUE(storedErrorIds().isEmpty());
    closeShell();
    kitchen->updateAnswers.clear();
    kitchen->applyUpdates.clear();
  }
  restClient().setTimeLimit(RestClient::kDefaultTimeLimit);
}

// The same station with a real Redis, which the test stops and starts again.
class AutoPrintChannelTest : public AutoPrintTest {
 protected:
  void SetUp() override {
    AutoPrintTest::SetUp();
    redis.start();
    storeLogin(redis.port(), /*manager=*/true, /*qzxStatus=*/true);
  }

  int kitchenRequests() const {
    int n = 0;
    for (const auto& r : server->requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/order-time")))
      if (r.queryValue(QStringLiteral("status")) == QStringLiteral("[1, 2, 3, 6]")) ++n;
    return n;
  }

  RedisFixture redis;
};

TEST_F(AutoPrintChannelTest, ADishAddedWhileTheChannelWasDownIsPrintedOnceOnItsReturn) {
  FakePrinter hot(QStringLiteral("127.0.0.2"));
  kitchen->add(11, 101, "Phở bò tái", hot.printer(QStringLiteral("Bếp nóng")));
  openShell(nullptr, options());
  HomeNotifier& home = beginPrinting();
  ASSERT_TRUE(waitForChannel(kConnected));
  ASSERT_TRUE(waitForAnswers(2)) << "the first answer, then the reload after printing";
  ASSERT_TRUE(hot.waitForClosed(2)) << "the check, then the ticket";
  home.changePageIndex(PageIndexHome::cooking);
  const int overviewBefore = overviewRequests();
  const int kitchenBefore = kitchenRequests();

  // Redis goes; a dish is ordered meanwhile, and its notice reaches no one.
  redis.stop();
  ASSERT_TRUE(waitForChannel(kWaiting));
  kitchen->add(12, 102, "Bún chả", hot.printer(QStringLiteral("Bếp nóng")));
  redis.start();
  ASSERT_TRUE(waitForChannel(kConnected, static_cast<int>(kDelay.count()) + 5000));
  ASSERT_TRUE(hot.waitForClosed(4, 15000)) << "the new dish is printed without waiting for a notice";
  EXPECT_GT(overviewRequests(), overviewBefore);
  EXPECT_GT(kitchenRequests(), kitchenBefore) << "the kitchen page's set too";
  EXPECT_EQ(kitchen->status(12), 4);

  // A notice afterwards reloads again and prints nothing more (once the pass and its own reload
  // are over, so that the answer waited for is the notice's).
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !home.state().autoPrint && !container->read(orderTimeForDashboardAndFinishProvider).isLoading(); },
      10000));
  const int seen = answers;
  ASSERT_EQ(redis.publish(QByteArrayLiteral("item-channel"), notice("new_order")), 1);
  ASSERT_TRUE(waitForAnswers(seen + 1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !home.state().autoPrint; }, 10000));
  const auto tickets = EscPosDecoder::decode(hot.bytes());
  ASSERT_EQ(tickets.size(), 2);
  EXPECT_TRUE(tickets[0].find(QStringLiteral("Pho bo tai")));
  EXPECT_TRUE(tickets[1].find(QStringLiteral("Bun cha"))) << tickets[1].texts().join('\n').toStdString();
  ASSERT_EQ(kitchen->updates.size(), 2);
  EXPECT_EQ(kitchen->updates[1]["line_item_ids"], (Json{{"12", "[]"}}));
  EXPECT_EQ(hot.connectionCount(), 4);
}

}  // namespace
