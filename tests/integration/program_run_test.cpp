// The real kestrow_qzx, offscreen, with the real application library in its data folder, against
// the fake POS server and a real redis-server, from a fresh settings folder that holds a server
// address, a token and the login data. The program resolves "data" against its own folder, so
// the test lays out a program folder of its own.

#include "cores/network/responses/responses.h"
#include "cores/storage/local_storage.h"
#include "support/demo_data.h"
#include "support/fake_pos_server.h"
#include "support/redis_fixture.h"
#include "program_folder.h"

#include <QTemporaryDir>

using namespace qzx;

namespace {

const QByteArray kChannel = QByteArrayLiteral("item-channel");
const QString kToken = QStringLiteral("token-integration");

QList<FakeRequest> orderLoads(const FakePosServer& server, const QString& statuses) {
  QList<FakeRequest> out;
  for (const auto& r : server.requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/order-time")))
    if (r.queryValue(QStringLiteral("status")) == statuses) out << r;
  return out;
}

TEST(ProgramRun, LoadsTheApplicationFollowsTheChannelLoadsTheOrdersAndEndsWithZero) {
  RedisFixture redis;
  redis.start();
  FakePosServer server;
  server.setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/order-time"),
                   FakeAnswer::json(DemoData::orderTimeAnswer(DateTime::now())));
  server.setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/printer-main"),
                   FakeAnswer::json(DemoData::printerMainAnswer()));

  // A fresh settings folder with an address, a token and the login data naming the Redis port.
  QTemporaryDir settings;
  ASSERT_TRUE(settings.isValid());
  LocalStorage::initialize(settings.path());
  LocalStorage::setApiUrl(server.baseUrl());
  LocalStorage::setToken(kToken);
  DemoData::LoginSetup login;
  login.redisPort = redis.port();
  LocalStorage::setDataLogin(LoginResponse::fromJson(DemoData::loginAnswer(login)));

  ProgramFolder folder;
  QProcess process;
  ASSERT_TRUE(folder.start(process, settings.path()));

  // Subscribed to the channel, and the page shown (a cook's kitchen page) loaded its order calls.
  ASSERT_TRUE(QTest::qWaitFor([&] { return redis.subscriberCount(kChannel) == 1; }, 15000))
      << "the program never subscribed to item-channel";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !orderLoads(server, QStringLiteral("[1, 2, 3, 6]")).isEmpty(); }, 15000))
      << "the order calls were never loaded";
  const FakeRequest load = orderLoads(server, QStringLiteral("[1, 2, 3, 6]")).first();
  EXPECT_EQ(load.queryValue(QStringLiteral("restaurant_id")), QString::number(DemoData::kRestaurantId));
  EXPECT_EQ(load.header("Authorization"), QStringLiteral("Bearer ") + kToken);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return !server.requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/printer-main")).isEmpty(); }, 5000));

  // A change announced on the channel reloads the kitchen's order calls.
  QTest::qWait(300);
  const auto before = orderLoads(server, QStringLiteral("[1, 2, 3, 6]")).size();
  ASSERT_EQ(redis.publish(kChannel, QByteArrayLiteral(R"({"data": {"data": "update-status cooking"}})")), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return orderLoads(server, QStringLiteral("[1, 2, 3, 6]")).size() > before; },
                              5000));

  // Closing the main window ends the program with 0, and what the run made ended before the
  // QApplication went: Qt's network threads joined, no object or timer of its own left to it.
  EXPECT_EQ(folder.close(process), 0);
  EXPECT_TRUE(redis.waitForSubscribers(kChannel, 0));
  const QVariantMap left = folder.exitReport();
  ASSERT_FALSE(left.isEmpty()) << "the probe saw no end of the application";
  for (const char* kind : {"threads", "objects", "timers"})
    EXPECT_EQ(left.value(QLatin1String(kind)).toStringList(), QStringList()) << kind << " left at the end";

  const QVariantMap report = folder.report();
  ASSERT_FALSE(report.isEmpty()) << "the probe never ran";
  EXPECT_EQ(report.value(QStringLiteral("applications")).toStringList(),
            QStringList{QFileInfo(folder.applicationPath()).canonicalFilePath()})
      << "the application library comes from the program's own data folder";
  const QVariantMap channels = report.value(QStringLiteral("channels")).toMap();
  ASSERT_EQ(channels.size(), 7);
  for (auto it = channels.cbegin(); it != channels.cend(); ++it)
    EXPECT_TRUE(it.value().toBool()) << "no handler on " << it.key().toStdString();
  EXPECT_EQ(report.value(QStringLiteral("windows")).toMap().keys(), QStringList{QStringLiteral("Kestrow QZX")})
      << "the main window was showing until it was closed";
}

}  // namespace
