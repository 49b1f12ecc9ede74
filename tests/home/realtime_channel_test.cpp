// The real-time channel of the home state holder against a real redis-server: what a published
// message does on each page, the channel's three states while the server goes down and comes
// back, a server that freezes or a peer that never answers, one subscription at most, and
// nothing at all once the shell has closed.

#include "home_fixture.h"

#include "cores/network/redis_subscriber.h"

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace qzx;
using namespace std::chrono_literals;

namespace {

const QByteArray kChannelName = QByteArrayLiteral("item-channel");

// Limits for the tests that go through many attempts or pings; one test keeps the real ones.
// A live local server answers in a millisecond; the limits are seconds, which a loaded machine
// does not stall for between a request and its answer.
constexpr RedisSubscriber::Limits kQuickLimits{.attempt = 2s, .pingInterval = 100ms, .answer = 2s};

int ms(std::chrono::milliseconds d) { return static_cast<int>(d.count()); }

class RealtimeTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    redis.start();
    storeLogin(redis.port());
  }

  HomeNotifier::Options quickOptions() {
    HomeNotifier::Options o = options();
    o.channelLimits = kQuickLimits;
    return o;
  }

  // The shell's 5-second tick, on the test's clock.
  void tickAfter(qint64 secondsLater) {
    clock = clock.addMicroseconds(secondsLater * 1'000'000);
    holder().updateCurrentTime();
    holder().checkAutoPrintLastTime();
  }

  // The messages of the records for a lost channel.
  QStringList lostRecords() const {
    QStringList out;
    for (const auto& log : logs)
      if (log.action == QLatin1String("Connect Redis") &&
          log.errorMessage.value_or(QString()).startsWith(QStringLiteral("Mất kết nối Redis ")))
        out << *log.errorMessage;
    return out;
  }

  RedisFixture redis;
};

TEST_F(RealtimeTest, PublishedMessageActsByPageAndPayload) {
  auto orders = std::make_shared<CountingOrderTimeRepository>();
  openShell(orders);
  ASSERT_TRUE(waitForChannel(kConnected));
  ASSERT_EQ(redis.subscriberCount(kChannelName), 1);

  using E = HomeRealtimeEvent;
  struct Case {
    const char* what;
    PageIndexHome page;
    QByteArray message;
    QList<E> notices;
    int overviewReloads;
    int cookingReloads;
  };
  const Case cases[] = {
      {"plain change on the overview", PageIndexHome::dashboard, notice("new_order"), {}, 1, 0},
      {"cancel on the overview", PageIndexHome::dashboard, notice("cancel_item"), {E::noticeCancel}, 1, 0},
      {"finish outside the return page", PageIndexHome::dashboard, notice("finish"), {}, 1, 0},
      {"kitchen page reloads both sets", PageIndexHome::cooking, notice("update_status"), {}, 1, 1},
      {"cancel on the kitchen page", PageIndexHome::cooking, notice("cancel"), {E::noticeCancel}, 1, 1},
      {"dish control reloads the overview only", PageIndexHome::dishControl, notice("update"), {}, 1, 0},
      {"finish on the return page", PageIndexHome::finish, notice("kitchen_finish"), {E::noticeKitchenDone}, 1, 0},
      {"cancel and finish on the return page", PageIndexHome::finish, notice("cancel finish"),
       {E::noticeCancel, E::noticeKitchenDone}, 1, 0},
      {"words inside a nested value", PageIndexHome::finish,
       payload(Json{{"data", {{"data", {{"type", "cancel"}, {"items", Json::array({"finish"})}}}}}}),
       {E::noticeCancel, E::noticeKitchenDone}, 1, 0},
      {"the words are matched in lower case only", PageIndexHome::finish, notice("CANCEL FINISH"), {}, 1, 0},
      {"no inner data still reloads", PageIndexHome::cooking, payload(Json{{"data", Json::object()}}), {}, 1, 1},
      {"not JSON", PageIndexHome::cooking, QByteArrayLiteral("cancel finish {"), {}, 0, 0},
      {"no data member", PageIndexHome::cooking, payload(Json{{"cancel", "finish"}}), {}, 0, 0},
      {"data is no object", PageIndexHome::finish, payload(Json{{"data", "cancel finish"}}), {}, 0, 0},
      {"payload is a list", PageIndexHome::finish, payload(Json::array({"cancel"})), {}, 0, 0},
  };
  // Messages arrive in order: once the marker after a case has been handled, so has the case.
  const QByteArray marker = notice("marker");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    holder().changePageIndex(c.page);
    orders->overviewLoads = 0;
    orders->cookingLoads = 0;
    notices.clear();
    ASSERT_EQ(redis.publish(kChannelName, c.message), 1);
    ASSERT_EQ(redis.publish(kChannelName, marker), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return orders->overviewLoads == c.overviewReloads + 1; }, 5000));
    EXPECT_EQ(orders->cookingLoads, c.cookingReloads + (c.page == PageIndexHome::cooking ? 1 : 0));
    EXPECT_EQ(noticesSeen(), c.notices);
  }
}

