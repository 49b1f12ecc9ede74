// The login state holder against the fake POS server, and the login screen's reactions to it.

#include "configs/api_config.h"
#include "configs/app_config.h"
#include "cores/services/push_messages.h"
#include "features/dialogs/app_dialogs.h"
#include "features/pages/config/config_page.h"
#include "features/pages/login/login_notifier.h"
#include "features/pages/login/login_page.h"
#include "features/widgets/filled_button.h"
#include "features/widgets/icon_button.h"
#include "support/await_task.h"
#include "support/demo_data.h"
#include "support/fake_pos_server.h"
#include "support/widget_fixture.h"

#include <QAccessible>

using namespace qzx;

using namespace widget_test;
using test_support::awaitTask;

namespace {

// Login endpoint path, used both to script the fake server's answer and to filter the requests it
// recorded.
const QString kLogin = QStringLiteral("/v1/login");

// Fixture shared by the state tests and the page tests: it points the app at the fake POS server
// and records every login event the notifier moves through.
class LoginTest : public WidgetTest {
 protected:
  // The stored API URL and ApiConfig are both set to the fake server before makeFrame builds the
  // frame, so the notifier's requests go to the server the tests script.
  void SetUp() override {
    WidgetTest::SetUp();
    LocalStorage::setApiUrl(server.baseUrl());
    ApiConfig::changeApi(server.baseUrl());
    makeFrame(overrides());
    // Only the new event is kept, so a login that is refused before any request leaves events as
    // {processing, error}.
    container().listen(loginProvider.select(&LoginState::event), &recorder,
                       [this](LoginEvent, LoginEvent next) { events << next; });
  }
  // Hook for subclasses: SetUp passes its result to makeFrame, so a replaced provider applies to
  // the whole frame. DeviceBoxTest uses it to put in its network stub.
  virtual QList<ProviderOverride> overrides() { return {}; }

  LoginNotifier& notifier() { return container().notifier(loginProvider); }
  const LoginState& state() { return notifier().state(); }
  // With a token, the demo answer carries that string under "token". With nullopt, the key is
  // erased outright rather than set empty, which exercises the "answer without a token" path.
  static Json answerWithToken(std::optional<QString> token) {
    Json answer = DemoData::loginAnswer();
    if (token) answer["token"] = token->toStdString(); else answer.erase("token");
    return answer;
  }

