// The kitchen page, its confirmation dialogs and the dish-control page on the demo restaurant
// whose every text from outside is markup (bold tags, an image of a FIFO that nobody writes,
// tables nested 16 and 5,000 deep): each shows the texts letter for letter and goes on.

#include "kitchen_fixture.h"

#include "cores/services/detached_task.h"
#include "features/navigation/navigator.h"
#include "features/pages/dish_control/dish_control_page.h"
#include "features/pages/dish_control/dish_control_products_widget.h"
#include "features/widgets/filled_button.h"
#include "support/markup_texts.h"

using namespace kitchen_test;
using namespace qzx::markup_texts;

namespace {

// Replaces every text from the server with its marked form: the stored login, the order-time data
// and the printer, category and product answers are all passed through `texts.marked` before any
// page is built.
class MarkupKitchenTest : public KitchenPagesTest {
 protected:
  // The base `SetUp` runs first and these answers override what it set, so every later load and
  // `openKitchen` call reads only the marked data.
  void SetUp() override {
    KitchenPagesTest::SetUp();
    DemoData::LoginSetup login;
    login.redisPort = redis.port();
    // The login answer carries the test Redis port, so the kitchen channel points at this test's
    // Redis; the answer is marked and then parsed into the stored login.
    LocalStorage::setDataLogin(LoginResponse::fromJson(texts.marked(DemoData::loginAnswer(login))));
    // `orders` is the fixture's order-time data; it is marked in place so that each later serve of
    // it sends the markup.
    orders = texts.marked(orders);
    server.setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/printer-main"),
                     FakeAnswer::json(texts.marked(DemoData::printerMainAnswer())));
    server.setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/make-waiter-restaurant-category"),
                     FakeAnswer::json(texts.marked(DemoData::categoryAnswer())));
    server.setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/make-menu-search"),
                     FakeAnswer::json(texts.marked(DemoData::productAnswer())));
  }

  // The route the action opens, once a route of that type is on top.
  template <class T>
  QWidget* opened(const std::function<void()>& open) {
    open();
    EXPECT_NE(waitForTop<T>(), nullptr);
    settle();
    // Returns whatever route is on top after the wait and the settle, not a pointer of type T; the
    // `EXPECT_NE` records a failure if no such route appears.
    return topRoute();
  }
  // Finds the first visible dish-control row whose product name equals the marked name;
  // `ADD_FAILURE` records the miss without stopping the test, and the function then returns
  // nullptr.
  DishControlProductLineNormal* productRow(const QString& name) {
    for (auto* row : dishControl->findChildren<DishControlProductLineNormal*>())
      if (row->product().name == name && row->isVisible()) return row;
    ADD_FAILURE() << "no row of " << name.toStdString();
    return nullptr;
  }

  // Built on the store folder; `name`, `marked` and `nested` from it give the same marked
  // spellings that the server answers carry.
  MarkupTexts texts{storeFolder()};
  // A `QPointer` reads null once the page is destroyed, which is why the wait below checks it
  // before calling `shows()`.
  QPointer<DishControlPage> dishControl;
};

TEST_F(MarkupKitchenTest, EveryScreenShowsTheMarkupOfTheServerLetterForLetter) {
  // `name` turns a plain dish, table or category name into its marked form; `note` nests the note
  // text 16 deep, as the order data has it.
  const auto name = [this](const char* text) { return texts.name(QString::fromUtf8(text)); };
  const auto note = [](const char* text) { return MarkupTexts::nested(QString::fromUtf8(text), 16); };
  openKitchen();
  expectEachShowsLiterally(
      {
          {"kitchen page",
           [this] { return static_cast<QWidget*>(page()); },
           {name("Lẩu thái hải sản"), name("Nem rán"), name("Cá kho tộ")}},
          {"a dish box opened",
           [&] {
             // The box is clicked open by its header and then looked up again after the settle,
             // since the widget shown may have been rebuilt.
             click(box(name("Cơm rang dưa bò"))->header());
             settle();
             return static_cast<QWidget*>(box(name("Cơm rang dưa bò")));
           },
           {QStringLiteral("Bàn ") + name("4"), note("Không hành")}},
          {"start dialog",
           [this] { return opened<ConfirmStartWidget>([this] { click(waiting()->startAllButton()); }); },
           {name("Lẩu thái hải sản"), QStringLiteral("Bàn ") + name("VIP 1"), name("Nem rán"),
            QStringLiteral("Bàn ") + name("2")}},
          {"finish dialog",
           [this] { return opened<ConfirmFinishWidget>([this] { click(cooking()->finishAllButton()); }); },
           {name("Tôm rang muối"), QStringLiteral("Bàn ") + name("VIP 1")}},
          {"dish control",
           [this] {
             dishControl = new DishControlPage(container());
             startTask(push(navigator(), dishControl), "Quản lý món");
             EXPECT_TRUE(
                 spinUntil([this] { return dishControl && dishControl->shows() == DishControlPage::Shows::body; }));
             settle();
             return static_cast<QWidget*>(dishControl);
           },
           {name("Món chính"), name("Phở bò tái"), name("Bún chả Hà Nội")}},
          {"sold-out question",
           [&] { return opened<DialogCard>([&] { click(productRow(name("Phở bò tái"))->actionButton()); }); },
           {QStringLiteral("Xác nhận Báo hết món [") + name("Phở bò tái") + QStringLiteral("]?")}},
      },
      [this](const Screen& screen) {
        // Screenshots are named after the screen, with spaces turned into underscores, e.g. "start
        // dialog" gives kitchen_markup_start_dialog.
        saveScreenshot(&frame(),
                       QStringLiteral("kitchen_markup_") + QString::fromLatin1(screen.name).replace(' ', '_'));
        // Dialogs close; the dish-control page stays for its question.
        if (qobject_cast<DialogCard*>(topRoute()) || qobject_cast<ConfirmCookingWidget*>(topRoute()))
          navigator()->popRoute();
        settle();
      });
}

}  // namespace