TEST_F(RealtimeTest, OnlyPublishedMessagesAreHandled) {
  auto orders = std::make_shared<CountingOrderTimeRepository>();
  openShell(orders);
  holder().changePageIndex(PageIndexHome::finish);
  const QString cancel = QString::fromUtf8(notice("cancel finish"));
  struct Case {
    const char* what;
    QStringList message;
    bool handled;
  };
  const Case cases[] = {
      {"a published message", {"message", "item-channel", cancel}, true},
      {"the subscription confirmation", {"subscribe", "item-channel", "1"}, false},
      {"an unsubscribe confirmation", {"unsubscribe", "item-channel", "0"}, false},
      {"a pattern message", {"pmessage", "item-*", "item-channel", cancel}, false},
      {"kind in other case", {"Message", "item-channel", cancel}, false},
      {"an empty array", {}, false},
      {"a message without payload", {"message", "item-channel"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    orders->overviewLoads = 0;
    notices.clear();
    holder().onRedisMessage(c.message);
    EXPECT_EQ(orders->overviewLoads, c.handled ? 1 : 0);
    EXPECT_EQ(noticesSeen().size(), c.handled ? 2 : 0);
  }
}

TEST_F(RealtimeTest, SameNoticeTwiceIsSeenTwice) {
  auto orders = std::make_shared<CountingOrderTimeRepository>();
  openShell(orders);
  ASSERT_TRUE(waitForChannel(kConnected));
  redis.publish(kChannelName, notice("cancel"));
  redis.publish(kChannelName, notice("cancel"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return orders->overviewLoads == 2; }, 5000));
  using E = HomeRealtimeEvent;
  EXPECT_EQ(notices, (QList<E>{E::noticeCancel, E::normal, E::noticeCancel}));
}

TEST_F(RealtimeTest, ReloadRequestReachesTheServer) {
  server->setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/order-time"),
                    FakeAnswer::json(Json{{"data", Json::array()}, {"kitchen_done", Json::array()}}));
  openShell();
  ASSERT_TRUE(waitForChannel(kConnected));
  const int before = overviewRequests();
  ASSERT_EQ(redis.publish(kChannelName, notice("new_order")), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return overviewRequests() == before + 1; }, 5000));
  const auto request = server->requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/order-time")).last();
  EXPECT_EQ(request.header("authorization"), QStringLiteral("Bearer token-home"));
}

TEST_F(RealtimeTest, ChannelFollowsTheServerDownAndUp) {
  openShell(std::make_shared<CountingOrderTimeRepository>());
  EXPECT_EQ(channel(), kConnecting) << "the holder is made connecting";
  ASSERT_TRUE(waitForChannel(kConnected));
  EXPECT_EQ(connectRecords(), 1);

  // The server goes away: the end of the stream leaves the channel waiting.
  redis.stop();
  ASSERT_TRUE(waitForChannel(kWaiting));

  // Attempts while it is down fail and keep the channel waiting; it comes back up soon after.
  QTest::qWait(static_cast<int>(kDelay.count() * 4));
  EXPECT_EQ(channel(), kWaiting);
  redis.start();
  ASSERT_TRUE(waitForChannel(kConnected, static_cast<int>(kDelay.count()) + 5000));
  EXPECT_TRUE(redis.waitForSubscribers(kChannelName, 1));
  EXPECT_EQ(connectRecords(), 2);

  // Back at once after a failure: the next attempt still waits the delay, counted from the
  // moment the holder said waiting (the test may see it later).
  QElapsedTimer sinceWaiting;
  QObject probe;
  QObject::connect(&holder(), &StateNotifierBase::stateChanged, &probe, [&] {
    if (channel() == kWaiting && !sinceWaiting.isValid()) sinceWaiting.start();
  });
  redis.restart();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sinceWaiting.isValid(); }, 5000));
  ASSERT_TRUE(waitForChannel(kConnected, static_cast<int>(kDelay.count()) + 5000));
  EXPECT_GE(sinceWaiting.elapsed(), kDelay.count() * 9 / 10);
  EXPECT_TRUE(redis.waitForSubscribers(kChannelName, 1));

  // Every state the shell saw was one of the three, never connected and waiting at once.
  for (const auto& s : states) EXPECT_FALSE(s.realtimeStatus && s.reconnectRedis);
}

TEST_F(RealtimeTest, PollingOnlyWhileTheChannelIsDown) {
  auto orders = std::make_shared<CountingOrderTimeRepository>();
  openShell(orders).init();
  ASSERT_TRUE(waitForChannel(kConnected));
  tickAfter(3600);
  EXPECT_EQ(orders->overviewLoads, 0) << "the channel is up: no polling however old the minute";

  redis.stop();
  ASSERT_TRUE(waitForChannel(kWaiting));
  tickAfter(5);
  EXPECT_EQ(orders->overviewLoads, 1) << "down and more than a minute old: reload";
  tickAfter(55);
  EXPECT_EQ(orders->overviewLoads, 1);
  tickAfter(5);
  EXPECT_EQ(orders->overviewLoads, 2);

  redis.start();
  ASSERT_TRUE(waitForChannel(kConnected, 10000));
  const int afterReconnect = orders->overviewLoads;  // the new subscription reloads of its own
  tickAfter(120);
  EXPECT_EQ(orders->overviewLoads, afterReconnect) << "up again: polling stops";
}

