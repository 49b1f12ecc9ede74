// The home shell: its start after the first frame, the drawer's lines by kitchen mode and what
// each does, logout, the profile header, the real-time badge, the main printer chooser, the
// notices and the 5-second tick.

#include "shell_fixture.h"

#include "features/navigation/notices.h"
#include "features/pages/help/help_page.h"
#include "features/pages/home/chose_printer_bill_widget.h"
#include "features/pages/home/realtime_status_widget.h"
#include "features/widgets/app_bar_widget.h"
#include "features/widgets/filled_button.h"
#include "support/redis_fixture.h"
#include "support/screen_reader.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>

using namespace qzx;

using namespace shell_test;

namespace {

// Prefix of the app bar title; each page's expected title is this, " - " and the line's label.
const QString kTitle = QStringLiteral("Kestrow QZX");
// The Redis channel the shell subscribes to; counting its subscribers tells whether a shell's
// real-time link is up or has been dropped.
const QByteArray kChannel = QByteArrayLiteral("item-channel");

// Spells a page index through its codec, used only to make failure messages readable.
QString pageName(PageIndexHome page) { return rec::Codec<PageIndexHome>::text(page); }

TEST_F(ShellTest, StartsAfterItsFirstFrameOnThePageTheStationBeginsWith) {
  struct Case {
    const char* what;
    bool qzxStatus;
    bool manager;
    PageIndexHome first;
    QString body;
  };
  const Case cases[] = {
      {"a cook where dishes are pushed", false, false, PageIndexHome::cooking, QStringLiteral("CookingPage")},
      {"a kitchen manager", false, true, PageIndexHome::dashboard, QStringLiteral("DashboardPage")},
      {"a restaurant printing kitchen tickets", true, false, PageIndexHome::dashboard, QStringLiteral("DashboardPage")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellSetup setup;
    setup.qzxStatus = c.qzxStatus;
    setup.manager = c.manager;
    LocalStorage::setDataLogin(LoginResponse::fromJson(login(setup)));
    // Each row builds its own store login, frame and container, since the page the station starts
    // on depends on the stored login.
    makeFrame({orderTimeRepositoryProvider.overrideWithValue(orders)});
    auto* page = new HomePage(container());
    // Built but not drawn yet: the overview stands, nothing is started.
    EXPECT_FALSE(page->isStarted());
    // Before the first frame every station shows the overview, even a cook who will land on the
    // kitchen page, and currentTime is still unset.
    EXPECT_EQ(pageShown(page->body()), QStringLiteral("DashboardPage"));
    EXPECT_EQ(holder().state().currentTime, std::nullopt);
    // Becoming the root page is what gets it drawn; the start runs only after that.
    navigator()->setRootPage(page);
    ASSERT_TRUE(spinUntil([&] { return page->isStarted(); }));
    // Only a non-manager at a restaurant with qzxStatus off starts on the kitchen page; a manager
    // or a kitchen-ticket restaurant starts on the overview.
    EXPECT_EQ(holder().state().pageIndex, c.first) << pageName(holder().state().pageIndex).toStdString();
    EXPECT_EQ(pageShown(page->body()), c.body);
    EXPECT_NE(holder().state().currentTime, std::nullopt) << "init ran";
    EXPECT_TRUE(spinUntil([&] { return !server.requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/printer-main")).isEmpty(); }))
        << "the main printers are loaded at the start";
    // Teardown order per row: page, frame, a few turns so deferred deletions run, then the
    // container, so the next row gets a fresh holder; clearing requests keeps its printer check to
    // its own load.
    delete page;
    frame_.reset();
    spinTurns(3);
    container_.reset();
    server.clearRequests();
  }
}

// With qzxStatus on only the kitchen line is hidden; the other six keep their order.
TEST_F(ShellTest, TheDrawerOffersTheKitchenPageOnlyWhereDishesArePushedToTheCooks) {
  struct Case {
    bool qzxStatus;
    QStringList lines;
  };
  const Case cases[] = {
      {false,
       {QStringLiteral("Quản lý chung"), QStringLiteral("Bếp"), QStringLiteral("Trả đồ"),
        QStringLiteral("Quản lý món bán"), QStringLiteral("Trợ giúp"), QStringLiteral("Cài đặt"),
        QStringLiteral("Đăng xuất")}},
      {true,
       {QStringLiteral("Quản lý chung"), QStringLiteral("Trả đồ"), QStringLiteral("Quản lý món bán"),
        QStringLiteral("Trợ giúp"), QStringLiteral("Cài đặt"), QStringLiteral("Đăng xuất")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qzxStatus);
    ShellSetup setup;
    setup.qzxStatus = c.qzxStatus;
    openShell(setup);
    openDrawer();
    EXPECT_EQ(visibleLines(), c.lines);
    EXPECT_TRUE(visibleTexts(shell->drawer()).contains(QStringLiteral("Kestrow QZX - v1.3.8")));
    // An empty list means every control of the shell and its drawer has an accessible name.
    EXPECT_EQ(unnamedControls(shell), QStringList()) << "every control of the shell and its drawer is named";
    saveScreenshot(&frame(), c.qzxStatus ? QStringLiteral("shell_drawer_open_kitchen_tickets")
                                         : QStringLiteral("shell_drawer_open"));
    // Same per-row teardown as above, so the next openShell builds a new frame and container.
    delete shell.data();
    frame_.reset();
    spinTurns(3);
    container_.reset();
  }
}

// One shell serves every row; each row reopens the drawer since a page line closes it. Bar
// colours: return green, kitchen orange, overview and dish control share one green.
TEST_F(ShellTest, EachPageLineShowsItsPageWithItsTitleAndColourAndClosesTheDrawer) {
  openShell();
  struct Case {
    QString line;
    PageIndexHome page;
    QString title;
    QRgb bar;
    QString body;
  };
  const Case cases[] = {
      {QStringLiteral("Trả đồ"), PageIndexHome::finish, kTitle + QStringLiteral(" - Trả đồ"), 0xFF4CAF50,
       QStringLiteral("FinishPage")},
      {QStringLiteral("Quản lý chung"), PageIndexHome::dashboard, kTitle + QStringLiteral(" - Quản lý chung"),
       0xFF04683F, QStringLiteral("DashboardPage")},
      {QStringLiteral("Quản lý món bán"), PageIndexHome::dishControl, kTitle + QStringLiteral(" - Quản lý món bán"),
       0xFF04683F, QStringLiteral("DishControlPage")},
      {QStringLiteral("Bếp"), PageIndexHome::cooking, kTitle + QStringLiteral(" - Bếp"), 0xFFF57C00,
       QStringLiteral("CookingPage")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    openDrawer();
    click(line(c.line));
    EXPECT_FALSE(shell->isDrawerOpen());
    EXPECT_EQ(home().pageIndex, c.page);
    EXPECT_EQ(shell->appBar()->title(), c.title);
    EXPECT_EQ(shell->appBar()->background(), QColor::fromRgba(c.bar));
    EXPECT_EQ(pageNow(), c.body);
    QStringList current;
    // Exactly one page line should be marked current, the one just clicked.
    for (auto* l : shell->drawer()->pageLines())
      if (l->isCurrent()) current << l->text();
    EXPECT_EQ(current, QStringList{c.line});
    // The main printer chooser belongs to the return page's bar.
    EXPECT_EQ(shell->printerChooser()->isVisible(), c.page == PageIndexHome::finish);
    saveScreenshot(&frame(), QStringLiteral("shell_page_") + c.body);
  }
}

TEST_F(ShellTest, EachPageLineReloadsTheDataSetOfItsPage) {
  openShell();
  // Both sets alive, so that only the line's own reload loads anything.
  QObject keeper;
  // Each watch lives as long as keeper, holding both order data sets open for the whole test with
  // a listener that does nothing.
  container().watch(orderTimeForDashboardAndFinishProvider, &keeper, [](const auto&) {});
  container().watch(orderTimeForCookingProvider, &keeper, [](const auto&) {});
  spinTurns();
  struct Case {
    QString line;
    int overview;
    int cooking;
  };
  // Counts are deltas per click; CountingOrders counts a load with status 6 in its list as cooking
  // and any other as overview. Return and overview reload the overview set, the kitchen page the
  // cooking set, dish control neither.
  const Case cases[] = {
      {QStringLiteral("Trả đồ"), 1, 0},
      {QStringLiteral("Quản lý món bán"), 0, 0},
      {QStringLiteral("Bếp"), 0, 1},
      {QStringLiteral("Quản lý chung"), 1, 0},
      {QStringLiteral("Quản lý chung"), 1, 0},  // also when it is the page shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    const int overviewBefore = orders->overview;
    const int cookingBefore = orders->cooking;
    openDrawer();
    click(line(c.line));
    spinTurns();
    EXPECT_EQ(orders->overview - overviewBefore, c.overview);
    EXPECT_EQ(orders->cooking - cookingBefore, c.cooking);
  }
}

TEST_F(ShellTest, LogoutAsksFirstAndOnlyAConfirmationLogsOut) {
  openShell();
  QList<bool> loggedIn;
  QObject watcher;
  // Records every data value of the login check, so the test can read the latest state; it must
  // start as logged in.
  container().watch(checkLoginProvider, &watcher, [&](const AsyncValue<bool>& v) {
    if (v.state() == AsyncState::Data) loggedIn << *v.valueOrNone();
  });
  ASSERT_TRUE(spinUntil([&] { return !loggedIn.isEmpty(); }));
  ASSERT_EQ(loggedIn.last(), true);

  openDrawer();
  click(line(QStringLiteral("Đăng xuất")));
  ASSERT_TRUE(spinUntil([&] { return buttonWithText(topRoute(), QStringLiteral("Huỷ")) != nullptr; }));
  EXPECT_TRUE(visibleTexts(topRoute()).contains(QStringLiteral("Bạn muốn đăng xuất khỏi tài khoản này?")));
  saveScreenshot(&frame(), QStringLiteral("shell_logout_question"));
  // Cancelling closes the question and leaves one route, the token untouched, the drawer open and
  // the user logged in.
  click(buttonWithText(topRoute(), QStringLiteral("Huỷ")));
  spinTurns(10);
  EXPECT_EQ(navigator()->routeCount(), 1);
  EXPECT_EQ(LocalStorage::getToken(), QStringLiteral("token-shell"));
  EXPECT_TRUE(shell->isDrawerOpen()) << "the drawer stays open after a cancelled logout";
  EXPECT_EQ(loggedIn.last(), true);

  // The drawer is still open, so the line is clickable without reopening it; confirming empties
  // the token and the login check turns false.
  click(line(QStringLiteral("Đăng xuất")));
  ASSERT_TRUE(spinUntil([&] { return buttonWithText(topRoute(), QStringLiteral("Đồng ý")) != nullptr; }));
  click(buttonWithText(topRoute(), QStringLiteral("Đồng ý")));
  ASSERT_TRUE(spinUntil([&] { return loggedIn.last() == false; }));
  EXPECT_EQ(LocalStorage::getToken(), QString());
}

TEST_F(ShellTest, HelpAndSettingsOpenTheirScreensOverTheShell) {
  openShell();
  const std::pair<QString, QString> cases[] = {{QStringLiteral("Trợ giúp"), QStringLiteral("HelpPage")},
                                               {QStringLiteral("Cài đặt"), QStringLiteral("SettingsPage")}};
  // Each screen is pushed as a second route, named after its class, titled with the line's label,
  // and its back button pops back to one route.
  for (const auto& [label, screen] : cases) {
    SCOPED_TRACE(label.toStdString());
    openDrawer();
    click(line(label));
    ASSERT_TRUE(spinUntil([&] { return navigator()->routeCount() == 2; }));
    QWidget* opened = topRoute();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->objectName(), screen);
    EXPECT_EQ(opened->findChild<AppBarWidget*>()->title(), label);
    click(opened->findChild<QWidget*>(QStringLiteral("backButton")));
    ASSERT_TRUE(spinUntil([&] { return navigator()->routeCount() == 1; }));
  }
  // The help screen shows every section the drawer asks for.
  openDrawer();
  click(line(QStringLiteral("Trợ giúp")));
  ASSERT_TRUE(spinUntil([&] { return navigator()->routeCount() == 2; }));
  auto* help = qobject_cast<HelpPage*>(topRoute());
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->sectionNames(),
            (QStringList{QStringLiteral("CommonHelpWidget"), QStringLiteral("DashboardHelpWidget"),
                         QStringLiteral("CookingHelpWidget"), QStringLiteral("FinishHelpWidget")}));
}

// Fallbacks the rows expect: missing name gives "Kestrow User", a missing or null e-mail gives the
// support address, and without a restaurant its name and address are empty.
TEST_F(ShellTest, TheProfileShowsTheStoredUserAndRestaurantWithFallbacks) {
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
    QStringList texts;  // name, e-mail, restaurant, address
  };
  const Case cases[] = {
      {"everything stored", [](Json&) {},
       {QStringLiteral("Nguyễn Văn Minh"), QStringLiteral("bep@senvang.vn"), QStringLiteral("Nhà hàng Sen Vàng"),
        QStringLiteral("12 Lý Thường Kiệt, Hoàn Kiếm, Hà Nội")}},
      {"no name, no e-mail",
       [](Json& j) {
         j["data"].erase("name");
         // A null e-mail is expected to fall back just like the erased name.
         j["data"]["email"] = nullptr;
       },
       {QStringLiteral("Kestrow User"), QString::fromLatin1(ProfileWidget::kSupportEmail),
        QStringLiteral("Nhà hàng Sen Vàng"), QStringLiteral("12 Lý Thường Kiệt, Hoàn Kiếm, Hà Nội")}},
      {"no user, no restaurant",
       [](Json& j) {
         j.erase("data");
         j.erase("restaurant");
       },
       {QStringLiteral("Kestrow User"), QString::fromLatin1(ProfileWidget::kSupportEmail), QString(), QString()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json data = login({});
    c.change(data);
    openShell({}, data);
    openDrawer();
    ProfileWidget* profile = shell->drawer()->profile();
    ASSERT_EQ(profile->shows(), ProfileWidget::Shows::data);
    QStringList texts;
    for (const char* name : {"profileName", "profileEmail", "restaurantName", "restaurantAddress"})
      texts << profile->findChild<QLabel*>(QString::fromLatin1(name))->text();
    EXPECT_EQ(texts, c.texts);
    // The demo login carries no picture address, so the product word stands in its place.
    EXPECT_EQ(profile->picture()->shows(), ProfilePictureWidget::Shows::productWord) << "no picture address";
    delete shell.data();
    frame_.reset();
    spinTurns(3);
    container_.reset();
  }
}

// Encodes a 64×64 solid image as PNG bytes in memory, giving the fake server a real picture body.
QByteArray pngOf(QColor colour) {
  QImage image(64, 64, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

TEST_F(ShellTest, TheProfilePictureIsFetchedOnceThenShownFromTheCache) {
  FakeAnswer picture = FakeAnswer::raw(pngOf(QColor(0xE9, 0x1E, 0x63)), 200, QByteArrayLiteral("image/png"));
  // A one-day max-age makes the answer cacheable, which is what lets the second header below show
  // it without a second request.
  picture.headers << qMakePair(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("max-age=86400"));
  server.setAnswer(QStringLiteral("GET"), QStringLiteral("/avatar.png"), picture);
  server.setAnswer(QStringLiteral("GET"), QStringLiteral("/gone.png"), FakeAnswer::json(Json::object(), 404));
  server.setAnswer(QStringLiteral("GET"), QStringLiteral("/text.png"),
                   FakeAnswer::raw(QByteArrayLiteral("not a picture"), 200, QByteArrayLiteral("image/png")));
  Json data = login({});
  data["data"]["image"] = (server.baseUrl() + QStringLiteral("/avatar.png")).toStdString();
  openShell({}, data);
  openDrawer();
  ProfilePictureWidget* first = shell->drawer()->profile()->picture();
  ASSERT_TRUE(spinUntil([&] { return first->shows() == ProfilePictureWidget::Shows::picture; }));
  saveScreenshot(&frame(), QStringLiteral("shell_drawer_with_picture"));
  EXPECT_EQ(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/avatar.png")).size(), 1);

  // Another header later: the same picture without a new request.
  ProfileWidget again(container());
  ASSERT_TRUE(spinUntil([&] { return again.picture() && again.picture()->shows() == ProfilePictureWidget::Shows::picture; }));
  EXPECT_EQ(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/avatar.png")).size(), 1);

  // Addresses that give no picture show the product word.
  const std::pair<QString, QString> failing[] = {
      {QStringLiteral("an answer 404"), server.baseUrl() + QStringLiteral("/gone.png")},
      {QStringLiteral("a body that is no picture"), server.baseUrl() + QStringLiteral("/text.png")},
      {QStringLiteral("a local file"), QStringLiteral("file:///etc/hostname")},
      {QStringLiteral("a server that is down"), QStringLiteral("http://127.0.0.1:9/a.png")},
  };
  for (const auto& [what, address] : failing) {
    SCOPED_TRACE(what.toStdString());
    ProfilePictureWidget widget(address);
    EXPECT_TRUE(spinUntil([&] { return widget.shows() == ProfilePictureWidget::Shows::productWord; }));
  }
}

TEST_F(ShellTest, AnUnreadableLoginRecordOffersARetry) {
  // The raw stored login is not JSON; passing false below keeps openShell from overwriting it, so
  // the profile reaches its error state.
  reopenStore(Json{{"qzx.api_url_config", server.baseUrl().toStdString()},
                   {"qzx.token", "token-shell"},
                   {"qzx.data_login", "{not json"}});
  openShell({}, std::nullopt, false);
  openDrawer();
  ProfileWidget* profile = shell->drawer()->profile();
  ASSERT_EQ(profile->shows(), ProfileWidget::Shows::error);
  EXPECT_TRUE(visibleTexts(profile).contains(QStringLiteral("Có lỗi xảy ra, vui lòng thử lại")));
  // Valid data is stored before the retry so the retry has something readable.
  LocalStorage::setDataLogin(LoginResponse::fromJson(login({})));
  click(profile->findChild<QWidget*>(QStringLiteral("profileRetry")));
  ASSERT_TRUE(spinUntil([&] { return profile->shows() == ProfileWidget::Shows::data; }));
  EXPECT_TRUE(visibleTexts(profile).contains(QStringLiteral("Nguyễn Văn Minh")));
}

// A peer on the Redis port that accepts and then either says nothing or hangs up at once.
class FakeRedisPeer : public QObject {
 public:
  // Port 0 lets the system pick a free port. Each accepted connection is counted; with hangUp the
  // peer closes it at once, otherwise it holds it open and never replies.
  explicit FakeRedisPeer(bool hangUp) {
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    connect(&server, &QTcpServer::newConnection, this, [this, hangUp] {
      // Draining in a loop takes every connection queued by one signal.
      while (QTcpSocket* socket = server.nextPendingConnection()) {
        ++connections;
        if (hangUp) socket->disconnectFromHost();
      }
    });
  }
  QTcpServer server;
  int connections = 0;
};

// Three channel states: a silent peer leaves the first attempt open with no reconnect pending, so
// a tap starts a second attempt; a peer that hangs up leaves a reconnect pending for the default
// 30-second delay, so a tap adds none; a real server connects and disables the badge.
TEST_F(ShellTest, TheRealtimeBadgeShowsTheChannelAndATapRetriesOnlyWhenNoReconnectIsPending) {
  RedisFixture redis;
  redis.start();
  FakeRedisPeer silent(false);
  FakeRedisPeer hangsUp(true);
  struct Case {
    const char* what;
    quint16 port;
    std::function<int()> attempts;
    bool connected;
    bool attemptOnTap;
  };
  const Case cases[] = {
      {"first attempt still under way", silent.server.serverPort(), [&] { return silent.connections; }, false, true},
      {"a reconnect pending", hangsUp.server.serverPort(), [&] { return hangsUp.connections; }, false, false},
      {"channel up", redis.port(), [&] { return int(redis.subscriberCount(kChannel)); }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellSetup setup;
    setup.redisPort = c.port;
    openShell(setup);
    auto* badge = shell->appBar()->findChild<RealTimeStatusWidget*>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->toolTip(), QStringLiteral("Nhấn để thử kết nối lại"));
    // Attempts are connections on a peer, or subscribers to the channel on the real server; the
    // first must be seen before the badge is judged.
    ASSERT_TRUE(spinUntil([&] { return c.attempts() == 1; }));
    if (c.connected) {
      ASSERT_TRUE(spinUntil([&] { return home().realtimeStatus; }));
    } else if (!c.attemptOnTap) {
      ASSERT_TRUE(spinUntil([&] { return home().reconnectRedis; }));
    }
    spinTurns(5);
    EXPECT_EQ(badge->showsConnected(), c.connected);
    // The badge takes taps only while the channel is down.
    EXPECT_EQ(badge->isEnabled(), !c.connected);
    // A screen reader hears the state that the icon shows.
    const auto spoken = elementOf(readAloud(shell->appBar()), badge);
    ASSERT_TRUE(spoken.has_value()) << "the reader does not reach the badge";
    // The reader says the tooltip, then the state the icon shows.
    EXPECT_EQ(spoken->says().toStdString(),
              c.connected ? "Nhấn để thử kết nối lại, Đã kết nối" : "Nhấn để thử kết nối lại, Mất kết nối");
    if (c.connected) saveScreenshot(shell->appBar(), QStringLiteral("shell_bar_connected"));
    else if (c.attemptOnTap) saveScreenshot(shell->appBar(), QStringLiteral("shell_bar_disconnected"));

    click(badge);
    if (c.attemptOnTap) {
      EXPECT_TRUE(spinUntil([&] { return c.attempts() == 2; })) << "the tap made no attempt";
    }
    // A short wait after the tap lets an unexpected extra attempt show up in the count.
    spinFor(100);
    EXPECT_EQ(c.attempts(), c.attemptOnTap ? 2 : 1);
    delete shell.data();
    frame_.reset();
    spinTurns(3);
    container_.reset();
  }
  // After every row's shell is closed, no subscriber may remain on the channel.
  EXPECT_TRUE(redis.waitForSubscribers(kChannel, 0)) << "a closed shell leaves the channel";
}

TEST_F(ShellTest, ThePrinterChooserLoadsOffersToConnectAndChooses) {
  // The first printer load is held unanswered so the loading state can be seen; answerHeld
  // releases it later, and later loads get the standing answer set in SetUp.
  server.queueAnswer(QStringLiteral("GET"), QStringLiteral("/v1/printer-main"), FakeAnswer::never());
  openShell();
  openDrawer();
  click(line(QStringLiteral("Trả đồ")));
  ChosePrinterBillWidget* chooser = shell->printerChooser();
  ASSERT_TRUE(chooser->isVisible());

  // Loading: the loading line alone.
  EXPECT_EQ(chooser->shows(), ChosePrinterBillWidget::Shows::loading);
  EXPECT_EQ(visibleTexts(chooser), QStringList{QStringLiteral("Đang tải máy in tổng")});
  EXPECT_EQ(chooser->printerList(), nullptr);

  // An empty first answer: the offer to connect. The request must have arrived to be answered.
  ASSERT_TRUE(spinUntil([&] { return server.heldCount() == 1; }));
  // An empty data array is what switches the chooser to the offer to connect.
  server.answerHeld(FakeAnswer::json(Json{{"data", Json::array()}}));
  ASSERT_TRUE(spinUntil([&] { return chooser->shows() == ChosePrinterBillWidget::Shows::notConnected; }));
  EXPECT_TRUE(visibleTexts(chooser).contains(QStringLiteral(" Máy in bill tổng chưa được kết nối ")));
  saveScreenshot(shell->appBar(), QStringLiteral("shell_bar_printer_missing"));
  QAbstractButton* connectButton = buttonWithText(chooser, QStringLiteral("Bấm để kết nối"));
  ASSERT_NE(connectButton, nullptr);
  // Connecting loads again, and that load gets the two printers of the standing answer.
  click(connectButton);

  // The printers: listed as name (address), the first chosen.
  ASSERT_TRUE(spinUntil([&] { return chooser->shows() == ChosePrinterBillWidget::Shows::chooser; }));
  QComboBox* list = chooser->printerList();
  ASSERT_NE(list, nullptr);
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  EXPECT_EQ(items, (QStringList{QStringLiteral("Máy in thu ngân (127.0.0.2)"),
                                QStringLiteral("Máy in quầy lễ tân (127.0.0.2)")}));
  EXPECT_EQ(list->currentIndex(), 0);
  EXPECT_EQ(list->width(), 298);
  EXPECT_EQ(unnamedControls(shell->appBar()), QStringList());
  EXPECT_EQ(home().printerMainSelect, DemoData::mainPrinter(0));

  // Choosing another one, and a tick later the list still stands as chosen.
  emit list->activated(1);
  EXPECT_EQ(home().printerMainSelect, DemoData::mainPrinter(1));
  // A state change that leaves the printers untouched must keep the same combo box and its chosen
  // index.
  holder().updateCurrentTime();
  EXPECT_EQ(chooser->printerList(), list) << "a state change that leaves the printers alone keeps the list";
  EXPECT_EQ(list->currentIndex(), 1);
  saveScreenshot(&frame(), QStringLiteral("shell_finish_page"));

  // Reload: loading again, then the list from the new answer.
  const auto loadsBefore = server.requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/printer-main")).size();
  auto* reload = chooser->findChild<QAbstractButton*>(QStringLiteral("reloadPrinters"));
  ASSERT_NE(reload, nullptr);
  EXPECT_EQ(reload->toolTip(), QStringLiteral("Nhấn để tải lại"));
  click(reload);
  ASSERT_TRUE(spinUntil([&] {
    return server.requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/printer-main")).size() == loadsBefore + 1 &&
           chooser->shows() == ChosePrinterBillWidget::Shows::chooser;
  }));
  // Reloading drops the earlier choice of the second printer and picks the new answer's first.
  EXPECT_EQ(home().printerMainSelect, DemoData::mainPrinter(0)) << "a new answer chooses its first printer";
}

TEST_F(ShellTest, NoticesBecomeBannersAndSounds) {
  AppSettings settings;
  // Three different stored sound keys; the size check below makes sure each event's sound can be
  // told apart in what is played.
  settings.audioDishCancel = AudioService::keys().value(1);
  settings.audioDishConfirmLocation = AudioService::keys().value(2);
  settings.audioKitchenDone = AudioService::keys().value(3);
  LocalStorage::setAppSettings(settings);
  const QString cancelSound = AudioService::getAudio(settings.audioDishCancel);
  const QString locationSound = AudioService::getAudio(settings.audioDishConfirmLocation);
  const QString doneSound = AudioService::getAudio(settings.audioKitchenDone);
  ASSERT_EQ(QSet<QString>({cancelSound, locationSound, doneSound}).size(), 3);
  openShell();

  using E = HomeRealtimeEvent;
  struct Case {
    const char* what;
    QList<E> events;
    int bannerKind;  // 0: none
    QStringList sounds;
  };
  // Expected per event: a cancel request shows banner kind 1 with its sound, dishes without a
  // location kind 2, a finished dish only a sound; two cancels play the sound twice.
  const Case cases[] = {
      {"a cancel request", {E::noticeCancel}, 1, {cancelSound}},
      {"dishes without a location", {E::noticeDishLocation}, 2, {locationSound}},
      {"a finished dish", {E::noticeKitchenDone}, 0, {doneSound}},
      {"two cancel requests in a row", {E::noticeCancel, E::noticeCancel}, 1, {cancelSound, cancelSound}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the banner and the recorded plays first keeps each row to its own events.
    NoticeOverlay::of(shell)->hideCurrent();
    spinTurns();
    audio.calls.clear();
    for (E event : c.events) {
      holder().updateRealtimeEvent(event);
      spinTurns(5);
    }
    // Waits up to two seconds for the expected count of plays, then spins more so any extra play
    // would show up.
    EXPECT_TRUE(spinUntil([&] { return played().size() >= c.sounds.size(); }, 2000));
    spinTurns(5);
    EXPECT_EQ(played(), c.sounds);
    auto* banner = qobject_cast<WarringSnackBarWidget*>(NoticeOverlay::of(shell)->current());
    EXPECT_EQ(banner ? banner->kind() : 0, c.bannerKind);
  }
}

TEST_F(ShellTest, ACancelPublishedOnTheChannelRaisesTheBanner) {
  RedisFixture redis;
  redis.start();
  ShellSetup setup;
  setup.redisPort = redis.port();
  openShell(setup);
  ASSERT_TRUE(spinUntil([&] { return home().realtimeStatus; }));
  // publish returns the number of receivers, 1 meaning the shell's subscription; a message whose
  // inner data is "cancel-request" raises a kind-1 banner.
  ASSERT_EQ(redis.publish(kChannel, QByteArrayLiteral(R"({"data": {"data": "cancel-request"}})")), 1);
  ASSERT_TRUE(spinUntil([&] { return qobject_cast<WarringSnackBarWidget*>(NoticeOverlay::of(shell)->current()); }));
  EXPECT_EQ(qobject_cast<WarringSnackBarWidget*>(NoticeOverlay::of(shell)->current())->kind(), 1);
  saveScreenshot(&frame(), QStringLiteral("shell_cancel_notice"));
}

TEST_F(ShellTest, TheTickAdvancesTheClockAndPollsOnceAMinuteWhileTheChannelIsDown) {
  ShellSetup setup;
  // A 40 ms tick lets the test's clock be seen quickly; the channel stays down, so the shell polls
  // on its own.
  setup.tick = std::chrono::milliseconds(40);
  openShell(setup);
  const DateTime started = clock;
  ASSERT_EQ(home().currentTime, started);
  ASSERT_FALSE(home().realtimeStatus);
  spinTurns();
  const int loads = orders->overview;

  // 59 900 000 µs is 59.9 s, just short of the minute, so no poll may happen yet.
  clock = started.addMicroseconds(59'900'000);
  ASSERT_TRUE(spinUntil([&] { return home().currentTime == clock; }));
  QTest::qWait(200);
  EXPECT_EQ(orders->overview, loads) << "59.9 seconds are not a minute";

  // 60 000 000 µs is exactly one minute: one overview load follows, and autoPrintLastTime takes
  // this clock value.
  clock = started.addMicroseconds(60'000'000);
  ASSERT_TRUE(spinUntil([&] { return home().currentTime == clock; }));
  ASSERT_TRUE(spinUntil([&] { return orders->overview == loads + 1; }));
  QTest::qWait(200);
  EXPECT_EQ(orders->overview, loads + 1) << "the minute restarts with the poll";
  EXPECT_EQ(home().autoPrintLastTime, clock);
}

TEST_F(ShellTest, ClosingTheShellStopsTheTickAndEndsTheHolderAndItsChannel) {
  RedisFixture redis;
  redis.start();
  ShellSetup setup;
  setup.redisPort = redis.port();
  setup.tick = std::chrono::milliseconds(40);
  openShell(setup);
  ASSERT_TRUE(redis.waitForSubscribers(kChannel, 1));
  // The home holder exists only while the shell lives; deleting the shell disposes of it and its
  // subscription.
  EXPECT_TRUE(container().exists(homeProvider));
  delete shell.data();
  spinTurns(5);
  EXPECT_FALSE(container().exists(homeProvider));
  EXPECT_TRUE(redis.waitForSubscribers(kChannel, 0));
  // With the shell gone, nothing polls however old the last load is.
  const int loads = orders->overview;
  // Ten minutes on, far past the poll minute, still no load.
  clock = clock.addMicroseconds(600'000'000);
  QTest::qWait(200);
  EXPECT_EQ(orders->overview, loads);
}

}  // namespace
