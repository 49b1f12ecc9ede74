#pragma once

// The return page in the real home shell, against a fake POS server on 127.0.0.1 that serves the
// demo restaurant (or a data set a test makes), a fake main bill printer on 127.0.0.5 that the
// shell's printer list names, and a fresh settings store. The shell is opened on its kitchen page
// and the test goes to the return page through the drawer, as a user does.

#include "configs/api_config.h"
#include "configs/app_colors.h"
#include "cores/network/rest_client.h"
#include "features/dialogs/app_dialogs.h"
#include "features/navigation/notices.h"
#include "features/pages/finish/finish_box_parts.h"
#include "features/pages/finish/finish_line_item_widget.h"
#include "features/pages/finish/finish_notifier.h"
#include "features/pages/finish/finish_page.h"
#include "features/pages/finish/finish_view_by_dish_widget.h"
#include "features/pages/finish/finish_view_by_table_widget.h"
#include "features/pages/finish/kitchen_waiting_widget.h"
#include "features/pages/finish/menu_finish_widget.h"
#include "features/pages/home/home_notifier.h"
#include "features/pages/home/home_page.h"
#include "features/widgets/app_bar_widget.h"
#include "features/widgets/box_time_delay_widget.h"
#include "features/widgets/virtual_scroll_area.h"
#include "plugins/channels.h"
#include "support/demo_data.h"
#include "support/escpos_decoder.h"
#include "support/fake_pos_server.h"
#include "support/fake_printer.h"
#include "support/widget_fixture.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace qzx;

