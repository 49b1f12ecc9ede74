#pragma once

// The overview page as the pass sees it: the home shell in the widget tests' window, logged in to
// a fake POS server on 127.0.0.1 that serves the demo restaurant (and applies status updates to
// it, as the real server does), its kitchens and main printers on fake printers at 127.0.0.2 and
// up, the station's clock fixed by the test, and the real-time channel down unless a test starts
// Redis.

#include "configs/api_config.h"
#include "cores/network/rest_client.h"
#include "features/navigation/notices.h"
#include "features/pages/dashboard/dashboard_notifier.h"
#include "features/pages/dashboard/dashboard_page.h"
#include "features/pages/dashboard/line_food_widget.h"
#include "features/pages/home/home_notifier.h"
#include "features/pages/home/home_page.h"
#include "plugins/channels.h"
#include "support/demo_data.h"
#include "support/escpos_decoder.h"
#include "support/fake_pos_server.h"
#include "support/fake_printer.h"
#include "support/home_holder.h"
#include "support/widget_fixture.h"

#include <QCheckBox>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>

using namespace qzx;

namespace dashboard_page_test {

using namespace widget_test;

// The demo restaurant's kitchens and its two main bill printers.
struct Kitchens {
  FakePrinter hot{QStringLiteral("127.0.0.2")};
  FakePrinter cold{QStringLiteral("127.0.0.3")};
  FakePrinter bar{QStringLiteral("127.0.0.4")};
  FakePrinter grill{QStringLiteral("127.0.0.5")};
  FakePrinter main{QStringLiteral("127.0.0.6")};

