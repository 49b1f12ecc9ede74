// The whole program under faults: the real kestrow_qzx as a manager's station of a kitchen-ticket
// restaurant, with its channel, its POS server, its printers and its own process broken while it
// works. Each case ends with the ticket audit (every line set to status 4 is on exactly one ticket
// or on the print-error list) and a search of the program's console for the token and password.

#include "station.h"

#include <QRandomGenerator>
#include <QSaveFile>

#include <cstdio>

#include <signal.h>

using namespace qzx;
using namespace qzx::faults;

namespace {

constexpr qint64 kHot = 101;    // "Phở bò tái", hot kitchen
constexpr qint64 kGrill = 102;  // "Bún chả Hà Nội", grill
constexpr qint64 kCold = 201;   // "Gỏi cuốn tôm thịt", cold kitchen
constexpr qint64 kBar = 301;    // "Cà phê sữa đá", bar
const QString kConnectionFailed = QStringLiteral("Kết nối  thất bại");

// Under the address sanitizer, time and memory are the sanitizer's: those figures are reported,
// not held to the program's limits.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Waits until the server has had no request and the printers no new bytes for quietMs.
bool settle(Station& st, int quietMs = 2000, int timeoutMs = 60000) {
  QElapsedTimer total;
  total.start();
  QElapsedTimer quiet;
  quiet.start();
  auto snapshot = [&] {
    qsizetype n = st.pos->requests().size();
    for (const FakePrinter* p : st.printers().all()) n += p->connectionCount() * 100000 + p->bytes().size();
    return n;
  };
  qsizetype last = snapshot();
  while (total.elapsed() < timeoutMs) {
    QTest::qWait(100);
    const qsizetype now = snapshot();
    if (now != last) {
      last = now;
      quiet.restart();
    } else if (quiet.elapsed() >= quietMs) {
      return true;
    }
  }
  return false;
}

bool allAt(Station& st, const QList<qint64>& ids, qint64 status) {
  const auto lines = st.linesAt(status);
  return std::all_of(ids.cbegin(), ids.cend(), [&](qint64 id) { return lines.contains(id); });
}

bool waitAllAt(Station& st, const QList<qint64>& ids, qint64 status, int timeoutMs) {
  return QTest::qWaitFor([&] { return allAt(st, ids, status); }, timeoutMs);
}

bool showsText(const Station& st, const QString& needle) {
  const QStringList texts = st.folder().loop().value(QStringLiteral("texts")).toStringList();
  return std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.contains(needle); });
}

void report(const char* what, const QString& value) {
  std::printf("[ figures ] %s: %s\n", what, qPrintable(value));
  std::fflush(stdout);
  ::testing::Test::RecordProperty(what, value.toStdString());
}

// The end of every run: the audit, a clean close, nothing secret on the console.
void finish(Station& st, const QList<const FakePrinter*>& leftOut = {}) {
  ASSERT_TRUE(settle(st));
  const Audit a = st.audit(leftOut);
  expectEachLinePrintedOnce(a);
  EXPECT_EQ(st.close(), 0);
  st.expectNoSecrets();
}

}  // namespace

// ---- The real-time channel ---------------------------------------------------------------------

