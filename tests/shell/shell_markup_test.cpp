// The shell on a login and a printer list whose every text from outside is markup (bold tags, an
// image of a FIFO that nobody writes, tables nested 16 deep): the drawer's profile and the main
// printer chooser show the texts letter for letter and the shell goes on.

#include "shell_fixture.h"

#include "features/pages/home/chose_printer_bill_widget.h"
#include "support/markup_texts.h"

using namespace shell_test;
using namespace qzx::markup_texts;

namespace {

class MarkupShellTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    server.setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/printer-main"),
                     FakeAnswer::json(texts.marked(DemoData::printerMainAnswer())));
  }

  MarkupTexts texts{storeFolder()};
};

TEST_F(MarkupShellTest, TheProfileAndThePrinterChooserShowTheMarkupOfTheServerLetterForLetter) {
  const auto name = [this](const char* text) { return texts.name(QString::fromUtf8(text)); };
  openShell({}, texts.marked(login({})));
  expectEachShowsLiterally({
      {"profile",
       [this] {
         openDrawer();
         return static_cast<QWidget*>(shell->drawer()->profile());
       },
       {name("Nguyễn Văn Minh"), name("bep@senvang.vn"), name("Nhà hàng Sen Vàng"),
        MarkupTexts::nested(QStringLiteral("12 Lý Thường Kiệt, Hoàn Kiếm, Hà Nội"), 16)}},
      {"main printer chooser",
       [this] {
         click(line(QStringLiteral("Trả đồ")));
         EXPECT_TRUE(
             spinUntil([this] { return shell->printerChooser()->shows() == ChosePrinterBillWidget::Shows::chooser; }));
         spinTurns();
         return static_cast<QWidget*>(shell->appBar());
       },
       {name("Máy in thu ngân") + QStringLiteral(" (127.0.0.2)")}},
  });
}

}  // namespace