  FakePosServer server;
  QObject recorder;
  QList<LoginEvent> events;
};

// Three cases: no password, no account name, and neither.
TEST_F(LoginTest, EmptyFieldsEndInTheRequiredMessageWithoutARequest) {
  struct Case {
    QString username;
    QString password;
  };
  for (const Case& c : {Case{QStringLiteral("bep01"), QString()}, Case{QString(), QStringLiteral("123456")}, Case{}}) {
    SCOPED_TRACE(c.username.toStdString() + "/" + c.password.toStdString());
    // Cleared for each case, so each case checks only its own events.
    events.clear();
    notifier().changeUsername(c.username);
    notifier().changePassword(c.password);
    awaitTask(notifier().onLogin());
    // processing is reported even though the check fails before any request is made.
    EXPECT_EQ(events, (QList{LoginEvent::processing, LoginEvent::error}));
    EXPECT_EQ(state().errorMessage, QStringLiteral("Tài khoản và mật khẩu là bắt buộc"));
  }
  // Checked once after all three cases: none of them posted to the login endpoint.
  EXPECT_TRUE(server.requestsTo(QStringLiteral("POST"), kLogin).isEmpty());
}

TEST_F(LoginTest, ASuccessfulLoginStoresTheTokenAndTheAnswer) {
  struct Case {
    const char* name;
    std::optional<QString> token;
    QString stored;
  };
  const Case cases[] = {{"with a token", QStringLiteral("tok-123"), QStringLiteral("tok-123")},
                        {"without a token", std::nullopt, QString()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A stale token is stored first, so the "without a token" case shows it being overwritten with
    // an empty string rather than left as "old".
    LocalStorage::setToken(QStringLiteral("old"));
    server.setAnswer(QStringLiteral("POST"), kLogin, FakeAnswer::json(answerWithToken(c.token)));
    // Clearing the log makes the size-1 check below count only this case's request.
    server.clearRequests();
    events.clear();
    notifier().changeUsername(QStringLiteral("bep01"));
    notifier().changePassword(QStringLiteral("matkhau"));
    // Role 9 rather than the default 8, so the body's "role" shows the chosen role is sent.
    notifier().changeRoleLogin(9);
    awaitTask(notifier().onLogin());
    EXPECT_EQ(events, (QList{LoginEvent::processing, LoginEvent::success}));
    EXPECT_EQ(LocalStorage::getToken(), c.stored);
    ASSERT_TRUE(LocalStorage::getDataLogin().has_value());
    EXPECT_EQ(LocalStorage::getDataLogin()->restaurant->id, DemoData::kRestaurantId);
    const auto requests = server.requestsTo(QStringLiteral("POST"), kLogin);
    ASSERT_EQ(requests.size(), 1);
    const Json body = requests[0].json();
    // The account name travels under the "email" key.
    EXPECT_EQ(body["email"], "bep01");
    EXPECT_EQ(body["password"], "matkhau");
    EXPECT_EQ(body["role"], 9);
  }
}

TEST_F(LoginTest, AFailedLoginShowsTheServersMessageAndKeepsWhatWasTyped) {
  struct Case {
    FakeAnswer answer;
    QString message;
  };
  // A 401 with an empty object gives the fixed message "Lỗi xác thực". A 200 whose body is not
  // JSON gives some message whose text is not pinned, so only its being non-empty is checked.
  const Case cases[] = {
      {FakeAnswer::json(Json::object(), 401), QStringLiteral("Lỗi xác thực")},
      {FakeAnswer::raw("not json", 200, QByteArrayLiteral("application/json")), QString()},
  };
  // Emptied once before the loop; each case then checks that nothing was stored.
  LocalStorage::setToken(QString());
  for (const Case& c : cases) {
    server.setAnswer(QStringLiteral("POST"), kLogin, c.answer);
    events.clear();
    notifier().changeUsername(QStringLiteral("bep01"));
    notifier().changePassword(QStringLiteral("sai"));
    awaitTask(notifier().onLogin());
    EXPECT_EQ(events, (QList{LoginEvent::processing, LoginEvent::error}));
    if (!c.message.isEmpty()) {
      EXPECT_EQ(state().errorMessage, c.message);
    }
    EXPECT_FALSE(state().errorMessage.isEmpty());
    EXPECT_EQ(state().username, QStringLiteral("bep01"));
    EXPECT_EQ(state().password, QStringLiteral("sai"));
    EXPECT_TRUE(LocalStorage::getToken().isEmpty()) << "nothing stored";
  }
}

// Equality covers roleLogin as well as the text fields. toString names every field as "field: "
// and shows the account name, but never the password text.
TEST(LoginStateRecord, EqualityOverItsFiveFieldsAndAMaskedPassword) {
  LoginState a;
  a.username = QStringLiteral("bep01");
  a.password = QStringLiteral("s3cr3t-pass");
  LoginState b = a;
  EXPECT_EQ(a, b);
  b.roleLogin = 9;
  EXPECT_FALSE(a == b);
  const QString text = a.toString();
  EXPECT_FALSE(text.contains(QStringLiteral("s3cr3t-pass")));
  for (const char* field : {"event", "username", "password", "errorMessage", "roleLogin"}) {
    EXPECT_TRUE(text.contains(QString::fromLatin1(field) + QStringLiteral(": "))) << field;
  }
  EXPECT_TRUE(text.contains(QStringLiteral("bep01")));
  // Defaults: role 8 and event normal.
  EXPECT_EQ(LoginState{}.roleLogin, 8);
  EXPECT_EQ(LoginState{}.event, LoginEvent::normal);
}

// Page fixture: each route change appends the object name of the navigator's top content to
// routes, or an empty string when there is none.
class LoginPageTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    QObject::connect(navigator(), &Navigator::routesChanged, &recorder, [this] {
      QWidget* top = navigator()->topContent();
      routes << (top ? top->objectName() : QString());
    });
    openPage();
  }
  // Builds a fresh LoginPage as root and spins the event loop. Clearing routes afterwards keeps
  // the opening itself out of the record. It is called again to rebuild the screen, as after a
  // logout.
  void openPage() {
    page = new LoginPage(container());
    navigator()->setRootPage(page);
    spinTurns();
    routes.clear();
  }
  // Clears the field and then sends real key clicks, so the text goes through the page's edit
  // handlers into the state rather than being set directly.
  void type(QLineEdit* field, const QString& text) {
    field->clear();
    QTest::keyClicks(field, text);
  }