// Two runs that each wait for the station's minute poll, so that they can run side by side.
TEST(Channel, KilledThenRestartedThePollBringsInWhatTheChannelMissed) {
  Station st;
  ASSERT_TRUE(st.start());
  ASSERT_TRUE(st.waitSubscribed());
  ASSERT_TRUE(settle(st));
  ASSERT_FALSE(st.audit().setToFour.isEmpty()) << "the dishes waiting at start are printed without a notice";

  const QList<qint64> first = st.pos->order({kHot, kCold});
  ASSERT_TRUE(waitAllAt(st, first, 4, 15000));
  ASSERT_TRUE(settle(st));

  // Redis dies; a new order reaches only the server. The station polls once a minute.
  st.redis.kill();
  QElapsedTimer down;
  down.start();
  const QList<qint64> duringOutage = st.pos->order({kGrill, kBar}, /*notice=*/false);
  ASSERT_TRUE(waitAllAt(st, duringOutage, 4, 80000)) << "the poll must bring the order in";
  report("channel down to the polled order printed (s)", QString::number(down.elapsed() / 1000.0, 'f', 1));
  EXPECT_GE(down.elapsed(), 40000) << "only the minute's poll could have brought it";
  ASSERT_TRUE(settle(st));

  // Redis comes back: the channel is opened again within about five seconds, and notices work.
  st.redis.start();
  QElapsedTimer back;
  back.start();
  ASSERT_TRUE(st.waitSubscribed(12000));
  report("Redis answering to subscribed again (s)", QString::number(back.elapsed() / 1000.0, 'f', 1));
  EXPECT_LE(back.elapsed(), 7000);
  const QList<qint64> afterwards = st.pos->order({kCold});
  ASSERT_TRUE(waitAllAt(st, afterwards, 4, 15000));
  EXPECT_TRUE(st.storedPrintErrorIds().isEmpty());
  finish(st);
}

TEST(Channel, KilledWhileThePosServerGoesDownDuringPolling) {
  Station st;
  ASSERT_TRUE(st.start());
  ASSERT_TRUE(st.waitSubscribed());
  ASSERT_TRUE(settle(st));

  // Redis dies and the POS server goes too, so the minute's poll fails; the page says why.
  st.redis.kill();
  st.pos->down();
  const QList<qint64> whileServerDown = st.pos->order({kHot}, /*notice=*/false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(st, kConnectionFailed); }, 80000))
      << "a failed poll shows its message";

  // Both come back: the channel is opened again within about five seconds, and the next notice
  // brings in what was ordered meanwhile.
  st.pos->up();
  st.redis.start();
  QElapsedTimer back;
  back.start();
  ASSERT_TRUE(st.waitSubscribed(12000));
  report("Redis answering to subscribed again (s)", QString::number(back.elapsed() / 1000.0, 'f', 1));
  EXPECT_LE(back.elapsed(), 7000);
  const QList<qint64> afterwards = st.pos->order({kCold});
  ASSERT_TRUE(waitAllAt(st, whileServerDown + afterwards, 4, 15000));
  EXPECT_TRUE(st.storedPrintErrorIds().isEmpty());
  finish(st);
}

// A Redis that stops answering keeps its connections open: only a station that notices the
// silence falls back to polling.
TEST(Channel, FrozenForThirtySeconds) {
  Station st;
  ASSERT_TRUE(st.start());
  ASSERT_TRUE(st.waitSubscribed());
  const QList<qint64> first = st.pos->order({kHot});
  ASSERT_TRUE(waitAllAt(st, first, 4, 15000));
  ASSERT_TRUE(settle(st));
  const QList<qint64> before = st.redis.subscriberIds();

  // Quiet until the minute since the last data is nearly up, then frozen for 30 s.
  QTest::qWait(static_cast<int>(std::max<qint64>(0, 45000 - st.elapsedMs())));
  st.redis.freeze();
  QElapsedTimer frozen;
  frozen.start();
  const QList<qint64> duringFreeze = st.pos->order({kGrill}, /*notice=*/false);
  EXPECT_TRUE(waitAllAt(st, duringFreeze, 4, 30000)) << "the station polls while the channel is silent";
  QTest::qWait(static_cast<int>(std::max<qint64>(0, 30000 - frozen.elapsed())));
  st.redis.thaw();
  QElapsedTimer back;
  back.start();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<qint64> ids = st.redis.subscriberIds();
        return ids.size() == 1 && ids != before;
      },
      12000))
      << "a new subscription once Redis answers";
  report("Redis answering again to subscribed anew (s)", QString::number(back.elapsed() / 1000.0, 'f', 1));
  EXPECT_LE(back.elapsed(), 7000);
  const QList<qint64> afterwards = st.pos->order({kCold});
  EXPECT_TRUE(waitAllAt(st, afterwards, 4, 15000));
  finish(st);
}