TEST_F(RealtimeTest, ASubscriptionAfterAReconnectReloadsWhatANoticeWould) {
  // The loads are counted as they are asked for, so once the channel says connected, whatever
  // the subscription reloads has been counted.
  auto orders = std::make_shared<CountingOrderTimeRepository>();
  openShell(orders);
  ASSERT_TRUE(waitForChannel(kConnected));
  EXPECT_EQ(orders->overviewLoads + orders->cookingLoads, 0) << "the shell's first subscription reloads nothing";

  struct Case {
    const char* what;
    PageIndexHome page;
    int cookingReloads;
  };
  const Case cases[] = {
      {"the overview", PageIndexHome::dashboard, 0},
      {"the kitchen page reloads its set too", PageIndexHome::cooking, 1},
      {"the return page", PageIndexHome::finish, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    holder().changePageIndex(c.page);
    orders->overviewLoads = 0;
    orders->cookingLoads = 0;
    redis.stop();
    ASSERT_TRUE(waitForChannel(kWaiting));
    redis.start();
    ASSERT_TRUE(waitForChannel(kConnected, static_cast<int>(kDelay.count()) + 5000));
    EXPECT_EQ(orders->overviewLoads, 1);
    EXPECT_EQ(orders->cookingLoads, c.cookingReloads);
    EXPECT_TRUE(noticesSeen().isEmpty()) << "a reload, no notice";
  }
}

// A port that takes connections and closes them at once, noting when each came.
class ClosingPort : public QObject {
 public:
  explicit ClosingPort(quint16 port) {
    if (!server_.listen(QHostAddress::LocalHost, port)) throw std::runtime_error("port taken");
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        arrivals << clock_.elapsed();
        s->abort();
        s->deleteLater();
      }
    });
    clock_.start();
  }
  QList<qint64> arrivals;

 private:
  QTcpServer server_;
  QElapsedTimer clock_;
};

TEST_F(RealtimeTest, AttemptsRepeatAfterTheDelayWithoutLimit) {
  redis.stop();
  std::optional<ClosingPort> closing(std::in_place, redis.port());
  openShell(std::make_shared<CountingOrderTimeRepository>());
  ASSERT_TRUE(QTest::qWaitFor([&] { return closing->arrivals.size() >= 6; }, 20000));
  EXPECT_EQ(channel(), kWaiting);
  for (qsizetype i = 1; i < closing->arrivals.size(); ++i)
    EXPECT_GE(closing->arrivals[i] - closing->arrivals[i - 1], kDelay.count() * 9 / 10) << "attempt " << i;

  closing.reset();
  redis.start();
  ASSERT_TRUE(waitForChannel(kConnected, 10000));
  EXPECT_TRUE(redis.waitForSubscribers(kChannelName, 1));
}

TEST_F(RealtimeTest, ServerThatIsNoRedisLeavesTheChannelWaiting) {
  storeLogin(server->port());  // an HTTP server answers SUBSCRIBE with an HTTP error page
  openShell(std::make_shared<CountingOrderTimeRepository>());
  ASSERT_TRUE(waitForChannel(kWaiting));
  EXPECT_EQ(connectRecords(), 0);
}

TEST_F(RealtimeTest, TapsDuringTheFirstAttemptMakeOneSubscription) {
  auto orders = std::make_shared<CountingOrderTimeRepository>();
  openShell(orders);
  ASSERT_EQ(channel(), kConnecting);
  holder().listenRedisChannel();
  holder().listenRedisChannel();
  ASSERT_TRUE(waitForChannel(kConnected));
  holder().listenRedisChannel();  // up already: nothing happens
  QTest::qWait(100);
  EXPECT_EQ(redis.subscriberCount(kChannelName), 1);
  EXPECT_EQ(connectRecords(), 1);

  ASSERT_EQ(redis.publish(kChannelName, notice("new_order")), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return orders->overviewLoads == 1; }, 5000));
  QTest::qWait(100);
  EXPECT_EQ(orders->overviewLoads, 1) << "one subscription, one reload";
}

TEST_F(RealtimeTest, CallWhileWaitingReplacesThePendingAttempt) {
  openShell(std::make_shared<CountingOrderTimeRepository>());
  ASSERT_TRUE(waitForChannel(kConnected));
  redis.stop();
  ASSERT_TRUE(waitForChannel(kWaiting));
  redis.start();
  holder().listenRedisChannel();
  ASSERT_TRUE(waitForChannel(kConnected));
  QTest::qWait(static_cast<int>(kDelay.count() * 2));  // the cancelled reconnect would have fired
  EXPECT_EQ(redis.subscriberCount(kChannelName), 1);
  EXPECT_EQ(connectRecords(), 2);
}

// ---- Disposal ------------------------------------------------------------------------------

TEST_F(RealtimeTest, ClosingTheShellEndsTheSubscription) {
  auto orders = std::make_shared<CountingOrderTimeRepository>();
  QPointer<HomeNotifier> made = &openShell(orders);
  ASSERT_TRUE(waitForChannel(kConnected));
  int published = 0;
  QObject probe;
  QObject::connect(made.data(), &HomeNotifier::stateChanged, &probe, [&] { ++published; });

  closeShell();
  EXPECT_TRUE(redis.waitForSubscribers(kChannelName, 0)) << "the connection is closed";
  EXPECT_EQ(redis.publish(kChannelName, notice("cancel")), 0);
  redis.restart();  // a live holder would see the end of its stream and reconnect
  QTest::qWait(static_cast<int>(kDelay.count() * 3));
  EXPECT_EQ(redis.subscriberCount(kChannelName), 0);
  EXPECT_EQ(orders->overviewLoads, 0);
  EXPECT_EQ(published, 0);
  EXPECT_TRUE(made.isNull()) << "the holder is deleted after its disposal";
}