  DemoData::PrinterSetup setup() const {
    DemoData::PrinterSetup s;
    s.kitchen.insert(DemoData::kHotKitchen, {hot.host(), hot.port()});
    s.kitchen.insert(DemoData::kColdKitchen, {cold.host(), cold.port()});
    s.kitchen.insert(DemoData::kBar, {bar.host(), bar.port()});
    s.kitchen.insert(DemoData::kGrill, {grill.host(), grill.port()});
    s.main.insert(0, {main.host(), main.port()});
    s.main.insert(1, {main.host(), main.port()});
    return s;
  }
};

struct PageSetup {
  bool ticketMode = false;  // the restaurant prints kitchen tickets
  bool manager = true;      // opens on the overview in push mode (no automatic printing without tickets)
  bool mainPrinters = true;
  qint64 redisPort = 9;  // nothing listens there: the channel stays down
};

class DashboardPageTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    LocalStorage::setApiUrl(server.baseUrl());
    ApiConfig::changeApi(server.baseUrl());
    LocalStorage::setToken(QStringLiteral("token-overview"));
    clock = DateTime::fromUtc(2024, 5, 17, 11, 30);
    orders = outside(DemoData::orderTimeAnswer(clock, kitchens.setup()));
    server.setHandler(QStringLiteral("GET"), QStringLiteral("/v1/order-time"),
                      [this](const FakeRequest&) { return FakeAnswer::json(orders); });
    server.setHandler(QStringLiteral("POST"), QStringLiteral("/v1/update-status-item"), [this](const FakeRequest& r) {
      applyStatusUpdate(r.json());
      return FakeAnswer::json(Json{{"data", "Cập nhật thành công"}});
    });
    server.setAnswer(QStringLiteral("POST"), QStringLiteral("/v1/confirm-cancel-line-item"), FakeAnswer::raw({}, 200));
    server.setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/printer-location"),
                     FakeAnswer::json(outside(DemoData::printerLocationAnswer(kitchens.setup()))));
  }

  void TearDown() override {
    delete shell.data();
    spinTurns(3);
    server.clearScripts();
    server.setDefaultAnswer(FakeAnswer::json(Json::object()));
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
          server.answerHeld(FakeAnswer::json(Json::object()));
          return restClient().exchangesInFlight() == 0;
        },
        5000));
    WidgetTest::TearDown();
  }

  // Logs in and opens the shell on the overview.
  void openShell(const PageSetup& setup = {}) {
    logIn(setup);
    makeFrame(shellOverrides());
    shell = new HomePage(container());
    navigator()->setRootPage(shell);
    EXPECT_TRUE(spinUntil([&] { return shell->isStarted(); })) << "the shell never started";
    if (setup.mainPrinters) {
      EXPECT_TRUE(spinUntil([&] { return home().printerMainSelect.has_value(); })) << "no main printer chosen";
    }
  }

  // Stores the login data and serves the main printers, as the setup says.
  void logIn(const PageSetup& setup = {}) {
    DemoData::LoginSetup login;
    login.qzxStatus = setup.ticketMode;
    login.manager = setup.manager;
    login.redisPort = setup.redisPort;
    LocalStorage::setDataLogin(LoginResponse::fromJson(outside(DemoData::loginAnswer(login))));
    server.setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/printer-main"),
                     FakeAnswer::json(setup.mainPrinters ? outside(DemoData::printerMainAnswer(kitchens.setup()))
                                                         : Json{{"data", Json::array()}}));
  }
  // What the demo's answers and login come from outside as: as they are, unless a test rewrites
  // their texts (in its constructor, before SetUp serves them).
  std::function<Json(const Json&)> outside = [](const Json& answer) { return answer; };

  // What a shell's container holds: the home holder with the station's clock.
  QList<ProviderOverride> shellOverrides() {
    HomeNotifier::Options options;
    options.reconnectDelay = std::chrono::seconds(30);
    options.clock = [this] { return clock; };
    return {homeHolderWith(options)};
  }

  // Opens the shell and waits until the page shows the restaurant (its first watch of the
  // overview data set loads it).
  DashboardPage* openPage(const PageSetup& setup = {}) {
    openShell(setup);
    EXPECT_TRUE(spinUntil([&] { return page() && page()->shows() == DashboardPage::Shows::content; }, 5000))
        << "the overview never showed its data";
    settle();
    return page();
  }

  DashboardPage* page() const { return shell ? qobject_cast<DashboardPage*>(shell->body()) : nullptr; }
  DashboardNotifier& holder() { return container().notifier(dashboardProvider); }
  const DashboardState& state() { return holder().state(); }
  HomeNotifier& homeHolder() { return container().notifier(homeProvider); }
  const HomeState& home() { return homeHolder().state(); }
  OrderTimeResponse data() { return *container().read(orderTimeForDashboardAndFinishProvider).valueOrNone(); }

  // Lets the coalesced redraw and the layouts run.
  static void settle() { spinTurns(4); }

  // Reloads the overview data set and waits for the page to draw the answer.
  void reload() {
    const int before = page()->redrawCount();
    container().refresh(orderTimeForDashboardAndFinishProvider);
    EXPECT_TRUE(spinUntil([&] {
      return !container().read(orderTimeForDashboardAndFinishProvider).isLoading() && page()->redrawCount() > before &&
             !page()->isRedrawPending();
    }));
    settle();
  }

  void chooseView(DashboardViewType view) {
    click(page()->rail()->entry(view));
    settle();
  }

  // The server's line of a dish in an order call, as the page has it.
  LineItemModel lineOf(qint64 orderTimeId, qint64 itemId) {
    for (const auto& call : data().orderTimes)
      if (call.id == orderTimeId)
        for (const auto& line : call.items)
          if (line.itemId == itemId) return line;
    ADD_FAILURE() << "no dish " << itemId << " in order call " << orderTimeId;
    return {};
  }

  // The visible row widget of a line.
  LineFoodWidget* lineWidget(qint64 lineId) {
    for (auto* w : page()->findChildren<LineFoodWidget*>())
      if (w->isVisible() && w->line().id == lineId) return w;
    return nullptr;
  }
  // The visible box of a view by its object name and key property.
  QWidget* box(const QString& objectName, const char* property, qint64 value) {
    for (auto* w : page()->findChildren<QWidget*>(objectName))
      if (w->isVisible() && w->property(property).toLongLong() == value) return w;
    return nullptr;
  }
  // The visible boxes of a view, left to right and top to bottom, by their key property.
  QList<qint64> visibleBoxes(const QString& objectName, const char* property) {
    QList<QWidget*> found;
    for (auto* w : page()->findChildren<QWidget*>(objectName))
      if (w->isVisible() && w->visibleRegion().boundingRect().width() > 0) found << w;
    std::sort(found.begin(), found.end(), [this](QWidget* a, QWidget* b) {
      const QPoint pa = a->mapTo(page(), QPoint());
      const QPoint pb = b->mapTo(page(), QPoint());
      return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QList<qint64> out;
    for (auto* w : found) out << w->property(property).toLongLong();
    return out;
  }

  // The short notice showing now, or "".
  QString noticeText() {
    NoticeOverlay* overlay = NoticeOverlay::of(&frame());
    QWidget* notice = overlay ? overlay->current() : nullptr;
    if (!notice || notice->objectName() != QLatin1String("DoneSnackBar")) return QString();
    for (auto* label : notice->findChildren<QLabel*>())
      if (!label->text().isEmpty()) return label->text();
    return QString();
  }
  // The message of the dialog on top, or "".
  QString topMessage() {
    auto* label = topRoute() ? topRoute()->findChild<QLabel*>(QStringLiteral("dialogMessage")) : nullptr;
    return label ? label->text() : QString();
  }
  // Presses a button of the dialog on top by its object name.
  void pressDialog(const QString& button) {
    ASSERT_NE(topRoute(), page()) << "no dialog open";
    click(topRoute()->findChild<QWidget*>(button));
    spinTurns();
  }

  QList<Json> statusUpdates() const {
    QList<Json> out;
    for (const auto& r : server.requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/update-status-item")))
      out << r.json();
    return out;
  }

  // The server moves the lines the update names, as the real one does.
  void applyStatusUpdate(const Json& body) {
    QSet<qint64> ids;
    for (const auto& [key, value] : body.at("line_item_ids").items()) {
      const Json children = rec::parseJson(value.get<std::string>());
      if (children.empty()) ids.insert(std::stoll(key));
      for (const auto& child : children) ids.insert(child.get<qint64>());
    }
    const qint64 status = body.at("status").get<qint64>();
    for (auto& call : orders["data"]) {
      for (auto& line : call["line_items"]) {
        if (ids.contains(line["id"].get<qint64>())) line["status"] = status;
        for (auto& child : line["combo_items"])
          if (ids.contains(child["id"].get<qint64>())) child["status"] = status;
      }
    }
  }

  FakePosServer server;
  Kitchens kitchens;
  Json orders;
  DateTime clock;
  FakeChannel audio{QString::fromLatin1(qzx::channels::audio_player::kChannel), [](qzx::engine::MethodCall& call) {
                      if (call.method() == QLatin1String("isPlaying")) call.success(false);
                    }};
  QPointer<HomePage> shell;
};

}  // namespace dashboard_page_test