// ---- The POS server ----------------------------------------------------------------------------

TEST(PosServer, DownDuringTheAutomaticSendThenBack) {
  Station st;
  ASSERT_TRUE(st.start());
  ASSERT_TRUE(st.waitSubscribed());
  ASSERT_TRUE(settle(st));

  // The server applies the status update and goes down before it answers.
  st.pos->dropNextUpdate();
  const QList<qint64> sent = st.pos->order({kHot, kBar});
  ASSERT_TRUE(QTest::qWaitFor([&] { return st.pos->updateDropped(); }, 15000));
  QTimer::singleShot(0, [&] { st.pos->down(); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !st.pos->isUp(); }, 1000));
  EXPECT_TRUE(allAt(st, sent, 4)) << "the server had set them to 4";
  ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(st, kConnectionFailed); }, 15000))
      << "the failed reload shows its message";
  for (const qint64 id : sent)
    EXPECT_EQ(st.audit().printed.value(st.pos->keyOf(id)), 0) << "nothing printed before the outcome is known";

  // Back: its next data shows the lines at status 4, so they are printed, once.
  st.pos->up();
  st.pos->notify(QStringLiteral("update-status finish"));
  ASSERT_TRUE(settle(st));
  const Audit a = st.audit();
  for (const qint64 id : sent) EXPECT_EQ(a.updatesPerLine.value(id), 1) << "not sent again";
  EXPECT_EQ(a.printed.value(st.pos->keyOf(sent[0])), 1);
  EXPECT_TRUE(st.storedPrintErrorIds().isEmpty());
  finish(st);
}

// ---- Printers ------------------------------------------------------------------------------------

TEST(Printers, RefuseDropMidTicketOrStallWithoutReading) {
  {
    // A refusing printer holds back the whole batch: nothing is set to 4 or printed.
    Station st(std::make_unique<KitchenPrinters>(FakePrinter::Mode::accept, FakePrinter::Mode::refuse));
    ASSERT_TRUE(st.start());
    ASSERT_TRUE(st.waitSubscribed());
    QTest::qWait(12000);  // two or three passes, each after the retry pause
    const Audit a = st.audit();
    EXPECT_TRUE(a.setToFour.isEmpty());
    EXPECT_EQ(a.tickets, 0);
    EXPECT_GE(st.pos->overviewLoads(), 2) << "it tries again";
    EXPECT_LE(st.pos->overviewLoads(), 5) << "after a pause, not in a loop";
    EXPECT_EQ(st.close(), 0);
    st.expectNoSecrets();
  }
  // One printer falls over in the middle of each ticket, one never reads: the job ends at the
  // write time-out, and what is left after four attempts is on the print-error list. A raw TCP
  // printer sends no answer, so a ticket whose connection is reset after its bytes have left
  // counts as handed over: those two printers are left out of the ticket audit.
  Station st(std::make_unique<KitchenPrinters>(FakePrinter::Mode::accept, FakePrinter::Mode::accept,
                                               FakePrinter::Mode::dropMidTicket, FakePrinter::Mode::stallReading));
  // More grill tickets than the socket buffers of a printer that never reads take in four
  // attempts, and more bar tickets than four attempts can hand over.
  const QList<qint64> onGrill = st.pos->order(QList<qint64>(300, kGrill), /*notice=*/false);
  const QList<qint64> onBar = st.pos->order(QList<qint64>(8, kBar), /*notice=*/false);
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(st.start());
  const auto storedAny = [&](const QList<qint64>& ids) {
    const QList<qint64> stored = st.storedPrintErrorIds();
    return std::any_of(ids.cbegin(), ids.cend(), [&](qint64 id) { return stored.contains(id); });
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return storedAny(onGrill); }, 150000))
      << "stored " << st.storedPrintErrorIds().size() << ", set to 4 " << st.audit().setToFour.size();
  report("start to leftovers stored with a stalled printer (s)", QString::number(clock.elapsed() / 1000.0, 'f', 1));
  ASSERT_TRUE(settle(st, 3000, 60000));
  const QList<qint64> stored = st.storedPrintErrorIds();
  const QSet<qint64> storedSet(stored.cbegin(), stored.cend());
  EXPECT_EQ(storedSet.size(), stored.size()) << "no line stored twice";
  const QList<DecodedTicket> onDropping = EscPosDecoder::decode(st.printers().bar.bytes());
  EXPECT_TRUE(std::none_of(onDropping.cbegin(), onDropping.cend(), [](const DecodedTicket& t) { return t.cut; }))
      << "no whole ticket reached the printer that drops";
  const auto storedOf = [&](const QList<qint64>& ids) {
    return QString::number(std::count_if(ids.cbegin(), ids.cend(), [&](qint64 id) { return storedSet.contains(id); }));
  };
  report("grill lines (of 300) stored after four stalled attempts", storedOf(onGrill));
  report("bar lines (of 8) stored after four dropped attempts", storedOf(onBar));
  report("connections the dropping printer saw", QString::number(st.printers().bar.connectionCount()));

  // The station goes on printing afterwards.
  const QList<qint64> later = st.pos->order({kHot});
  ASSERT_TRUE(waitAllAt(st, later, 4, 60000));
  finish(st, {&st.printers().bar, &st.printers().grill});
}