TEST_F(RealtimeTest, ClosingTheShellCancelsThePendingReconnect) {
  openShell(std::make_shared<CountingOrderTimeRepository>());
  ASSERT_TRUE(waitForChannel(kConnected));
  redis.stop();
  ASSERT_TRUE(waitForChannel(kWaiting));
  closeShell();
  redis.start();
  QTest::qWait(static_cast<int>(kDelay.count() * 4));
  EXPECT_EQ(redis.subscriberCount(kChannelName), 0);
  EXPECT_EQ(connectRecords(), 1);
}

TEST_F(RealtimeTest, ClosingTheShellDropsAnAttemptUnderWay) {
  // A peer that takes the connection and never confirms the subscription.
  redis.stop();
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, redis.port()));
  openShell(std::make_shared<CountingOrderTimeRepository>());
  ASSERT_TRUE(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, 5000));
  QTcpSocket* peer = silent.nextPendingConnection();
  const QByteArray subscribe = QByteArrayLiteral("*2\r\n$9\r\nSUBSCRIBE\r\n$12\r\nitem-channel\r\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return peer->bytesAvailable() >= subscribe.size(); }, 5000));
  EXPECT_EQ(peer->readAll(), subscribe);
  EXPECT_EQ(channel(), kConnecting) << "connected only once the server confirms";

  closeShell();
  EXPECT_TRUE(QTest::qWaitFor([&] { return peer->state() == QAbstractSocket::UnconnectedState; }, 5000));
  QTest::qWait(static_cast<int>(kDelay.count() * 2));
  EXPECT_FALSE(silent.hasPendingConnections()) << "no new attempt after disposal";
}

// ---- The client alone ----------------------------------------------------------------------

TEST_F(RealtimeTest, SubscriberSignalsOnceForEachEnd) {
  struct Case {
    const char* what;
    qint64 port;
    bool subscribes;
  };
  const Case cases[] = {
      {"a live server", redis.port(), true},
      {"a port without server", RedisFixture::freePort(), false},
      {"a port out of range", 70000, false},
      {"port zero", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RedisSubscriber subscriber;
    int subscribed = 0, failed = 0;
    QObject::connect(&subscriber, &RedisSubscriber::subscribed, [&] { ++subscribed; });
    QObject::connect(&subscriber, &RedisSubscriber::failed, [&] { ++failed; });
    subscriber.open(QStringLiteral("127.0.0.1"), c.port, kChannelName);
    EXPECT_EQ(subscribed + failed, 0) << "never inside open()";
    ASSERT_TRUE(QTest::qWaitFor([&] { return subscribed + failed > 0; }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(subscribed, c.subscribes ? 1 : 0);
    EXPECT_EQ(failed, c.subscribes ? 0 : 1);
    subscriber.close();
  }
}

TEST_F(RealtimeTest, SubscriberDeliversPublishedMessagesAndTheEnd) {
  RedisSubscriber subscriber(kQuickLimits);  // PINGs in between
  QList<QList<QByteArray>> messages;
  int ended = 0, errors = 0;
  QObject::connect(&subscriber, &RedisSubscriber::message, [&](const QList<QByteArray>& m) { messages << m; });
  QObject::connect(&subscriber, &RedisSubscriber::streamEnded, [&] { ++ended; });
  QObject::connect(&subscriber, &RedisSubscriber::streamError, [&] { ++errors; });
  subscriber.open(QStringLiteral("127.0.0.1"), redis.port(), kChannelName);
  ASSERT_TRUE(QTest::qWaitFor([&] { return subscriber.isSubscribed(); }, 5000));

  const QByteArray large(200000, 'x');  // arrives in several reads
  const QByteArray binary("a\r\nb\0c", 6);
  redis.publish(kChannelName, QByteArrayLiteral("Phở bò"));
  redis.publish(kChannelName, large);
  redis.publish(kChannelName, binary);
  redis.publish(QByteArrayLiteral("other-channel"), QByteArrayLiteral("not ours"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() == 3; }, 5000));
  EXPECT_EQ(messages[0], (QList<QByteArray>{"message", kChannelName, QByteArrayLiteral("Phở bò")}));
  EXPECT_EQ(messages[1].value(2), large);
  EXPECT_EQ(messages[2].value(2), binary);
  QTest::qWait(ms(kQuickLimits.pingInterval) * 5);
  EXPECT_EQ(messages.size(), 3) << "the answers to its own PINGs are no messages";
  EXPECT_TRUE(subscriber.isSubscribed());

  redis.stop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended + errors > 0; }, 5000));
  QTest::qWait(50);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(errors, 0);
  EXPECT_FALSE(subscriber.isOpen());
}

TEST_F(RealtimeTest, GarbledStreamIsAStreamError) {
  // A peer that confirms like Redis and then sends bytes that are no RESP.
  redis.stop();
  QTcpServer fake;
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, redis.port()));
  openShell(std::make_shared<CountingOrderTimeRepository>());
  ASSERT_TRUE(QTest::qWaitFor([&] { return fake.hasPendingConnections(); }, 5000));
  QTcpSocket* peer = fake.nextPendingConnection();
  peer->write("*3\r\n$9\r\nsubscribe\r\n$12\r\nitem-channel\r\n:1\r\n");
  ASSERT_TRUE(waitForChannel(kConnected));
  peer->write("?garbage\r\n");
  ASSERT_TRUE(waitForChannel(kWaiting));
  const QStringList lost = lostRecords();
  ASSERT_EQ(lost.size(), 1);
  EXPECT_GT(lost[0].size(), QStringLiteral("Mất kết nối Redis ").size()) << "the error text follows";
  EXPECT_TRUE(QTest::qWaitFor([&] { return peer->state() == QAbstractSocket::UnconnectedState; }, 5000))
      << "the connection is closed before the next attempt";
}