// Readable texts in failures (found by argument lookup, which does not look into qzx).
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '[' << texts.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace finish_page_test {

using namespace widget_test;

struct ReturnPageSetup {
  qint64 redisPort = 9;  // nothing listens there: the channel stays down
  bool html = false;     // the return bill as a rendered HTML page
};

class FinishPageTest : public WidgetTest {
 public:
  void SetUp() override {
    WidgetTest::SetUp();
    server = std::make_unique<FakePosServer>();
    LocalStorage::setApiUrl(server->baseUrl());
    ApiConfig::changeApi(server->baseUrl());
    LocalStorage::setToken(QStringLiteral("token-return"));
    cashier = std::make_unique<FakePrinter>(QStringLiteral("127.0.0.5"));
    DemoData::PrinterSetup printers;
    printers.main.insert(0, {cashier->host(), cashier->port()});
    printers.main.insert(1, {QStringLiteral("127.0.0.6"), 9});
    server->setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/printer-main"),
                      FakeAnswer::json(outside(DemoData::printerMainAnswer(printers))));
    server->setAnswer(QStringLiteral("POST"), QStringLiteral("/v1/update-status-item"),
                      FakeAnswer::json(Json{{"data", "Cập nhật thành công"}}));
    server->setAnswer(QStringLiteral("POST"), QStringLiteral("/v1/cancel-kitchen-done"),
                      FakeAnswer::json(Json{{"status", 200}, {"message", "Thành công"}, {"data", nullptr}}));
    serveDemo();
  }

  void TearDown() override {
    delete shell.data();
    spinTurns(3);
    server->clearScripts();
    server->setDefaultAnswer(FakeAnswer::json(Json::object()));
    EXPECT_TRUE(spinUntil(
        [this] {
          server->answerHeld(FakeAnswer::json(Json::object()));
          return restClient().exchangesInFlight() == 0;
        },
        5000));
    WidgetTest::TearDown();
    server.reset();
  }

  // The demo restaurant's open order calls, made minutes before now; times the test expects count
  // back from `demoMadeAt`, never from a later reading of the clock.
  void serveDemo() {
    demoMadeAt = DateTime::now();
    server->setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/order-time"),
                      FakeAnswer::json(outside(DemoData::orderTimeAnswer(demoMadeAt))));
  }
  // What the demo's answers and login come from outside as: as they are, unless a test rewrites
  // their texts (in its constructor, before SetUp serves them).
  std::function<Json(const Json&)> outside = [](const Json& answer) { return answer; };
  // These order calls and kitchen-done records as the order query's answer.
  void serve(const QList<OrderTimeModel>& calls, const QList<KitchenDoneDataModel>& done = {}) {
    OrderTimeResponse answer;
    answer.message = QStringLiteral("Thành công");
    answer.orderTimes = calls;
    answer.kitchenDoneData = done;
    server->setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/order-time"), FakeAnswer::json(answer.toJson()));
  }
  // Reloads the order data set (of the test's container unless told) and waits for its answer to
  // be drawn.
  void reload() { reload(container()); }
  void reload(ProviderContainer& source) {
    const auto before = server->requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/order-time")).size();
    source.refresh(orderTimeForDashboardAndFinishProvider);
    ASSERT_TRUE(spinUntil([&] {
      return server->requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/order-time")).size() > before &&
             !source.read(orderTimeForDashboardAndFinishProvider).isLoading();
    }));
    spinTurns();
  }

  // The shell on its first page, then the return page chosen in the drawer.
  void openReturnPage(const ReturnPageSetup& setup = {}) {
    DemoData::LoginSetup login;
    login.redisPort = setup.redisPort;
    LocalStorage::setDataLogin(LoginResponse::fromJson(outside(DemoData::loginAnswer(login))));
    if (setup.html) {
      AppSettings settings = LocalStorage::getAppSettings();
      settings.appPrinterType = AppPrinterSettingType::withHtml;
      LocalStorage::setAppSettings(settings);
    }
    makeFrame();
    shell = new HomePage(container());
    navigator()->setRootPage(shell);
    ASSERT_TRUE(spinUntil([&] { return shell->isStarted(); })) << "the shell never started";
    ASSERT_TRUE(spinUntil([&] { return container().read(homeProvider).printerMainSelect.has_value(); }))
        << "the main bill printers never arrived";
    click(shell->appBar()->findChild<QWidget*>(QStringLiteral("drawerButton")));
    MenuLineHomeWidget* line = nullptr;
    for (auto* l : shell->drawer()->pageLines())
      if (l->page() == PageIndexHome::finish) line = l;
    click(line);
    ASSERT_TRUE(spinUntil([&] { return page() && page()->body()->shows() == BodyFinishWidget::Shows::content; }))
        << "the return page never showed its content";
    // The holder follows the data set from the first frame on: the drawer's reload fills the
    // location list.
    ASSERT_TRUE(spinUntil([&] { return !holder().state().printerLocations.isEmpty(); }));
    spinTurns();
  }

  FinishPage* page() const { return shell ? qobject_cast<FinishPage*>(shell->body()) : nullptr; }
  BodyFinishWidget* body() const { return page()->body(); }
  FinishNotifier& holder() { return container().notifier(finishProvider); }
  const FinishState& state() { return holder().state(); }
  template <class V>
  V* view() const {
    return qobject_cast<V*>(body()->view());
  }

  // The built boxes of a list or grid, by index, in index order.
  static QList<QWidget*> builtBoxes(VirtualScrollArea* area) {
    QList<QWidget*> out;
    if (!area) return out;
    for (int index : area->builtIndexes()) out << area->itemAt(index);
    return out;
  }
  static FinishBoxHeaderWidget* headerOf(QWidget* box) { return box->findChild<FinishBoxHeaderWidget*>(); }
  // The box whose header reads this title, among the built ones.
  static QWidget* boxTitled(VirtualScrollArea* area, const QString& title) {
    for (QWidget* box : builtBoxes(area))
      if (headerOf(box) && headerOf(box)->text() == title) return box;
    return nullptr;
  }
  static QList<FinishLineItemWidget*> rowsOf(QWidget* box) {
    return box ? box->findChildren<FinishLineItemWidget*>() : QList<FinishLineItemWidget*>();
  }
  // "title available/need" of each row, as a cook reads the box.
  static QStringList readRows(QWidget* box) {
    QStringList out;
    for (auto* row : rowsOf(box)) out << row->text() + QLatin1Char(' ') + row->leadingText();
    return out;
  }

  // The notice shown now ("Thành công!", "Không đủ số lượng"), empty when none.
  QString notice() { return noticeText(NoticeOverlay::of(shell)->current()); }
  void clearNotice() {
    NoticeOverlay::of(shell)->hideCurrent();
    forgetNotices();
  }

  // The dialog on top: its object name and message.
  DialogCard* topDialog() { return qobject_cast<DialogCard*>(topRoute()); }
  QString topMessage() {
    DialogCard* card = topDialog();
    auto* label = card ? card->findChild<QLabel*>(QStringLiteral("dialogMessage")) : nullptr;
    return label ? label->text() : QString();
  }
  // Presses the button of the top dialog that reads this text.
  void pressInDialog(const QString& text) {
    QWidget* top = topRoute();
    ASSERT_NE(top, nullptr);
    QAbstractButton* button = buttonWithText(top, text);
    ASSERT_NE(button, nullptr) << text.toStdString();
    click(button);
    spinTurns();
  }
  bool waitForDialog(const QString& objectName, int timeoutMs = 5000) {
    return spinUntil([&] { return topRoute() && topRoute()->objectName() == objectName; }, timeoutMs);
  }

  QList<Json> bodiesTo(const QString& path) const {
    QList<Json> out;
    for (const auto& r : server->requestsTo(QStringLiteral("POST"), path)) out << r.json();
    return out;
  }

  // ---- Data sets made by the tests
  static TableModel table(qint64 id, const QString& name) {
    TableModel t;
    t.id = id;
    t.name = name;
    return t;
  }
  static PrinterModel kitchen(const QString& name, qint64 port) {
    return PrinterModel{.name = name, .ip = QStringLiteral("127.0.0.2"), .port = port};
  }
  static LineItemModel line(qint64 id, qint64 dishId, const QString& name, qint64 quantity, qint64 status = 4,
                            const PrinterModel& printer = kitchen(QStringLiteral("Máy in bếp nóng"), 9100)) {
    LineItemModel l;
    l.id = id;
    l.itemId = dishId;
    l.name = name;
    l.quantity = quantity;
    l.status = status;
    l.printer = printer;
    l.unit = QStringLiteral("đĩa");
    return l;
  }
  // An order call placed `minutesAgo` before now, its lines stamped with its table and id.
  static OrderTimeModel call(qint64 id, const TableModel& at, qint64 minutesAgo, QList<LineItemModel> lines,
                             qint64 timesOrder = 1) {
    OrderTimeModel c;
    c.id = id;
    c.time = DateTime::now().addMicroseconds(-minutesAgo * 60'000'000);
    c.table = at;
    c.timesOrder = timesOrder;
    for (auto& l : lines) {
      l.table = at;
      l.orderTimeId = id;
      l.timesOrder = timesOrder;
      for (auto& part : l.comboItems) {
        part.table = at;
        part.orderTimeId = id;
        part.timesOrder = timesOrder;
      }
    }
    c.items = std::move(lines);
    return c;
  }
  static KitchenDoneDataModel cooked(qint64 id, qint64 dishId, const QString& name, qint64 minutesAgo,
                                     qint64 type = 0) {
    return KitchenDoneDataModel{id, dishId, name, DateTime::now().addMicroseconds(-minutesAgo * 60'000'000), type};
  }

  std::unique_ptr<FakePosServer> server;
  std::unique_ptr<FakePrinter> cashier;
  QPointer<HomePage> shell;
  DateTime demoMadeAt;
};

}  // namespace finish_page_test
