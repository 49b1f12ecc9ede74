// What the README's run command sets up, end to end: the demo POS server tool with its own Redis
// writes its address into a fresh settings folder, the real kestrow_qzx starts on the login
// screen, a user logs in with the demo account, and the shell follows the demo's channel and
// loads its order calls.

#include "cores/storage/local_storage.h"
#include "demo_server.h"
#include "program_folder.h"

using namespace qzx;

namespace {

TEST(DemoRun, TheDisplayLogsInToTheDemoAndFollowsItsChannel) {
  QTemporaryDir settings;
  ASSERT_TRUE(settings.isValid());
  DemoServer demo(settings.path());
  ASSERT_TRUE(demo.waitReady()) << demo.output().toStdString();
  EXPECT_EQ(subscribers(demo.redisPort), 0);

  ProgramFolder folder;
  QProcess display;
  ASSERT_TRUE(folder.start(display, settings.path(), QStringLiteral("bep@senvang.vn\t123456")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return demo.output().contains(QLatin1String("POST /v1/login -> 200")); }, 20000))
      << "no accepted login:\n" << demo.output().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return subscribers(demo.redisPort) == 1; }, 15000))
      << "the shell never subscribed to the demo's channel";
  static const QRegularExpression loaded(QStringLiteral("GET /v1/order-time\\?status=\\S+&restaurant_id=27 -> 200"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return loaded.match(demo.output()).hasMatch(); }, 10000))
      << demo.output().toStdString();
  // The shell asks for the main bill printers on its own schedule, not after the order calls.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return demo.output().contains(QLatin1String("GET /v1/printer-main -> 200")); }, 10000))
      << demo.output().toStdString();

  EXPECT_EQ(folder.close(display), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return subscribers(demo.redisPort) == 0; }, 5000));
  // The address the demo stored and the token of its account are in the display's settings.
  LocalStorage::initialize(settings.path());
  EXPECT_EQ(LocalStorage::getApiUrl(), demo.address);
  EXPECT_FALSE(LocalStorage::getToken().isEmpty());
  const quint16 redisPort = demo.redisPort;
  EXPECT_EQ(demo.stop(), 0);
  EXPECT_EQ(subscribers(redisPort), -1) << "its Redis ends with it";
}

}  // namespace
