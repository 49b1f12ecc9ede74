/*
 * The dish-control page is built in the widget tests' frame against a fake server whose categories
 * and menu come from Json the fixture holds, so a test changes what the next load returns by
 * editing categories, menu or categoryAnswer. The out-of-stock handler writes each sent status
 * into the matching products of menu, so a reload after a change shows it, unless refuseChanges is
 * set. The helpers count the server's requests to tell loads apart, find rows by product name and
 * spin the event loop until layouts settle. TearDown deletes the page, releases any answer still
 * held and waits until no exchange is in flight.
 */
#pragma once

// The dish-control page on its own in the widget tests' window, against a fake POS server that
// serves the demo menu and, like the real server, applies the sold-out changes it is sent.

#include "configs/api_config.h"
#include "cores/network/rest_client.h"
#include "features/dialogs/app_dialogs.h"
#include "features/navigation/notices.h"
#include "features/pages/dish_control/dish_control_categories_widget.h"
#include "features/pages/dish_control/dish_control_change_type_order_widget.h"
#include "features/pages/dish_control/dish_control_multi_select_widget.h"
#include "features/pages/dish_control/dish_control_notifier.h"
#include "features/pages/dish_control/dish_control_page.h"
#include "features/pages/dish_control/dish_control_products_widget.h"
#include "features/pages/dish_control/dish_control_search_widget.h"
#include "features/widgets/app_check_box.h"
#include "features/widgets/filled_button.h"
#include "features/widgets/fixed_row_list_view.h"
#include "features/widgets/icon_button.h"
#include "support/demo_data.h"
#include "support/fake_pos_server.h"
#include "support/widget_fixture.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

using namespace qzx;

namespace dish_control_test {

using namespace widget_test;

const QString kCategories = QStringLiteral("/v1/make-waiter-restaurant-category");
const QString kMenu = QStringLiteral("/v1/make-menu-search");
const QString kOutOfStock = QStringLiteral("/v1/update-out-of-stock");

class DishControlPageTest : public WidgetTest {
 protected:
  // The API address is set before any page exists, so the first load already goes to the fake
  // server.
  void SetUp() override {
    WidgetTest::SetUp();
    LocalStorage::setApiUrl(server.baseUrl());
    ApiConfig::changeApi(server.baseUrl());
    LocalStorage::setToken(QStringLiteral("token-manager"));
    categories = DemoData::categoryAnswer();
    menu = DemoData::productAnswer();
    // A dish filed under a category that has subcategories.
    menu["data"]["data"].push_back(Json{{"id", 120}, {"name", "Món đặc biệt của bếp"}, {"image", ""}, {"unit", "đĩa"},
                                        {"category_id", 1}, {"out_of_stock", false}, {"description", ""}});
    // The handler reads categoryAnswer when each request comes, so assigning it later (for example
    // FakeAnswer::never()) changes only the loads that follow.
    server.setHandler(QStringLiteral("GET"), kCategories, [this](const FakeRequest&) { return categoryAnswer; });
    server.setHandler(QStringLiteral("GET"), kMenu, [this](const FakeRequest&) { return FakeAnswer::json(menu); });
    // A body {"product_ids":[101],"status":true} sets out_of_stock to true on product 101 in menu;
    // with refuseChanges the answer is {"data": false} and menu stays as it was.
    server.setHandler(QStringLiteral("POST"), kOutOfStock, [this](const FakeRequest& request) {
      if (refuseChanges) return FakeAnswer::json(Json{{"data", false}});
      const Json body = request.json();
      for (Json& product : menu["data"]["data"])
        for (const Json& id : body["product_ids"])
          if (product["id"] == id) product["out_of_stock"] = body["status"];
      return FakeAnswer::json(Json{{"data", true}});
    });
    categoryAnswer = FakeAnswer::json(categories);
  }