  LoginPage* page = nullptr;
  QStringList routes;
};

TEST_F(LoginPageTest, EveryControlHasANameForAccessibilityClients) {
  // Waits for the device box to fill, so controls built after the first frame are included in the
  // name check.
  ASSERT_TRUE(spinUntil([&] { return !page->devices()->shownTexts().isEmpty(); }));
  EXPECT_EQ(unnamedControls(page), QStringList());
  QAccessibleInterface* settings = QAccessible::queryAccessibleInterface(page->settingsButton());
  EXPECT_EQ(settings->text(QAccessible::Name), QStringLiteral("Cấu hình máy chủ"));
}

TEST_F(LoginPageTest, EmptyFieldsOpenAndCloseTheOverlayThenShowTheMessage) {
  click(page->loginButton());
  // Three route changes: the processing overlay opens, it closes back to LoginPage, and the
  // message dialog opens.
  ASSERT_TRUE(spinUntil([&] { return routes.size() >= 3; }));
  EXPECT_EQ(routes, (QStringList{QStringLiteral("ProcessingWidget"), QStringLiteral("LoginPage"),
                                 QStringLiteral("MessageDialog")}));
  auto* dialog = qobject_cast<DialogCard*>(navigator()->topContent());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->title(), QStringLiteral("Thông báo"));
  EXPECT_TRUE(visibleTexts(dialog).contains(QStringLiteral("Tài khoản và mật khẩu là bắt buộc")));
  EXPECT_NE(buttonWithText(dialog, QStringLiteral("Xác nhận")), nullptr);
  saveScreenshot(&frame(), QStringLiteral("login_required_message"));
}

TEST_F(LoginPageTest, TheAccountNameReachesTheServerWithoutBlanksWhileTheFieldKeepsThem) {
  server.setAnswer(QStringLiteral("POST"), kLogin, FakeAnswer::json(answerWithToken(std::nullopt)));
  type(page->usernameField(), QStringLiteral("  bep01  "));
  type(page->passwordField(), QStringLiteral(" 1234 "));
  EXPECT_EQ(page->usernameField()->text(), QStringLiteral("  bep01  "));
  // The state holds trimmed copies while the field keeps the typed blanks: "  bep01  " becomes
  // "bep01" and " 1234 " becomes "1234".
  EXPECT_EQ(state().username, QStringLiteral("bep01"));
  EXPECT_EQ(state().password, QStringLiteral("1234"));
  click(page->loginButton());
  ASSERT_TRUE(spinUntil([&] { return events.contains(LoginEvent::success); }));
  // Extra turns after success let any navigation queued behind the event settle before the routes
  // are checked.
  spinTurns();
  const auto requests = server.requestsTo(QStringLiteral("POST"), kLogin);
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0].json()["email"], "bep01");
  // An answer without a token: the overlay closes and the login screen stays, with no message.
  EXPECT_EQ(navigator()->routeCount(), 1);
  EXPECT_EQ(navigator()->rootPage(), page);
  // Only the overlay opening and closing were recorded, with no message dialog.
  EXPECT_EQ(routes, (QStringList{QStringLiteral("ProcessingWidget"), page->objectName()}));
}

TEST_F(LoginPageTest, AWrongPasswordShowsTheServersMessageAndTheFieldsStay) {
  server.setAnswer(QStringLiteral("POST"), kLogin, FakeAnswer::json(Json::object(), 401));
  type(page->usernameField(), QStringLiteral("bep01"));
  type(page->passwordField(), QStringLiteral("sai"));
  click(page->loginButton());
  ASSERT_TRUE(spinUntil([&] { return qobject_cast<DialogCard*>(navigator()->topContent()) != nullptr; }));
  EXPECT_TRUE(visibleTexts(navigator()->topContent()).contains(QStringLiteral("Lỗi xác thực")));
  // Two routes are the root page plus the message dialog.
  EXPECT_EQ(navigator()->routeCount(), 2) << "the overlay is gone, the message is up";
  click(buttonWithText(navigator()->topContent(), QStringLiteral("Xác nhận")));
  spinTurns();
  EXPECT_EQ(page->usernameField()->text(), QStringLiteral("bep01"));
  EXPECT_EQ(page->passwordField()->text(), QStringLiteral("sai"));
}