// A reply of `arrays` arrays, one inside the other, around an integer.
QByteArray nestedReply(int arrays) {
  QByteArray out;
  for (int i = 0; i < arrays; ++i) out += "*1\r\n";
  return out + ":1\r\n";
}

QByteArray messageReply(const QByteArray& payload) {
  return "*3\r\n$7\r\nmessage\r\n$12\r\nitem-channel\r\n$" + QByteArray::number(payload.size()) + "\r\n" +
         payload + "\r\n";
}

// A peer on the Redis port that confirms the first connection's SUBSCRIBE as Redis does and then
// sends `header` once and `filler` after it again and again, `total` bytes in all, unless the
// connection ends first: a piece whenever the one before has left the process or, with `pause`,
// one filler per pause. Later connections are counted and never confirmed.
class ReplyingPeer : public QObject {
 public:
  struct Script {
    QByteArray header;
    QByteArray filler;
    qint64 total = 0;
    std::chrono::milliseconds pause{0};
  };

  ReplyingPeer(quint16 port, Script script) : script_(std::move(script)) {
    if (!server_.listen(QHostAddress::LocalHost, port)) throw std::runtime_error("port taken");
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection())
        if (++connections == 1) serve(socket);
    });
    connect(&pacer_, &QTimer::timeout, this, [this] { sendNext(); });
  }

  int connections = 0;
  qint64 sent = 0;      // after the confirmation
  bool done = false;    // all `total` bytes have gone
  bool closed = false;  // the first connection has ended

 private:
  static constexpr qint64 kPiece = 64 * 1024;

  void serve(QTcpSocket* socket) {
    socket_ = socket;
    connect(socket, &QTcpSocket::readyRead, this, [this] {
      received_ += socket_->readAll();
      if (confirmed_ || !received_.contains(RedisSubscriber::command({"SUBSCRIBE", kChannelName}))) return;
      confirmed_ = true;
      socket_->write("*3\r\n$9\r\nsubscribe\r\n$12\r\nitem-channel\r\n:1\r\n");
      if (script_.pause.count() > 0)
        pacer_.start(script_.pause);
      else
        sendNext();
    });
    connect(socket, &QTcpSocket::bytesWritten, this, [this] {
      if (script_.pause.count() == 0) sendNext();
    });
    connect(socket, &QTcpSocket::disconnected, this, [this] { closed = true; });
    connect(socket, &QTcpSocket::errorOccurred, this, [this] { closed = true; });
  }

  void sendNext() {
    if (done || closed || socket_->bytesToWrite() >= kPiece) return;
    QByteArray piece = sent == 0 ? script_.header : QByteArray();
    if (!script_.filler.isEmpty()) {
      do piece += script_.filler;
      while (script_.pause.count() == 0 && piece.size() < kPiece);
    }
    piece.truncate(static_cast<qsizetype>(std::min<qint64>(piece.size(), script_.total - sent)));
    socket_->write(piece);
    sent += piece.size();
    done = sent >= script_.total;
    if (done) pacer_.stop();
  }

  Script script_;
  QTcpServer server_;
  QTcpSocket* socket_ = nullptr;
  QByteArray received_;
  bool confirmed_ = false;
  QTimer pacer_;
};

TEST_F(RealtimeTest, AReplyNestedPastFourLevelsIsAStreamError) {
  redis.stop();
  QTcpServer fake;
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, redis.port()));
  auto orders = std::make_shared<CountingOrderTimeRepository>();
  openShell(orders);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fake.hasPendingConnections(); }, 5000));
  QTcpSocket* peer = fake.nextPendingConnection();
  peer->write("*3\r\n$9\r\nsubscribe\r\n$12\r\nitem-channel\r\n:1\r\n");
  ASSERT_TRUE(waitForChannel(kConnected));

  // Four levels (three arrays around a number) are no message, and the stream reads on past them.
  orders->overviewLoads = 0;
  peer->write(nestedReply(3) + messageReply(notice("new_order")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return orders->overviewLoads == 1; }, 5000));
  EXPECT_TRUE(lostRecords().isEmpty());

  // Five levels are more than the reader holds, though the library would build them.
  peer->write(nestedReply(4) + messageReply(notice("new_order")));
  ASSERT_TRUE(waitForChannel(kWaiting));
  const QStringList lost = lostRecords();
  ASSERT_EQ(lost.size(), 1);
  EXPECT_TRUE(lost[0].endsWith(QLatin1String("reply nested deeper than 4 levels"))) << lost[0].toStdString();
  EXPECT_EQ(orders->overviewLoads, 1) << "nothing after the refused reply is read";
}

