// The root application and its start gates: the first start, a stored token, a login and a logout.

#include "app/start_gates.h"
#include "app/my_app.h"
#include "configs/api_config.h"
#include "features/pages/config/config_page.h"
#include "features/pages/login/login_page.h"
#include "features/theme/responsive.h"
#include "features/widgets/filled_button.h"
#include "features/widgets/icon_button.h"
#include "support/demo_data.h"
#include "support/fake_pos_server.h"
#include "support/widget_fixture.h"

using namespace qzx;

using namespace widget_test;

namespace {

// Each test creates the app itself through start(), or builds it directly, and TearDown destroys
// it.
class StartTest : public WidgetTest {
 protected:
  void TearDown() override {
    // The app is destroyed first. Three turns then let the work queued by its teardown run before
    // the base teardown.
    app.reset();
    spinTurns(3);
    WidgetTest::TearDown();
  }

  MyApp* start() {
    // The network info is fixed to one address and one network name. The window is 1280 x 720,
    // where the texts test shows a scale of 1.
    app = std::make_unique<MyApp>(std::make_unique<ProviderContainer>(
        QList<ProviderOverride>{fixedNetworkInfo(QStringLiteral("192.168.1.57"), QStringLiteral("Bep-Wifi"))}));
    app->resize(1280, 720);
    app->show();
    return app.get();
  }
  Navigator* nav() { return app->navigator(); }
  // Null when the top route is not a configuration screen.
  ConfigPage* configOnTop() { return qobject_cast<ConfigPage*>(nav()->topContent()); }
  // False when the app has no side yet.
  bool showsSide(const char* name) { return app->side() && app->side()->objectName() == QLatin1String(name); }

  std::unique_ptr<MyApp> app;
};

TEST_F(StartTest, AFirstStartOpensTheConfigurationScreenUntilAnAddressIsSaved) {
  start();
  // Even with no address stored, the first screen is the login screen; the configuration screen is
  // pushed over it afterwards.
  EXPECT_EQ(app->firstScreen(), MyApp::FirstScreen::login);
  EXPECT_EQ(nav()->routeCount(), 1) << "the gate waits for the login screen's first frame";
  ASSERT_TRUE(spinUntil([&] { return configOnTop() != nullptr; }));
  EXPECT_EQ(nav()->routeCount(), 2);
  saveScreenshot(app.get(), QStringLiteral("start_first_config"));

  // Closed without saving: it opens again.
  QPointer<ConfigPage> first = configOnTop();
  click(first->findChild<QWidget*>(QStringLiteral("backButton")));
  // The QPointer tells the reopened screen apart from the closed one, even after the closed one is
  // deleted.
  ASSERT_TRUE(spinUntil([&] { return configOnTop() != nullptr && configOnTop() != first; }));
  EXPECT_EQ(nav()->routeCount(), 2) << "one configuration screen at a time";

  // Saved: it stays closed and the login screen is on top.
  ConfigPage* page = configOnTop();
  // The pencil opens the code dialog. The code is typed and confirmed, and the page switches to
  // mode 2, where the address can be entered.
  click(page->pencilButton());
  QTest::keyClicks(nav()->topContent()->findChild<QLineEdit*>(QStringLiteral("codeField")), QStringLiteral("862937"));
  click(buttonWithText(nav()->topContent(), QStringLiteral("Xác thực")));
  ASSERT_TRUE(spinUntil([&] { return page->mode() == 2; }));
  spinTurns();
  page->body()->findChild<QLineEdit*>(QStringLiteral("addressField"))->setText(QStringLiteral("http://10.0.0.4/api"));
  click(page->body()->findChild<QWidget*>(QStringLiteral("saveButton")));
  // After saving, the configuration route is gone and the login page is the side's page.
  spinTurns(10);
  EXPECT_EQ(nav()->routeCount(), 1);
  EXPECT_NE(qobject_cast<LoginPage*>(static_cast<CheckUpdateSide*>(app->side())->page()), nullptr);
  // Endpoints are built from the saved address, here followed by "/v1/order-time".
  EXPECT_EQ(ApiConfig::orderTime, QStringLiteral("http://10.0.0.4/api/v1/order-time"));
}

TEST_F(StartTest, AnEmptySavedAddressOpensTheConfigurationScreenAgainAtTheNextStart) {
  // An empty stored address counts as no address.
  LocalStorage::setApiUrl(QString());
  start();
  ASSERT_TRUE(spinUntil([&] { return configOnTop() != nullptr; }));
}

TEST_F(StartTest, AStoredAddressWithoutATokenShowsTheLoginScreenAlone) {
  LocalStorage::setApiUrl(QStringLiteral("http://10.0.0.4/api"));
  start();
  spinTurns(10);
  EXPECT_TRUE(showsSide("LoginPageCheckUpdate"));
  EXPECT_EQ(nav()->routeCount(), 1);
  // The login endpoint is the stored address followed by "/v1/login".
  EXPECT_EQ(ApiConfig::login, QStringLiteral("http://10.0.0.4/api/v1/login"));
}

TEST_F(StartTest, AStoredTokenShowsTheHomeSideWithTheEndpointsSet) {
  LocalStorage::setApiUrl(QStringLiteral("http://127.0.0.1:9/api"));
  LocalStorage::setToken(QStringLiteral("tok"));
  start();
  // The home side is expected right after start(), before any turn is spun.
  EXPECT_TRUE(showsSide("HomePageCheckUpdate"));
  spinTurns(10);
  EXPECT_EQ(nav()->routeCount(), 1);
  EXPECT_EQ(ApiConfig::baseUrl, QStringLiteral("http://127.0.0.1:9/api"));
  EXPECT_NE(findVisible(app.get(), QStringLiteral("HomePage")), nullptr);
  // With a token stored, no update has been offered in this run.
  EXPECT_FALSE(updateOfferedThisRun());
}

TEST_F(StartTest, ALoginSwitchesToTheHomeSideAndALogoutBack) {
  FakePosServer server;
  Json answer = DemoData::loginAnswer();
  answer["token"] = "tok-1";
  // The fake server answers the login with the demo answer carrying the token "tok-1".
  server.setAnswer(QStringLiteral("POST"), QStringLiteral("/v1/login"), FakeAnswer::json(answer));
  LocalStorage::setApiUrl(server.baseUrl());
  start();
  spinTurns(5);
  // Watches the login side so its deletion after the switch can be seen.
  QPointer<QWidget> loginSide = app->side();
  auto* login = qobject_cast<LoginPage*>(static_cast<CheckUpdateSide*>(app->side())->page());
  ASSERT_NE(login, nullptr);
  QTest::keyClicks(login->usernameField(), QStringLiteral("bep01"));
  QTest::keyClicks(login->passwordField(), QStringLiteral("1234"));
  click(login->loginButton());
  ASSERT_TRUE(spinUntil([&] { return showsSide("HomePageCheckUpdate"); }));
  EXPECT_TRUE(spinUntil([&] { return loginSide.isNull(); })) << "the old side is deleted";
  EXPECT_EQ(nav()->routeCount(), 1) << "no route was pushed for the switch";
  EXPECT_EQ(LocalStorage::getToken(), QStringLiteral("tok-1"));

  // A logout clears the token and asks again.
  LocalStorage::setToken(QString());
  // A logout is simulated by clearing the token and refreshing the login decision. The login side
  // is expected back without spinning.
  app->container().refresh(checkLoginProvider);
  EXPECT_TRUE(showsSide("LoginPageCheckUpdate"));
  spinTurns(10);
  EXPECT_EQ(nav()->routeCount(), 1) << "an address is stored: no configuration screen";
}

TEST_F(StartTest, TheLoginDecisionShowsNothingWhileItIsBeingMade) {
  // Holds the login decision until the test opens it.
  Gate decided;
  app = std::make_unique<MyApp>(std::make_unique<ProviderContainer>(
      QList<ProviderOverride>{checkLoginProvider.overrideWith([&decided](ProviderRef) -> QCoro::Task<bool> {
                                co_await decided.wait();
                                co_return true;
                              }),
                              fixedNetworkInfo(std::nullopt, std::nullopt)}));
  app->show();
  // While the decision is pending, there is neither a first screen nor a side.
  EXPECT_EQ(app->firstScreen(), MyApp::FirstScreen::empty);
  EXPECT_EQ(app->side(), nullptr);
  decided.open();
  ASSERT_TRUE(spinUntil([&] { return app->firstScreen() == MyApp::FirstScreen::home; }));
}

}  // namespace