// ---- The program killed while it writes its settings ---------------------------------------------

TEST(Settings, KilledInTheMiddleOfWritesTheFileReadsBackWhole) {
  Station st;
  // A long print-error list makes every write of the store take a while.
  constexpr qint64 kStored = 8000;
  QList<LineItemModel> stored;
  for (qint64 i = 0; i < kStored; ++i) {
    LineItemModel line;
    line.id = 500000 + i;
    line.name = QStringLiteral("Món chưa in %1 với tên khá dài để tệp lớn hơn").arg(i);
    line.quantity = 1;
    line.status = 4;
    line.notes = QStringLiteral("Ghi chú dài cho món số %1").arg(i);
    stored << line;
  }
  LocalStorage::insertItemsPrintError(stored);
  const QString path = st.settingsFolder() + QStringLiteral("/settings.json");
  const auto storedToken = [&]() -> std::optional<QString> {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const Json values = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (!values.is_object()) return std::nullopt;
    return QString::fromStdString(values.value("qzx.token", std::string("?")));
  };
  const auto logOut = [&] {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Json values = Json::parse(file.readAll().toStdString());
    file.close();
    values["qzx.token"] = "";
    QSaveFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromStdString(values.dump()));
    ASSERT_TRUE(out.commit());
  };
  // Starts the program logged out; the probe logs in, and the login writes the token and the
  // login data. Answers once the server has the login request.
  const auto startLoggedOut = [&](QProcess& program) {
    logOut();
    const qsizetype logins = st.pos->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/login")).size();
    EXPECT_TRUE(st.folder().start(program, st.settingsFolder(), QStringLiteral("bep@senvang.vn\t123456"), true));
    return QTest::qWaitFor(
        [&] { return st.pos->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/login")).size() > logins; }, 30000);
  };

  // One login left to finish: how long its writes take from the request on.
  qint64 writesMs = 0;
  {
    QProcess program;
    ASSERT_TRUE(startLoggedOut(program));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedToken() == st.token; }, 30000));
    writesMs = clock.elapsed();
    QTest::qWait(static_cast<int>(writesMs));  // the login data follows the token
    EXPECT_EQ(st.folder().close(program), 0);
  }
  report("login request to its settings written (ms)", QString::number(writesMs));

  int killedMidWrite = 0;
  int loggedIn = 0;
  constexpr int kRuns = 20;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(run);
    QProcess program;
    ASSERT_TRUE(startLoggedOut(program));
    // A write under way holds a file of the settings folder open (its temporary). Every other run
    // waits for that moment; the rest stop at a random time around the login's writes.
    const QString folder = QFileInfo(st.settingsFolder()).canonicalFilePath();
    const QString fds = QStringLiteral("/proc/%1/fd").arg(program.processId());
    const auto writing = [&] {
      for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget().startsWith(folder)) return true;
      return false;
    };
    bool caught = false;
    if (run % 2 == 0) {
      QElapsedTimer waited;
      waited.start();
      while (!caught && waited.elapsed() < writesMs * 3) {
        QCoreApplication::processEvents();  // the server's answer goes out on this loop
        caught = writing();
      }
    } else {
      QTest::qWait(static_cast<int>(QRandomGenerator::global()->bounded(writesMs * 2 + 1)));
      caught = writing();
    }
    killedMidWrite += caught;
    program.kill();
    program.waitForFinished(5000);
    const QString console = QString::fromUtf8(program.readAll());
    EXPECT_FALSE(console.contains(st.token));
    EXPECT_FALSE(console.contains(QLatin1String(DemoPos::kPassword)));

    const std::optional<QString> token = storedToken();
    ASSERT_TRUE(token.has_value()) << "the file reads back whole";
    EXPECT_TRUE(token->isEmpty() || *token == st.token) << token->toStdString();
    loggedIn += *token == st.token;
    EXPECT_EQ(st.storedPrintErrorIds().size(), kStored) << "the list is whole";
  }
  report("kills while a write was under way", QString::number(killedMidWrite));
  report("kills after the login was stored", QString::number(loggedIn));

  // A clean start after all that: logged in, subscribed, and no temporary of a killed write left.
  QProcess program;
  ASSERT_TRUE(startLoggedOut(program));
  ASSERT_TRUE(QTest::qWaitFor([&] { return st.redis.subscriberCount(kChannel) == 1; }, 30000));
  EXPECT_EQ(QDir(st.settingsFolder()).entryList(QDir::Files), QStringList{QStringLiteral("settings.json")});
  EXPECT_EQ(st.folder().close(program), 0);
  const QString console = QString::fromUtf8(program.readAll());
  EXPECT_FALSE(console.contains(st.token));
}