// Return in the account field moves focus on. Return in the password field emits no login event,
// and the field stays masked.
TEST_F(LoginPageTest, TheEnterKeyInThePasswordFieldDoesNotLogIn) {
  type(page->usernameField(), QStringLiteral("bep01"));
  QTest::keyClick(page->usernameField(), Qt::Key_Return);
  EXPECT_TRUE(page->passwordField()->hasFocus()) << "the account field's action key moves on";
  type(page->passwordField(), QStringLiteral("1234"));
  QTest::keyClick(page->passwordField(), Qt::Key_Return);
  spinTurns();
  EXPECT_TRUE(events.isEmpty());
  EXPECT_EQ(page->passwordField()->echoMode(), QLineEdit::Password);
}

TEST_F(LoginPageTest, TheRoleTilesFollowTheStateAndSurviveANewScreen) {
  // Tile 8 starts selected, matching the state's default role.
  EXPECT_TRUE(page->roles()->tile(8)->isSelected());
  EXPECT_FALSE(page->roles()->tile(9)->isSelected());
  click(page->roles()->tile(9));
  EXPECT_EQ(state().roleLogin, 9);
  EXPECT_TRUE(page->roles()->tile(9)->isSelected());
  EXPECT_FALSE(page->roles()->tile(8)->isSelected());
  type(page->usernameField(), QStringLiteral("bep01"));

  openPage();  // as after a logout
  // The rebuilt page takes its role from the state, but its fields start empty while the state
  // keeps the old name.
  EXPECT_TRUE(page->roles()->tile(9)->isSelected());
  EXPECT_TRUE(page->usernameField()->text().isEmpty());
  EXPECT_TRUE(page->passwordField()->text().isEmpty());
  EXPECT_EQ(state().username, QStringLiteral("bep01")) << "the state keeps the last typed name";
}

// The error event is set while no login screen exists. A page built afterwards shows no dialog for
// it, and the later change to normal opens nothing either, so routeCount stays 1.
TEST_F(LoginPageTest, AnEventAlreadyCurrentWhenTheScreenIsBuiltCausesNothing) {
  navigator()->setRootPage(new QWidget);
  spinTurns();  // no login screen now
  notifier().changeEvent(LoginEvent::error);
  openPage();
  spinTurns();
  EXPECT_EQ(navigator()->routeCount(), 1);
  notifier().changeEvent(LoginEvent::normal);
  spinTurns();
  EXPECT_EQ(navigator()->routeCount(), 1);
}

TEST_F(LoginPageTest, AfterItsFirstFrameItHearsThePushMessagesWhichNeverArriveAndChangeNothing) {
  EXPECT_FALSE(PushMessages::instance().isStarted());
  // The push service is not started, but the page subscribes once its first frame has run.
  ASSERT_TRUE(spinUntil([] { return PushMessages::instance().subscriberCount() == 1; }));
  const QStringList before = visibleTexts(page);
  emit PushMessages::instance().messageReceived(PushMessage{QStringLiteral("m1"), QStringLiteral("Cập nhật"), {}, {}});
  spinTurns();
  EXPECT_EQ(visibleTexts(page), before);
  EXPECT_EQ(navigator()->routeCount(), 1);
  navigator()->setRootPage(new QWidget);
  spinTurns();
  // Replacing the root page drops the subscriber count back to zero.
  EXPECT_EQ(PushMessages::instance().subscriberCount(), 0) << "the subscription ends with the screen";
}

// The configuration screen opens on top of the same page. Its back button returns to that page
// instance with the typed name intact.
TEST_F(LoginPageTest, TheSettingsButtonOpensTheConfigurationScreenAndReturnsUnchanged) {
  type(page->usernameField(), QStringLiteral("bep01"));
  click(page->settingsButton());
  auto* config = qobject_cast<ConfigPage*>(navigator()->topContent());
  ASSERT_NE(config, nullptr);
  click(config->findChild<QWidget*>(QStringLiteral("backButton")));
  spinTurns();
  EXPECT_EQ(navigator()->routeCount(), 1);
  EXPECT_EQ(navigator()->rootPage(), page);
  EXPECT_EQ(page->usernameField()->text(), QStringLiteral("bep01"));
}