namespace {

TEST_F(StartTest, TextsFollowTheWindowSize) {
  LocalStorage::setApiUrl(QStringLiteral("http://10.0.0.4/api"));
  start();
  spinTurns(5);
  auto* heading = app->findChild<QLabel*>(QStringLiteral("loginHeading"));
  ASSERT_NE(heading, nullptr);
  struct Case {
    QSize window;
    int pixels;
  };
  // The heading is 28 units: 28 pixels at 1280 x 720; the smaller ratio counts.
  for (const Case& c : {Case{{1920, 1080}, 42}, Case{{1920, 720}, 28}, Case{{640, 720}, 14}, Case{{1280, 720}, 28}}) {
    SCOPED_TRACE(c.window.width());
    app->resize(c.window);
    spinTurns();
    EXPECT_EQ(heading->font().pixelSize(), c.pixels);
  }
}

}  // namespace

namespace {

TEST_F(StartTest, SizesSetOnceAreSetAgainOncePerTurnOfAWindowDrag) {
  LocalStorage::setApiUrl(QStringLiteral("http://10.0.0.4/api"));
  start();
  spinTurns(3);
  auto* box = new QWidget(app.get());
  int applied = 0;
  // The follower runs once when registered, so applied is already 1 and the height is 40 at scale
  // 1.
  Responsive::follow(box, [&] {
    ++applied;
    box->setFixedHeight(Responsive::w(40));
  });
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(box->height(), 40);

  // Many sizes in one turn: the newest counts, and the follower runs once.
  for (int width : {1400, 1600, 1800, 1920}) app->resize(width, width * 9 / 16);
  EXPECT_EQ(applied, 1) << "nothing is laid out before the turn ends";
  spinTurns();
  EXPECT_EQ(applied, 2);
  EXPECT_EQ(box->height(), 60);

  // A size that keeps the scale runs nobody; a follower that is gone is not called.
  app->resize(2400, 1080);
  spinTurns();
  EXPECT_EQ(applied, 2);
  // After the box is deleted, a return to scale 1 must not call its follower.
  delete box;
  app->resize(1280, 720);
  spinTurns();
  EXPECT_EQ(applied, 2);
  EXPECT_DOUBLE_EQ(Responsive::scale(), 1.0);
}

}  // namespace