// ---- Notices -------------------------------------------------------------------------------------

TEST(Notices, ABurstOfAThousandAndMalformedPayloads) {
  Station st;
  ASSERT_TRUE(st.start());
  ASSERT_TRUE(st.waitSubscribed());
  ASSERT_TRUE(settle(st));
  ASSERT_TRUE(st.folder().resetLoop());
  const qsizetype loadsBefore = st.pos->overviewLoads();

  const QList<QByteArray> malformed = {"not json",        "{}",
                                       R"({"data": 5})",  R"({"data": {"data": null}})",
                                       R"({"data": {}})", QByteArray("\xff\xfe\x00", 3),
                                       "[1, 2, 3]"};
  QList<qint64> lastOrder;
  QElapsedTimer burst;
  burst.start();
  for (int batch = 0; batch < 10; ++batch) {
    for (int i = 0; i < 100; ++i) {
      const int n = batch * 100 + i;
      if (n % 10 == 9) {
        st.redis.publish(kChannel, malformed[n / 10 % malformed.size()]);
      } else {
        st.pos->notify(QStringLiteral("update-status %1").arg(n));
      }
    }
    // The server's state moves on during the burst; its last change comes with the last batch.
    if (batch == 4) st.pos->order({kCold}, /*notice=*/false);
    if (batch == 9) lastOrder = st.pos->order({kHot, kBar}, /*notice=*/false);
    QTest::qWait(std::max(0, static_cast<int>((batch + 1) * 100 - burst.elapsed())));
  }
  report("burst published in (ms)", QString::number(burst.elapsed()));
  ASSERT_TRUE(waitAllAt(st, lastOrder, 4, 30000)) << "the data ends at the server's last state";
  ASSERT_TRUE(settle(st));
  const QVariantMap loop = st.folder().loop();
  report("reloads that reached the server", QString::number(st.pos->overviewLoads() - loadsBefore));
  report("longest event-loop block, processor time (ms)", loop.value(QStringLiteral("maxCpuGapMs")).toString());
  report("longest event-loop gap, wall time (ms)", loop.value(QStringLiteral("maxWallGapMs")).toString());
  // The burst is taken as a burst: no turn of the loop works through the notices one by one. On an
  // idle machine its longest turn is a few milliseconds; beside a full test run (browsers, wine)
  // the same work has been seen to take 35 ms of processor time, so the bound is the stall a cook
  // would see, and the one-frame goal is the benchmarks'.
  if (!kSanitized) {
    EXPECT_LE(loop.value(QStringLiteral("maxCpuGapMs")).toDouble(), 100.0) << "no stall";
  }
  EXPECT_EQ(st.redis.subscriberCount(kChannel), 1) << "malformed payloads leave the channel up";
  finish(st);
}