  // The page goes first, and three turns let its deferred deletes run; answerHeld then frees any
  // request a never() answer still holds, so the in-flight count can drop to zero within 3 s.
  void TearDown() override {
    delete page.data();
    spinTurns(3);
    WidgetTest::TearDown();
    server.answerHeld(FakeAnswer::json(Json::object()));
    EXPECT_TRUE(QTest::qWaitFor([] { return restClient().exchangesInFlight() == 0; }, 3000));
  }

  // Waits up to 5 s both for the wanted view and for at least one category request, so a page
  // still showing its initial view does not pass too early.
  DishControlPage* openPage(DishControlPage::Shows until = DishControlPage::Shows::body) {
    makeFrame();
    page = new DishControlPage(container());
    navigator()->setRootPage(page);
    EXPECT_TRUE(spinUntil([&] { return page->shows() == until && categoryLoads() > 0; }, 5000))
        << "the page never settled";
    settle();
    return page;
  }
  // Six turns let queued loads and signals land, the posted layout requests are then handled at
  // once, and two more turns let the widgets react to their new geometry.
  static void settle() {
    spinTurns(6);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    spinTurns(2);
  }
  DishControlNotifier& holder() { return container().notifier(dishControlProvider); }
  const DishControlState& state() { return holder().state(); }
  // Counts every menu GET the server kept, so it restarts from zero after server.clearRequests().
  qsizetype loads() const { return server.requestsTo(QStringLiteral("GET"), kMenu).size(); }
  qsizetype categoryLoads() const { return server.requestsTo(QStringLiteral("GET"), kCategories).size(); }
  QStringList changeBodies() const {
    QStringList out;
    for (const auto& r : server.requestsTo(QStringLiteral("POST"), kOutOfStock)) out << r.bodyText();
    return out;
  }

  // Names of the products the list would show, and of the rows built now.
  std::vector<std::string> shownNames() {
    std::vector<std::string> out;
    for (const auto& p : page->products()->shown()) out.push_back(p.name.toStdString());
    return out;
  }
  // Only rows that are built now are searched, so a product scrolled out of view can give nullptr;
  // scrollTo builds its row first.
  QWidget* row(const QString& name) {
    for (QWidget* r : page->products()->rows()) {
      if (auto* normal = qobject_cast<DishControlProductLineNormal*>(r); normal && normal->product().name == name)
        return normal;
      if (auto* multi = qobject_cast<DishControlProductLineMultiSelect*>(r); multi && multi->product().name == name)
        return multi;
    }
    return nullptr;
  }
  DishControlProductLineNormal* normalRow(const QString& name) {
    return qobject_cast<DishControlProductLineNormal*>(row(name));
  }
  // Brings the row of a product into view and answers it.
  QWidget* scrollTo(const QString& name) {
    const QList<ProductModel>& shown = page->products()->shown();
    for (int i = 0; i < shown.size(); ++i)
      if (shown[i].name == name) page->products()->list()->ensureVisible(i);
    settle();
    return row(name);
  }
  // An empty pair when the top route is no DialogCard, which the tests use to wait for a dialog to
  // open.
  std::pair<QString, QString> dialogTexts() {
    auto* card = qobject_cast<DialogCard*>(topRoute());
    if (!card) return {};
    auto* text = card->findChild<QLabel*>(QStringLiteral("dialogMessage"));
    return {card->title(), text ? text->text() : QString()};
  }
  QString notice() {
    QWidget* current = NoticeOverlay::of(&frame())->current();
    if (!current || !current->isVisible()) return {};
    return noticeText(current);
  }
  // Types the text key by key, as a keyboard does (any letter, accents included).
  static void type(QWidget* field, const QString& text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(field, &press);
      QApplication::sendEvent(field, &release);
    }
  }
  static std::vector<std::string> texts(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& t : list) out.push_back(t.toStdString());
    return out;
  }

  FakePosServer server;
  Json categories;
  Json menu;
  FakeAnswer categoryAnswer;
  bool refuseChanges = false;
  QPointer<DishControlPage> page;
};

}  // namespace dish_control_test