TEST_F(RealtimeTest, RepliesAreBoundedAsTheirHeadersArrive) {
  // A reply within the bounds is followed by a message, which comes only once the reply is read.
  redis.stop();
  const qint64 elements = RedisSubscriber::kReplyElements;
  const qint64 bytes = RedisSubscriber::kReplyBytes;
  // A message whose strings hold `total` bytes, and a message with an array of `n` numbers at its
  // end, whose arrays hold `n` + 4 elements.
  auto messageOf = [](qint64 total) { return messageReply(QByteArray(total - 7 - 12, 'x')); };
  auto numbers = [](qint64 n) {
    QByteArray out;
    for (qint64 i = 0; i < n; ++i) out += ":1\r\n";
    return out;
  };
  auto messageWithNumbers = [&](qint64 n) {
    return "*4\r\n$7\r\nmessage\r\n$12\r\nitem-channel\r\n$2\r\nok\r\n*" + QByteArray::number(n) + "\r\n" + numbers(n);
  };
  const qint64 endless = 4 * bytes;  // what a peer that does not stop sends before it does
  struct Case {
    const char* what;
    ReplyingPeer::Script script;
    const char* refusal;  // none: the reply is read
  };
  const Case cases[] = {
      {"strings of the whole bound in all", {messageOf(bytes) + messageReply("after")}, nullptr},
      {"a byte more", {messageOf(bytes + 1) + messageReply("after")}, "reply of more than 1048576 bytes"},
      {"elements of the whole bound in all", {messageWithNumbers(elements - 4) + messageReply("after")}, nullptr},
      {"an element more", {messageWithNumbers(elements - 3) + messageReply("after")}, "reply of more than 64 elements"},
      {"an array of 2^31 - 1 elements, numbers streaming", {"*2147483647\r\n", ":1234567890\r\n", endless},
       "reply of more than 64 elements"},
      {"a bulk string of 2^62 bytes, bytes streaming", {"$4611686018427387904\r\n", QByteArray(4096, 'x'), endless},
       "reply of more than 1048576 bytes"},
      {"strings each within the bound, past it together",
       {"*4\r\n$600000\r\n" + QByteArray(600000, 'x') + "\r\n$600000\r\n", QByteArray(4096, 'x'), endless},
       "reply of more than 1048576 bytes"},
      {"a status line that never ends", {"+", QByteArray(4096, 'x'), endless}, "reply of more than 1048576 bytes"},
      {"a bulk length that never ends", {"$", QByteArray(4096, '1'), endless}, "reply of more than 1048576 bytes"},
      {"arrays whose elements together pass the bound",
       {"*2\r\n*40\r\n" + numbers(40) + "*40\r\n", ":1\r\n", endless},
       "reply of more than 64 elements"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReplyingPeer::Script script = c.script;
    if (script.total == 0) script.total = script.header.size();
    ReplyingPeer peer(redis.port(), script);
    RedisSubscriber subscriber(kQuickLimits);
    QList<QList<QByteArray>> messages;
    QString error;
    QObject::connect(&subscriber, &RedisSubscriber::message, [&](const QList<QByteArray>& m) { messages << m; });
    QObject::connect(&subscriber, &RedisSubscriber::streamError, [&](const QString& e) { error = e; });
    subscriber.open(redis.host(), redis.port(), kChannelName);
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() == 2 || !error.isEmpty(); }, 15000))
        << "the peer sent " << peer.sent << " bytes; the station holds " << subscriber.mostBytesHeld();
    if (!c.refusal) {
      EXPECT_TRUE(error.isEmpty()) << error.toStdString();
      EXPECT_EQ(messages.value(1).value(2), "after");
      continue;
    }
    EXPECT_EQ(error.toStdString(), std::string("Protocol error: ") + c.refusal);
    EXPECT_TRUE(messages.isEmpty());
    // A reply's bound, the piece read with it, and the reader's own kilobyte of bytes read.
    EXPECT_LE(subscriber.mostBytesHeld(), bytes + RedisSubscriber::kReadPiece + 4096);
    EXPECT_TRUE(QTest::qWaitFor([&] { return peer.closed; }, 5000)) << "the connection is closed";
  }
}

// ---- A channel gone silent -----------------------------------------------------------------

// A listening socket whose accept queue is full (backlog 0 and one connection waiting in it):
// the system drops every further SYN, as a firewall that drops packets would, so a connect never
// completes and no refusal comes either.
class UnansweredPort {
 public:
  explicit UnansweredPort(quint16 port) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 0) != 0) {
      ::close(listener_);
      throw std::runtime_error("cannot listen on the port");
    }
    filler_.connectToHost(QHostAddress::LocalHost, port);
    if (!filler_.waitForConnected(2000)) throw std::runtime_error("the accept queue could not be filled");
  }
  ~UnansweredPort() {
    filler_.abort();
    ::close(listener_);
  }
  quint16 port() const { return filler_.peerPort(); }
  // Whether a new connection stays unanswered for a while, as the tests expect.
  bool dropsHandshakes() {
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port());
    const bool answered = probe.waitForConnected(300);
    probe.abort();
    return !answered;
  }

 private:
  int listener_ = -1;
  QTcpSocket filler_;
};

