// The overview on the demo restaurant whose every text from outside is markup (bold tags, an
// image of a FIFO that nobody writes, tables nested 16 and 5,000 deep): each view, the
// print-error strip with its dialog and the location chooser show the texts letter for letter,
// and the page goes on (a label that read them as HTML would hang on the FIFO).

#include "dashboard_page_fixture.h"

#include "features/dialogs/app_dialogs.h"
#include "features/widgets/virtual_scroll_area.h"
#include "support/markup_texts.h"

#include <QRadioButton>

using namespace dashboard_page_test;
using namespace qzx::markup_texts;

namespace {

class MarkupOverviewTest : public DashboardPageTest {
 protected:
  MarkupOverviewTest() {
    outside = [this](const Json& answer) { return texts.marked(answer); };
  }

  // The view chosen on the page.
  QWidget* view(DashboardViewType type) {
    chooseView(type);
    return page()->view();
  }
  // The dialog the action opens, once it is on top with its rows of this type.
  template <class Row>
  QWidget* dialog(const std::function<void()>& open, const QString& title) {
    open();
    const bool shown = spinUntil([&] {
      auto* card = qobject_cast<DialogCard*>(topRoute());
      return card && card->title() == title && findVisible<Row>(card);
    });
    settle();
    return shown ? topRoute() : nullptr;
  }

  MarkupTexts texts{storeFolder()};
};

TEST_F(MarkupOverviewTest, EveryPartShowsTheMarkupOfTheServerAndTheStoreLetterForLetter) {
  const auto name = [this](const char* text) { return texts.name(QString::fromUtf8(text)); };
  const auto note = [](const char* text, int depth) { return MarkupTexts::nested(QString::fromUtf8(text), depth); };
  // Lines whose tickets failed before: the store's list is drawn at start.
  LocalStorage::insertItemsPrintError(
      {LineItemModel{
           .id = 90001, .name = name("Bia Hà Nội"), .quantity = 3, .table = TableModel{.id = 9, .name = name("VIP 1")}},
       LineItemModel{.id = 90002, .name = name("Nem rán"), .quantity = 1}});
  openPage();
  expectEachShowsLiterally(
      {
          {"order calls",
           [this] { return view(DashboardViewType::orderTime); },
           {name("VIP 1"), name("Trần Thị Mai"), note("Khách VIP - phục vụ nhanh", 5000), name("Bánh flan"),
            name("Lẩu thái hải sản"), note("Ít cay", 16), note("Sinh nhật, mang bánh ra sau", 5000)}},
          {"dishes",
           [this] { return view(DashboardViewType::dish); },
           {name("Bánh flan"), name("Chè ba màu"), name("Bia Hà Nội")}},
          {"tables",
           [this] { return view(DashboardViewType::table); },
           {name("VIP 1"), note("Khách VIP - phục vụ nhanh", 5000), name("Bánh flan"), name("Rau muống xào tỏi"),
            note("Ít cay", 16)}},
          {"cancel requests",
           [this] { return view(DashboardViewType::requestCancel); },
           {name("Tôm rang muối"), note("Khách chờ lâu", 16)}},
          {"print-error strip",
           [this] { return static_cast<QWidget*>(page()->printErrors()); },
           {name("Bia Hà Nội"), name("Nem rán")}},
          {"print-again dialog",
           [this] {
             return dialog<QCheckBox>([this] { click(buttonWithText(page(), QStringLiteral("Chọn in lại"))); },
                                      QStringLiteral("Xác nhận in lại"));
           },
           {name("Bia Hà Nội"), QStringLiteral("Bàn ") + name("VIP 1"), name("Nem rán")}},
          {"location chooser",
           [this] {
             return dialog<QRadioButton>(
                 [this] {
                   chooseView(DashboardViewType::orderTime);
                   // The pancake, at the far end, has no kitchen printer yet.
                   page()->view()->area()->scrollModel()->setValue(100000);
                   settle();
                   click(lineWidget(lineOf(1509, 114).id)->row());
                   settle();
                   click(page()->rail()->sendButton());
                 },
                 QStringLiteral("Chọn khu vực in"));
           },
           {name("Bếp nóng"), name("Quầy bar")}},
      },
      [this](const Screen& screen) {
        saveScreenshot(&frame(),
                       QStringLiteral("dashboard_markup_") + QString::fromLatin1(screen.name).replace(' ', '_'));
        navigator()->popToRootRoute();
        settle();
      });
}

}  // namespace
