// The return page on the demo restaurant whose every text from outside is markup (bold tags, an
// image of a FIFO that nobody writes, tables nested 16 and 5,000 deep): its views, the cooked
// dishes' panel and the kitchen-waiting dialog show the texts letter for letter and go on.

#include "finish_page_fixture.h"

#include "features/pages/finish/kitchen_waiting_dialogs.h"
#include "features/pages/finish/view_kitchen_done_widget.h"
#include "features/widgets/filled_button.h"
#include "support/markup_texts.h"

using namespace finish_page_test;
using namespace qzx::markup_texts;

namespace {

class MarkupReturnTest : public FinishPageTest {
 protected:
  MarkupReturnTest() {
    outside = [this](const Json& answer) { return texts.marked(answer); };
  }
  QWidget* chooseView(FinishViewType type) {
    click(body()->rail()->entry(type));
    spinTurns();
    return body()->view();
  }

  MarkupTexts texts{storeFolder()};
};

TEST_F(MarkupReturnTest, EveryViewAndDialogShowsTheMarkupOfTheServerLetterForLetter) {
  const auto name = [this](const char* text) { return texts.name(QString::fromUtf8(text)); };
  openReturnPage();
  expectEachShowsLiterally(
      {
          {"by table",
           [this] { return chooseView(FinishViewType::table); },
           {QStringLiteral("Bàn: ") + name("VIP 1"), name("Lẩu thái hải sản"),
            MarkupTexts::nested(QStringLiteral("Khách VIP - phục vụ nhanh"), 5000)}},
          {"cooked dishes' panel",
           [this] {
             auto* panel = view<FinishViewByTableWidget>()->kitchenDone();
             click(panel->tile());
             spinTurns();
             return static_cast<QWidget*>(panel);
           },
           {name("Phở bò tái"), name("Nước dừa")}},
          {"by dish",
           [this] { return chooseView(FinishViewType::dish); },
           {name("Canh chua cá lóc"), name("Phở bò tái"),
            QStringLiteral("Bàn ") + name("1") + QStringLiteral(" (#1)")}},
          {"kitchen waiting",
           [this] { return chooseView(FinishViewType::waiting); },
           {name("Phở bò tái"), name("Nem rán")}},
          {"cancel-all dialog",
           [this] {
             click(view<KitchenWaitingWidget>()->cancelAllButton());
             EXPECT_TRUE(waitForDialog(QStringLiteral("ConfirmCancelAllKitchenDoneWidget")));
             spinTurns();
             return topRoute();
           },
           {name("Mực chiên giòn"), name("Gà nướng mật ong")}},
      },
      [this](const Screen&) {
        navigator()->popToRootRoute();
        spinTurns();
      });
}

}  // namespace
