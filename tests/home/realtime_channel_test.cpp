// The real-time channel of the home state holder against a real redis-server: what a published
// message does on each page, the channel's three states while the server goes down and comes
// back, one subscription at most, and nothing at all once the shell has closed.

#include "home_fixture.h"

#include "cores/network/redis_subscriber.h"

#include <QTcpServer>
#include <QTcpSocket>

using namespace qzx;

namespace {

const QByteArray kChannelName = QByteArrayLiteral("item-channel");

class RealtimeTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    redis.start();
    storeLogin(redis.port());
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
  QElapsedTimer sinceFailure;
  sinceFailure.start();

  // Attempts while it is down fail and keep the channel waiting; it comes back up soon after.
  QTest::qWait(static_cast<int>(kDelay.count() * 4));
  EXPECT_EQ(channel(), kWaiting);
  redis.start();
  ASSERT_TRUE(waitForChannel(kConnected, static_cast<int>(kDelay.count()) + 5000));
  EXPECT_TRUE(redis.waitForSubscribers(kChannelName, 1));
  EXPECT_EQ(connectRecords(), 2);

  // Back at once after a failure: the next attempt still waits the delay.
  redis.restart();
  ASSERT_TRUE(waitForChannel(kWaiting));
  sinceFailure.restart();
  ASSERT_TRUE(waitForChannel(kConnected, static_cast<int>(kDelay.count()) + 5000));
  EXPECT_GE(sinceFailure.elapsed(), kDelay.count() * 9 / 10);
  EXPECT_TRUE(redis.waitForSubscribers(kChannelName, 1));

  // Every state the shell saw was one of the three, never connected and waiting at once.
  for (const auto& s : states) EXPECT_FALSE(s.realtimeStatus && s.reconnectRedis);
}

TEST_F(RealtimeTest, PollingOnlyWhileTheChannelIsDown) {
  auto orders = std::make_shared<CountingOrderTimeRepository>();
  HomeNotifier& home = openShell(orders);
  home.init();
  ASSERT_TRUE(waitForChannel(kConnected));
  auto tickAfter = [&](qint64 secondsLater) {
    clock = clock.addMicroseconds(secondsLater * 1'000'000);
    home.updateCurrentTime();
    home.checkAutoPrintLastTime();
  };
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
  tickAfter(120);
  EXPECT_EQ(orders->overviewLoads, 2) << "up again: polling stops";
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
  RedisSubscriber subscriber;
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
  QStringList lost;
  for (const auto& log : logs)
    if (log.action == QLatin1String("Connect Redis") &&
        log.errorMessage->startsWith(QStringLiteral("Mất kết nối Redis ")))
      lost << *log.errorMessage;
  ASSERT_EQ(lost.size(), 1);
  EXPECT_GT(lost[0].size(), QStringLiteral("Mất kết nối Redis ").size()) << "the error text follows";
  EXPECT_TRUE(QTest::qWaitFor([&] { return peer->state() == QAbstractSocket::UnconnectedState; }, 5000))
      << "the connection is closed before the next attempt";
}

}  // namespace