TEST_F(RealtimeTest, RealLimitsNoticeAFrozenServerAndEndAnUnansweredConnect) {
  // The real PING and attempt limits; the two waits run side by side to keep the suite short.
  HomeNotifier::Options real = options();
  real.channelLimits = {};
  auto orders = std::make_shared<CountingOrderTimeRepository>();
  openShell(orders, real).init();
  ASSERT_TRUE(waitForChannel(kConnected));
  tickAfter(3600);
  ASSERT_EQ(orders->overviewLoads, 0) << "live: no polling";

  UnansweredPort unanswered(RedisFixture::freePort());
  ASSERT_TRUE(unanswered.dropsHandshakes());
  RedisSubscriber alone;
  QElapsedTimer sinceStart;
  qint64 attemptEndedMs = -1;
  QObject::connect(&alone, &RedisSubscriber::failed, [&] { attemptEndedMs = sinceStart.elapsed(); });

  // The station's connection stays open and nothing is answered any more.
  redis.freeze();
  sinceStart.start();
  alone.open(redis.host(), unanswered.port(), kChannelName);
  ASSERT_TRUE(waitForChannel(kWaiting, 15000)) << "noticed within 15 s";
  EXPECT_GE(sinceStart.elapsed(), ms(RedisSubscriber::kAnswerLimit) * 9 / 10) << "not before the answer limit";
  const QStringList lost = lostRecords();
  ASSERT_EQ(lost.size(), 1);
  EXPECT_TRUE(lost[0].contains(QLatin1String("silent"))) << lost[0].toStdString();

  // Waiting: the tick polls at once (the minute is long over) and then once a minute.
  tickAfter(5);
  EXPECT_EQ(orders->overviewLoads, 1);
  tickAfter(55);
  EXPECT_EQ(orders->overviewLoads, 1);

  // The connect that was never answered ends at the attempt limit, not at the system's.
  ASSERT_TRUE(QTest::qWaitFor([&] { return attemptEndedMs >= 0; }, ms(RedisSubscriber::kAttemptLimit) + 3000));
  EXPECT_GE(attemptEndedMs, ms(RedisSubscriber::kAttemptLimit) * 9 / 10);

  // The server runs again: the attempt made during the freeze is confirmed; the silent
  // connection was closed.
  redis.thaw();
  ASSERT_TRUE(waitForChannel(kConnected, ms(RedisSubscriber::kAttemptLimit + kDelay) + 3000));
  EXPECT_TRUE(redis.waitForSubscribers(kChannelName, 1));
  ASSERT_EQ(redis.publish(kChannelName, notice("new_order")), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return orders->overviewLoads == 2; }, 5000));
  EXPECT_EQ(lostRecords().size(), 1);
  EXPECT_EQ(connectRecords(), 2);
}

TEST_F(RealtimeTest, FrozenServerKeepsTheChannelWaitingUntilRestarted) {
  auto orders = std::make_shared<CountingOrderTimeRepository>();
  openShell(orders, quickOptions());
  ASSERT_TRUE(waitForChannel(kConnected));
  redis.freeze();
  ASSERT_TRUE(waitForChannel(kWaiting, ms(kQuickLimits.pingInterval + kQuickLimits.answer) + 2000));

  // Attempts while it is frozen connect (the system takes them) but are never confirmed: the
  // channel stays waiting, and nothing more is logged.
  const auto cycle = kQuickLimits.attempt + kDelay;
  for (int i = 0; i < 3; ++i) {
    QTest::qWait(ms(cycle));
    EXPECT_EQ(channel(), kWaiting) << "after " << i + 1 << " attempt periods";
  }
  EXPECT_EQ(lostRecords().size(), 1);
  EXPECT_EQ(connectRecords(), 1);

  redis.restart();  // the frozen server is killed and a new one started
  ASSERT_TRUE(waitForChannel(kConnected, ms(cycle) + 3000));
  EXPECT_TRUE(redis.waitForSubscribers(kChannelName, 1));
  ASSERT_EQ(redis.publish(kChannelName, notice("new_order")), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return orders->overviewLoads == 1; }, 5000));
}

TEST_F(RealtimeTest, PeerThatNeverAnswersEndsEachAttemptAtTheLimit) {
  struct Case {
    const char* what;
    std::function<std::shared_ptr<void>(quint16)> make;
  };
  const Case cases[] = {
      {"a peer that takes the connection and reads nothing",
       [](quint16 port) {
         auto server = std::make_shared<QTcpServer>();
         if (!server->listen(QHostAddress::LocalHost, port)) throw std::runtime_error("port taken");
         return std::shared_ptr<void>(server);
       }},
      {"a host that never answers the handshake",
       [](quint16 port) {
         auto unanswered = std::make_shared<UnansweredPort>(port);
         if (!unanswered->dropsHandshakes()) throw std::runtime_error("the system answered the handshake");
         return std::shared_ptr<void>(unanswered);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    redis.stop();
    std::shared_ptr<void> peer = c.make(redis.port());
    QElapsedTimer sinceOpen;
    sinceOpen.start();
    openShell(std::make_shared<CountingOrderTimeRepository>(), quickOptions());
    ASSERT_TRUE(waitForChannel(kWaiting, ms(kQuickLimits.attempt) + 3000));
    EXPECT_GE(sinceOpen.elapsed(), ms(kQuickLimits.attempt) * 9 / 10) << "ended by the limit";
    QTest::qWait(ms(kQuickLimits.attempt + kDelay));
    EXPECT_EQ(channel(), kWaiting) << "the next attempt ends the same way";
    EXPECT_TRUE(lostRecords().isEmpty()) << "a failed attempt is no lost channel";

    peer.reset();
    redis.start();
    EXPECT_TRUE(waitForChannel(kConnected, ms(kQuickLimits.attempt + kDelay) + 3000));
    closeShell();
  }
}

TEST_F(RealtimeTest, LiveChannelSendsNoExtraReloads) {
  // Pings fifty times as often as in the field and the shell's tick on a clock running fifty
  // times as fast: sixty ticks here are five minutes of a live station.
  HomeNotifier::Options o = quickOptions();
  o.channelLimits.pingInterval = RedisSubscriber::kPingInterval / 50;
  auto orders = std::make_shared<CountingOrderTimeRepository>();
  openShell(orders, o).init();
  ASSERT_TRUE(waitForChannel(kConnected));
  const qsizetype statesBefore = states.size();

  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    tickAfter(5);
    ++ticks;
  });
  tick.start(100);
  int published = 0;
  QTimer publisher;
  QObject::connect(&publisher, &QTimer::timeout, [&] {
    if (redis.publish(kChannelName, notice("update_status_item")) == 1) ++published;
  });
  publisher.start(ms(kQuickLimits.answer) * 3 / 2);  // quiet spells longer than the answer limit
  // Counted, not timed: a loaded machine may fire fewer ticks and messages in six seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 60 && published >= 3; }, 60000));
  tick.stop();
  publisher.stop();

  EXPECT_TRUE(QTest::qWaitFor([&] { return orders->overviewLoads >= published; }, 5000));
  QTest::qWait(200);
  EXPECT_EQ(orders->overviewLoads, published) << "one reload for each message, none else";
  EXPECT_EQ(orders->cookingLoads, published) << "the kitchen page: each message reloads its set too";
  for (qsizetype i = statesBefore; i < states.size(); ++i) EXPECT_TRUE(states[i].realtimeStatus) << "state " << i;
  EXPECT_TRUE(lostRecords().isEmpty());
  EXPECT_EQ(connectRecords(), 1);
  EXPECT_EQ(redis.subscriberCount(kChannelName), 1);
}