// ---- Soak ------------------------------------------------------------------------------------------

// QZX_SOAK_SECONDS sets the length (60 by default; scripts/soak runs 600). A return station hands
// cooked dishes back every 20 s and tables leave two minutes after they ordered, so the
// restaurant's open data stays the size of a busy service and memory growth means a leak.
TEST(Soak, NewOrderCallsEveryFifthOfASecond) {
  const int seconds =
      qEnvironmentVariableIsSet("QZX_SOAK_SECONDS") ? qEnvironmentVariableIntValue("QZX_SOAK_SECONDS") : 60;
  const qint64 warmUpMs = std::min<qint64>(60000, seconds * 1000LL / 3);
  Station st;
  ASSERT_TRUE(st.start());
  ASSERT_TRUE(st.waitSubscribed());
  ASSERT_TRUE(settle(st));
  const qsizetype loadsBefore = st.pos->overviewLoads();

  QTimer orders;
  QObject::connect(&orders, &QTimer::timeout, [&] { st.pos->activity(); });
  QTimer returns;
  QObject::connect(&returns, &QTimer::timeout, [&] {
    st.pos->pos().returnCooked();
    st.pos->pos().closeCallsOlderThan(std::chrono::minutes(2));
  });
  QElapsedTimer clock;
  clock.start();
  orders.start(200);
  returns.start(20000);
  qint64 rssAfterWarmUp = -1;
  qint64 rssMax = 0;
  qint64 rssFirst = st.residentKb();
  while (clock.elapsed() < seconds * 1000LL) {
    QTest::qWait(1000);
    ASSERT_TRUE(st.isRunning());
    const qint64 rss = st.residentKb();
    if (rssAfterWarmUp < 0 && clock.elapsed() >= warmUpMs) rssAfterWarmUp = rss;
    if (rssAfterWarmUp >= 0) rssMax = std::max(rssMax, rss);
  }
  orders.stop();
  returns.stop();
  ASSERT_TRUE(settle(st, 3000, 120000));
  const Audit a = st.audit();
  report("soak length (s)", QString::number(seconds));
  report("lines set to status 4", QString::number(a.setToFour.size()));
  report("tickets printed", QString::number(a.tickets));
  report("lines on the print-error list", QString::number(a.printErrorIds.size()));
  report("reloads that reached the server", QString::number(st.pos->overviewLoads() - loadsBefore));
  report("resident memory at start, after warm-up, highest after (kB)",
         QStringLiteral("%1, %2, %3").arg(rssFirst).arg(rssAfterWarmUp).arg(rssMax));
  if (!kSanitized) {
    EXPECT_LE(rssMax - rssAfterWarmUp, 10 * 1024) << "resident memory grows by at most 10 MB after the warm-up";
  }
  EXPECT_GT(a.setToFour.size(), 0);
  finish(st);
}