TEST_F(LoginPageTest, ItShowsTheBannerTheDeviceBoxAndTheVersion) {
  // The device box is filled asynchronously; three texts means all of its entries have arrived.
  ASSERT_TRUE(spinUntil([&] { return page->devices()->shownTexts().size() == 3; }));
  const QStringList texts = visibleTexts(page);
  for (const QString& expected : {QStringLiteral("Kestrow QZX"), QStringLiteral("Hệ thống kiểm soát món cho Kestorw Pos"),
                                  QStringLiteral("Đăng nhập"), QStringLiteral("Release V1.3.8")}) {
    EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
  }
  EXPECT_EQ(page->devices()->shownTexts(),
            (QStringList{QStringLiteral("null"), QStringLiteral("192.168.1.57"), QStringLiteral("Bep-Wifi")}));
  EXPECT_EQ(page->usernameField()->placeholderText(), QStringLiteral("Tài khoản"));
  EXPECT_EQ(page->passwordField()->placeholderText(), QStringLiteral("Mật khẩu"));
  auto* banner = page->findChild<QLabel*>(QStringLiteral("bannerImage"));
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(spinUntil([&] { return !banner->pixmap().isNull(); })) << "the banner picture arrives after the first frame";
  // Every visible, non-wrapping label with text must be at least as wide as its size hint, meaning
  // none is clipped.
  for (QLabel* label : page->findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().isEmpty() || label->wordWrap()) continue;
    EXPECT_GE(label->width(), label->sizeHint().width()) << "clipped: " << label->text().toStdString();
  }
  saveScreenshot(&frame(), QStringLiteral("login_screen"));
}

// A network query that counts its calls and answers from a script.
class CountingNetworkInfo : public NetworkInfo {
 public:
  int calls = 0;
  bool fail = false;
  std::optional<QString> name;
  QCoro::Task<std::optional<QString>> wifiAddress() override {
    ++calls;
    if (fail) throw std::runtime_error("no network");
    co_return QStringLiteral("10.0.0.%1").arg(calls);
  }
  // name defaults to nullopt, which the box shows as "Không xác định".
  QCoro::Task<std::optional<QString>> wifiName() override { co_return name; }
};

class DeviceBoxTest : public LoginPageTest {
 protected:
  // The member is initialised before SetUp runs, so overrides() can inject it into the frame. The
  // test keeps the pointer to change fail afterwards.
  std::shared_ptr<CountingNetworkInfo> network = std::make_shared<CountingNetworkInfo>();
  QList<ProviderOverride> overrides() override { return {networkInfoProvider.overrideWithValue(network)}; }
};

TEST_F(DeviceBoxTest, NoNetworkNameReadsUnknownAndThePhoneButtonReadsAgain) {
  ASSERT_TRUE(spinUntil([&] { return page->devices()->shownTexts().size() == 3; }));
  EXPECT_EQ(page->devices()->shownTexts()[1], QStringLiteral("10.0.0.1"));
  EXPECT_EQ(page->devices()->shownTexts()[2], QStringLiteral("Không xác định"));
  click(page->devices()->findChild<QWidget*>(QStringLiteral("deviceRefreshButton")));
  ASSERT_TRUE(spinUntil([&] { return page->devices()->shownTexts().value(1) == QStringLiteral("10.0.0.2"); }));
  // Two calls: one when the box first loads and one from the refresh button.
  EXPECT_EQ(network->calls, 2);
}

TEST_F(DeviceBoxTest, AFailedQueryShowsTheRedIconAndTheScreenStillWorks) {
  network->fail = true;
  // With fail set, refreshing the device provider makes the next query throw.
  container().refresh(deviceProvider);
  ASSERT_TRUE(spinUntil([&] { return findVisible(page->devices(), QStringLiteral("deviceError")) != nullptr; }));
  EXPECT_TRUE(page->devices()->shownTexts().isEmpty());
  // The fields are empty, so the login still ends in the required-fields error even though the
  // device query failed.
  click(page->loginButton());
  EXPECT_TRUE(spinUntil([&] { return events.contains(LoginEvent::error); }));
}

}  // namespace