TEST_F(RealtimeTest, EndlessReplyDropsTheChannelWhichPollsAndReconnects) {
  // A peer that confirms like Redis and then never ends its reply. The first two fill the
  // station as fast as it reads; the third keeps a message going a byte at a time, ten bytes
  // within each answer limit, so that only whole replies can tell it from a live server.
  redis.stop();
  const qint64 endless = 4 * RedisSubscriber::kReplyBytes;
  const auto byteEvery = kQuickLimits.answer / 10;
  const qint64 trickled = 100;  // ten answer limits of bytes
  struct Case {
    const char* what;
    ReplyingPeer::Script script;
    const char* lost;
  };
  const Case cases[] = {
      {"an array of 2^31 - 1 elements, numbers streaming", {"*2147483647\r\n", ":1\r\n", endless}, "Protocol error"},
      {"a bulk string of 2^62 bytes, bytes streaming",
       {"$4611686018427387904\r\n", QByteArray(4096, 'x'), endless},
       "Protocol error"},
      {"a message a byte at a time",
       {"*3\r\n$7\r\nmessage\r\n$12\r\nitem-channel\r\n$1000\r\n", "x", trickled, byteEvery},
       "the channel went silent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReplyingPeer peer(redis.port(), c.script);
    auto orders = std::make_shared<CountingOrderTimeRepository>();
    openShell(orders, quickOptions()).init();
    const qsizetype lostBefore = lostRecords().size();
    // Taken when the holder says so, so that a slow test sees the same figures.
    QElapsedTimer sinceConnected;
    qint64 upForMs = -1;
    bool sendingWhenDropped = false;
    QObject probe;
    QObject::connect(&holder(), &StateNotifierBase::stateChanged, &probe, [&] {
      if (channel() == kConnected && !sinceConnected.isValid()) sinceConnected.start();
      if (channel() == kWaiting && sinceConnected.isValid() && upForMs < 0) {
        upForMs = sinceConnected.elapsed();
        sendingWhenDropped = !peer.done;
      }
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return upForMs >= 0; }, 15000))
        << "the peer sent " << peer.sent << " bytes, done: " << peer.done;
    const QStringList lost = lostRecords().mid(lostBefore);
    ASSERT_EQ(lost.size(), 1);
    EXPECT_TRUE(lost[0].contains(QLatin1String(c.lost))) << lost[0].toStdString();
    if (c.script.pause.count() > 0) {
      EXPECT_TRUE(sendingWhenDropped) << "silent while its bytes still came";
      EXPECT_GE(upForMs, ms(kQuickLimits.answer) * 9 / 10) << "not before the answer limit";
    }

    // Down: the shell's tick polls (the minute is over), and the station tries again.
    tickAfter(61);
    EXPECT_EQ(orders->overviewLoads, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return peer.closed && peer.connections >= 2; }, ms(kDelay) + 5000))
        << "the connection closed and a new attempt made";
    closeShell();
  }
}

#if defined(TCP_KEEPIDLE)
TEST_F(RealtimeTest, SubscribedConnectionHasShortKeepAlive) {
  RedisSubscriber subscriber;
  subscriber.open(redis.host(), redis.port(), kChannelName);
  ASSERT_TRUE(QTest::qWaitFor([&] { return subscriber.isSubscribed(); }, 5000));
  // The process's own sockets connected to the server's port: only the subscriber's.
  QList<int> sockets;
  for (const QString& name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
    const int fd = name.toInt();
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0 && peer.sin_family == AF_INET &&
        ntohs(peer.sin_port) == redis.port())
      sockets << fd;
  }
  ASSERT_EQ(sockets.size(), 1);
  int keepAlive = 0, idleSeconds = 0;
  socklen_t length = sizeof keepAlive;
  ::getsockopt(sockets[0], SOL_SOCKET, SO_KEEPALIVE, &keepAlive, &length);
  length = sizeof idleSeconds;
  ::getsockopt(sockets[0], IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, &length);
  EXPECT_EQ(keepAlive, 1);
  EXPECT_GT(idleSeconds, 0);
  EXPECT_LE(idleSeconds, 60) << "not the system's two hours";
}
#endif

}  // namespace
