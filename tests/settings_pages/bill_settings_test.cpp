// The bill section: the switch between printer text and the HTML bill, the template chooser,
// the HTML panel's paper and font size, and its three sample tickets rendered through the local
// Chromium that prints the HTML bill.

#include "settings_fixture.h"

#include "features/pages/settings/bill_setting_for_html.h"
#include "features/pages/settings/bill_setting_for_normal.h"
#include "features/pages/settings/bill_settings_widget.h"
#include "features/theme/app_theme.h"
#include "features/widgets/icon_button.h"
#include "features/widgets/toggle_switch.h"
#include "support/demo_data.h"
#include "utils/app_printer/app_printer_html_utils.h"
#include "utils/app_printer/html_to_image.h"

#include <QComboBox>
#include <QImage>
#include <QRegularExpression>

using namespace settings_test;

namespace {

using Preview = BillSettingForHtml::Preview;

// Reports a browser only when HtmlToImage::findBrowser returns a non-empty path; the tests that
// need real renders skip without one.
bool chromiumInstalled() { return !HtmlToImage::findBrowser().isEmpty(); }

// Expands to an unbraced if whose body is GTEST_SKIP, which returns from the test, so it is
// written as its own statement at the top of a test body.
#define REQUIRE_CHROMIUM()  \
  if (!chromiumInstalled()) \
  GTEST_SKIP() << "no chromium is installed (scripts/setup installs it): previews not rendered"

// Upper bound in milliseconds for each spin that waits on a preview run, so a browser start plus
// three renders has up to 90 seconds before the wait reports failure.
constexpr int kRenderMs = 90000;

// An empty optional, meaning no render, gives a null QImage whose width is 0; otherwise the bytes
// are read as BMP.
QImage decoded(const std::optional<QByteArray>& bytes) { return bytes ? QImage::fromData(*bytes, "BMP") : QImage(); }

// Rows of the document's table, each as its cell texts.
QList<QStringList> tableRows(const QString& html) {
  // Each <tr> becomes one list of its cell texts in document order, header cells included, so the
  // first entry is the column titles.
  QList<QStringList> rows;
  // The lazy .*? stops at the first </tr>, so neighbouring rows stay separate; without
  // DotMatchesEverythingOption a row broken across lines would not match.
  const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"));
  // Accepts <td> and <th> with any attributes, so "<tr><th>SL</th><td class=\"q\">1</td></tr>"
  // yields {"SL", "1"}.
  const QRegularExpression cell(QStringLiteral("<t[dh][^>]*>(.*?)</t[dh]>"));
  for (auto r = row.globalMatch(html); r.hasNext();) {
    QStringList cells;
    const QString inner = r.next().captured(1);
    for (auto c = cell.globalMatch(inner); c.hasNext();) cells << c.next().captured(1);
    rows << cells;
  }
  return rows;
}

class BillSection : public SettingsPageTest {
 protected:
  void SetUp() override {
    SettingsPageTest::SetUp();
    // Clears any browser override so each test starts from the browser findBrowser locates, even
    // if an earlier test set a bad path.
    HtmlToImage::instance().setBrowserProgram(std::nullopt);
  }
  void TearDown() override {
    // A run still under way ends before the next test's store opens.
    if (auto* panel = htmlPanel(); panel && panel->isLoading()) {
      spinUntil([&] { return !panel->isLoading(); }, kRenderMs);
    }
    SettingsPageTest::TearDown();
    // Cleared again after the base teardown so a path set by noRenderer cannot carry into the next
    // test.
    HtmlToImage::instance().setBrowserProgram(std::nullopt);
  }

  // Settings are written before the page opens so the section reads them when it builds; with no
  // argument the store is left as the fixture set it.
  BillSettingsWidget* openBill(std::optional<AppSettings> stored = std::nullopt) {
    if (stored) LocalStorage::setAppSettings(*stored);
    openSettings();
    showSection(SettingPageMenu::bill);
    return section<BillSettingsWidget>();
  }
  // Returns null when no settings page is open, as in a TearDown before openBill, or when the
  // section shows the printer-text panel, where qobject_cast fails.
  BillSettingForHtml* htmlPanel() {
    if (!settings) return nullptr;
    auto* bill = section<BillSettingsWidget>();
    return bill ? qobject_cast<BillSettingForHtml*>(bill->panel()) : nullptr;
  }
  // Waits until the panel has ended that many preview runs.
  bool waitForRuns(BillSettingForHtml* panel, int runs) {
    // runsEnded is a running total for the panel, so callers pass the total they expect, for
    // example 3 after the first run and two more choices.
    return spinUntil([&] { return panel->runsEnded() >= runs; }, kRenderMs);
  }
  // No browser to render with: the one running goes, and none can start.
  static void noRenderer() {
    // Stopping the running browser first makes the next start look up the program again, and the
    // bad path then means no run can render.
    HtmlToImage::instance().shutdown();
    HtmlToImage::instance().setBrowserProgram(QStringLiteral("/nonexistent/chromium"));
  }
  // The HTML printer type makes the section show the HTML panel; the non-empty message lets later
  // tests see that paper and font changes keep it and reset clears it.
  static AppSettings htmlSettings() {
    AppSettings s;
    s.appPrinterType = AppPrinterSettingType::withHtml;
    s.billHtmlSetting.messageReturn = QStringLiteral("giữ nguyên");
    return s;
  }
};

TEST_F(BillSection, TheSwitchChoosesThePrinterTypeAndThePanelBelowIt) {
  // With no renderer the HTML panel shown by the switch cannot start a browser during this test.
  noRenderer();
  BillSettingsWidget* bill = openBill();
  ASSERT_NE(bill, nullptr);
  EXPECT_FALSE(bill->htmlSwitch()->isChecked());
  EXPECT_EQ(bill->panel()->objectName(), QStringLiteral("BillSettingForNormal"));
  click(bill->htmlSwitch());
  // The setting is stored as soon as the click lands, while the panel below is only swapped after
  // the event loop turns.
  EXPECT_EQ(storedSettings()["app_printer_type"], "withHtml");
  spinTurns();
  EXPECT_EQ(bill->panel()->objectName(), QStringLiteral("BillSettingForHtml"));
  click(bill->htmlSwitch());
  EXPECT_EQ(storedSettings()["app_printer_type"], "normal");
  spinTurns();
  EXPECT_EQ(bill->panel()->objectName(), QStringLiteral("BillSettingForNormal"));
  // Leaving HTML mode keeps the template choice at its default.
  EXPECT_EQ(storedSettings()["bill_return_type"], "normal");
}

TEST_F(BillSection, ChoosingATemplateMovesTheCheckMarkAndItsImageOpensLarge) {
  BillSettingsWidget* bill = openBill();
  auto* chooser = qobject_cast<BillSettingForNormal*>(bill->panel());
  ASSERT_NE(chooser, nullptr);
  // The chosen template's card holds a "currentTemplate" child and every other card a
  // "chooseTemplate" child, so these lookups tell which card is marked.
  auto current = [&](BillReturnItemType type) {
    return chooser->card(type)->findChild<QWidget*>(QStringLiteral("currentTemplate"));
  };
  auto choose = [&](BillReturnItemType type) {
    return chooser->card(type)->findChild<QWidget*>(QStringLiteral("chooseTemplate"));
  };
  EXPECT_NE(current(BillReturnItemType::normal), nullptr);
  EXPECT_NE(choose(BillReturnItemType::uppercase), nullptr);
  EXPECT_NE(choose(BillReturnItemType::byHeight), nullptr);
  QStringList labels;
  for (auto type : {BillReturnItemType::normal, BillReturnItemType::uppercase, BillReturnItemType::byHeight})
    labels << chooser->card(type)->findChild<QLabel*>(QStringLiteral("templateLabel"))->text();
  EXPECT_EQ(labels, (QStringList{QStringLiteral("Mẫu 1"), QStringLiteral("Mẫu 2"), QStringLiteral("Mẫu 3")}));

  // The current template's mark does nothing.
  click(current(BillReturnItemType::normal));
  spinTurns();
  // The store stays an empty object, so clicking the current mark writes nothing.
  EXPECT_EQ(storedSettings(), Json());

  // byHeight, uppercase, then normal: each step leaves a different template and the last one
  // returns to the default.
  const std::pair<BillReturnItemType, const char*> cases[] = {{BillReturnItemType::byHeight, "byHeight"},
                                                              {BillReturnItemType::uppercase, "uppercase"},
                                                              {BillReturnItemType::normal, "normal"}};
  for (const auto& [type, name] : cases) {
    SCOPED_TRACE(name);
    click(choose(type));
    spinTurns();
    EXPECT_EQ(storedSettings()["bill_return_type"], name);
    EXPECT_NE(current(type), nullptr);
    for (auto other : {BillReturnItemType::normal, BillReturnItemType::uppercase, BillReturnItemType::byHeight}) {
      if (other != type) {
        EXPECT_NE(choose(other), nullptr);
      }
    }
    // Choosing a template never changes the printer type.
    EXPECT_EQ(storedSettings()["app_printer_type"], "normal");
  }

  // Each sample image is the template's own, and a tap shows it in the image dialog.
  for (auto type : {BillReturnItemType::normal, BillReturnItemType::uppercase, BillReturnItemType::byHeight}) {
    EXPECT_FALSE(QImage(AppAssets::file(BillSettingForNormal::sampleImage(type))).isNull());
  }
  click(chooser->card(BillReturnItemType::uppercase)->findChild<QWidget*>(QStringLiteral("billSampleImage")));
  // The dialog opens as a new route, so the test waits until it is on top before reading its image
  // label.
  ASSERT_TRUE(spinUntil([&] { return topRoute()->objectName() == QStringLiteral("ImageDialog"); }));
  auto* image = topRoute()->findChild<QLabel*>(QStringLiteral("image"));
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->pixmap().isNull());
  saveScreenshot(&frame(), QStringLiteral("settings_bill_template_image"));
  click(topRoute()->findChild<QWidget*>(QStringLiteral("closeButton")));
  // Closing the dialog pops it, leaving the two routes that were there before the tap.
  ASSERT_TRUE(spinUntil([&] { return navigator()->routeCount() == 2; }));
}

TEST_F(BillSection, TheSampleTicketsFollowThePrintedBillWithTheirOwnRows) {
  // A fixed Monday morning keeps the printed date line predictable: 6 January 2025 08:05:09
  // renders as "Monday, 06/01/2025 08:05:09".
  const QDateTime now(QDate(2025, 1, 6), QTime(8, 5, 9));
  const QList<LineItemModel> lines = BillSettingForHtml::sampleLines();
  ASSERT_EQ(lines.size(), 3);

  // Arguments are lines, font size in px, two flags, optional title and time; with both flags
  // false the third column is LƯỢT with "#1".
  const QString returnBill =
      BillSettingForHtml::htmlDocument(lines, 16, false, false, QStringLiteral("BILL TRẢ ĐỒ"), now);
  EXPECT_EQ(
      tableRows(returnBill),
      (QList<QStringList>{{QStringLiteral("TÊN MÓN"), QStringLiteral("SL"), QStringLiteral("LƯỢT")},
                          {QStringLiteral("Cá Trắm Giòn hấp gừng"), QStringLiteral("1"), QStringLiteral("#1")},
                          {QStringLiteral("Súp Lơ Xanh"), QStringLiteral("1"), QStringLiteral("#1")},
                          {QStringLiteral("Há cảo Ngọc Bích nhân tôm"), QStringLiteral("1"), QStringLiteral("#1")}}));
  EXPECT_TRUE(returnBill.contains(QStringLiteral("<h2 style=\"height: 12px\">BILL TRẢ ĐỒ</h2>")));
  EXPECT_TRUE(returnBill.contains(QStringLiteral("<h3>Bàn: 101</h3>")));
  EXPECT_TRUE(returnBill.contains(QStringLiteral("body { background: white; width: 302.36px; }")));
  EXPECT_TRUE(returnBill.contains(QStringLiteral("font-size: 16px")));
  EXPECT_TRUE(returnBill.contains(QStringLiteral("<p>Monday, 06/01/2025 08:05:09</p>")));
  // The sample lines carry no note, so no "Ghi chú" section appears.
  EXPECT_FALSE(returnBill.contains(QStringLiteral("Ghi chú")));

  // The first flag set switches the third column to ĐVT and shows each line's unit, here "Phần".
  const QString single = BillSettingForHtml::htmlDocument({lines.first()}, 20, true, false, std::nullopt, now);
  EXPECT_EQ(
      tableRows(single),
      (QList<QStringList>{{QStringLiteral("TÊN MÓN"), QStringLiteral("SL"), QStringLiteral("ĐVT")},
                          {QStringLiteral("Cá Trắm Giòn hấp gừng"), QStringLiteral("1"), QStringLiteral("Phần")}}));
  // A nullopt title drops the styled h2 block altogether.
  EXPECT_FALSE(single.contains(QStringLiteral("<h2 style=\"height: 12px\">"))) << "no title block without a title";
  EXPECT_TRUE(single.contains(QStringLiteral("font-size: 20px")));

  const QString cancel =
      BillSettingForHtml::htmlDocument({lines.last()}, 16, false, true, QStringLiteral("BILL HUỶ MÓN"), now);
  EXPECT_TRUE(cancel.contains(QStringLiteral("<h2 style=\"height: 12px\">BILL HUỶ MÓN</h2>")));
  EXPECT_EQ(tableRows(cancel).value(1),
            (QStringList{QStringLiteral("Há cảo Ngọc Bích nhân tôm"), QStringLiteral("-1"), QStringLiteral("#1")}));

  // The printed bill keeps its own page: grey behind the receipt, its title always.
  const QString printed = AppPrinterHtmlUtils::htmlDocument(lines, QString(), QStringLiteral("101"), 16, now);
  EXPECT_TRUE(printed.contains(QStringLiteral("body { background: #eee; width: 302.36px; }")));
  EXPECT_TRUE(printed.contains(QStringLiteral("<h2 style=\"height: 12px\">BILL TRẢ ĐỒ</h2>")));
}

TEST_F(BillSection, TheSampleHeaderShowsTheStoredRestaurantOrTheApplicationTitle) {
  const QDateTime now = QDateTime::currentDateTime();
  auto header = [&] {
    const QString html =
        BillSettingForHtml::htmlDocument(BillSettingForHtml::sampleLines(), 16, false, false, std::nullopt, now);
    // The header h2 holds the restaurant name followed by a <p> with its address; both captures
    // are compared.
    const QRegularExpression h2(QStringLiteral("<h2>(.*?)<p>(.*?)</p></h2>"));
    const auto match = h2.match(html);
    return QStringList{match.captured(1), match.captured(2)};
  };
  // With no login stored, the header falls back to the application title and a row of equals
  // signs.
  EXPECT_EQ(header(), (QStringList{QStringLiteral("Kestrow QZX"), QStringLiteral("=========")})) << "no login data";

  Json login = DemoData::loginAnswer({});
  // The name carries <, > and &, which must come out escaped as entities in the HTML.
  login["restaurant"]["name"] = "Quán <Bà Ba> & con";
  login["restaurant"]["address"] = "12 Lý Thường Kiệt";
  LocalStorage::setDataLogin(LoginResponse::fromJson(login));
  EXPECT_EQ(header(),
            (QStringList{QStringLiteral("Quán &lt;Bà Ba&gt; &amp; con"), QStringLiteral("12 Lý Thường Kiệt")}));

  // Removing both fields from a stored login gives the same fallback as having no login.
  login["restaurant"].erase("name");
  login["restaurant"].erase("address");
  LocalStorage::setDataLogin(LoginResponse::fromJson(login));
  EXPECT_EQ(header(), (QStringList{QStringLiteral("Kestrow QZX"), QStringLiteral("=========")}))
      << "a restaurant without a name or an address";
}

TEST_F(BillSection, EachPaperSizeIsSavedAndRendersTheThreeSamplesAtItsWidth) {
  REQUIRE_CHROMIUM();
  openBill(htmlSettings());
  BillSettingForHtml* panel = htmlPanel();
  ASSERT_NE(panel, nullptr);
  // The first run starts after the panel's first frame; the loading view stands meanwhile.
  ASSERT_TRUE(spinUntil([&] { return panel->isLoading(); }));
  EXPECT_EQ(panel->previews()->objectName(), QStringLiteral("AppLoadingSimpleWidget"));
  EXPECT_TRUE(visibleTexts(panel->previews()).contains(QStringLiteral("Đang tải hình ảnh mẫu")));
  saveScreenshot(&frame(), QStringLiteral("settings_bill_preview_loading"));
  ASSERT_TRUE(waitForRuns(panel, 1)) << "the first run never ended";
  // The default paper is mm80, which renders 558 dots wide.
  EXPECT_EQ(decoded(panel->image(Preview::returnBill)).width(), 558);

  struct Case {
    Qt::Key key;  // from the size before
    const char* name;
    int dots;
  };
  // Keys move from the previous choice, so the list order is mm58, mm80, mm72: Up from mm80 gives
  // mm58, End gives mm72, Up from mm72 gives mm80.
  const Case cases[] = {{Qt::Key_Up, "mm58", 372}, {Qt::Key_End, "mm72", 503}, {Qt::Key_Up, "mm80", 558}};
  int runs = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel->paperList()->setFocus();
    QTest::keyClick(panel->paperList(), c.key);
    // A paper change writes the whole bill_html_setting object, and font size and message keep
    // their values.
    const Json stored = storedSettings()["bill_html_setting"];
    EXPECT_EQ(stored["paperSize"], c.name);
    EXPECT_EQ(stored["fontSize"], 16);
    EXPECT_EQ(stored["messageReturn"], "giữ nguyên");
    // The key press starts a new run at once, before the event loop turns.
    EXPECT_TRUE(panel->isLoading());
    // The count is cumulative, so it rises by one for each paper choice.
    ASSERT_TRUE(waitForRuns(panel, ++runs));
    for (Preview preview : {Preview::returnBill, Preview::singleTicket, Preview::cancelTicket}) {
      const QImage image = decoded(panel->image(preview));
      ASSERT_FALSE(image.isNull());
      EXPECT_EQ(image.width(), c.dots);
      EXPECT_GT(image.height(), 100);
    }
    for (const char* box : {"returnBillPreview", "singleTicketPreview", "cancelTicketPreview"}) {
      QWidget* shown = panel->previews()->findChild<QWidget*>(QString::fromLatin1(box));
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->width(), c.dots);
      // The "shows" property tells whether a preview box holds the rendered image or the
      // information icon.
      EXPECT_EQ(shown->property("shows").toString(), QStringLiteral("image"));
    }
    saveScreenshot(&frame(), QStringLiteral("settings_bill_preview_%1").arg(QLatin1String(c.name)));
  }
  // The single-line ticket is the shortest: one row and no title.
  EXPECT_LT(decoded(panel->image(Preview::singleTicket)).height(), decoded(panel->image(Preview::returnBill)).height());
}

TEST_F(BillSection, TheFontSizeChangesTheTextNotTheWidthAndTheListsStayUsableDuringARun) {
  REQUIRE_CHROMIUM();
  openBill(htmlSettings());
  BillSettingForHtml* panel = htmlPanel();
  ASSERT_TRUE(waitForRuns(panel, 1));
  const QImage at16 = decoded(panel->image(Preview::returnBill));

  // Two choices one after the other: the second is made while the first run still renders.
  panel->fontList()->setFocus();
  // End and Home select the largest and smallest entries, 27 px and 8 px.
  QTest::keyClick(panel->fontList(), Qt::Key_End);  // 27 px
  ASSERT_TRUE(panel->isLoading());
  EXPECT_EQ(storedSettings()["bill_html_setting"]["fontSize"], 27);
  QTest::keyClick(panel->fontList(), Qt::Key_Home);  // 8 px
  EXPECT_EQ(storedSettings()["bill_html_setting"]["fontSize"], 8);
  EXPECT_EQ(storedSettings()["bill_html_setting"]["paperSize"], "mm80");
  // Each choice started its own run and both end, so the total reaches 3; the comment below
  // explains why a fourth is needed.
  ASSERT_TRUE(waitForRuns(panel, 3));
  // The two runs went side by side; one more shows the samples at the size chosen last.
  click(panel->previews()->findChild<QWidget*>(QStringLiteral("reloadPreviews")));
  ASSERT_TRUE(waitForRuns(panel, 4));
  const QImage at8 = decoded(panel->image(Preview::returnBill));

  panel->fontList()->setFocus();
  QTest::keyClick(panel->fontList(), Qt::Key_End);
  ASSERT_TRUE(waitForRuns(panel, 5));
  const QImage at27 = decoded(panel->image(Preview::returnBill));
  // The paper width stays; smaller type makes a shorter ticket, and every size draws anew.
  for (const QImage& image : {at8, at16, at27}) EXPECT_EQ(image.width(), 558);
  EXPECT_LT(at8.height(), at16.height());
  // Images are compared pixel for pixel, so a font change must yield a different render even at
  // the same width.
  EXPECT_NE(at16, at27);
  EXPECT_NE(at8, at27);
  saveScreenshot(&frame(), QStringLiteral("settings_bill_preview_font27"));
}

TEST_F(BillSection, ResetRestoresPaperFontAndMessageAndRendersAgain) {
  REQUIRE_CHROMIUM();
  AppSettings stored = htmlSettings();
  stored.billReturnType = BillReturnItemType::byHeight;
  // Non-default paper, font and message make every value that reset restores visible in the check
  // below.
  stored.billHtmlSetting = {PaperSizeSetting::mm58, 22, QStringLiteral("hẹn gặp lại")};
  openBill(stored);
  BillSettingForHtml* panel = htmlPanel();
  ASSERT_TRUE(waitForRuns(panel, 1));
  EXPECT_EQ(panel->paperList()->currentText(), QStringLiteral("mm58"));
  EXPECT_EQ(panel->fontList()->currentText(), QStringLiteral("22 px"));

  click(panel->findChild<QWidget*>(QStringLiteral("resetButton")));
  const Json saved = storedSettings();
  // Reset writes mm80, 16 and an empty message but leaves the printer type and the chosen template
  // as they were.
  EXPECT_EQ(saved["bill_html_setting"], Json::parse(R"({"paperSize": "mm80", "fontSize": 16, "messageReturn": ""})"));
  EXPECT_EQ(saved["app_printer_type"], "withHtml");
  EXPECT_EQ(saved["bill_return_type"], "byHeight");
  EXPECT_EQ(panel->paperList()->currentText(), QStringLiteral("mm80"));
  EXPECT_EQ(panel->fontList()->currentText(), QStringLiteral("16 px"));
  EXPECT_TRUE(panel->isLoading());
  ASSERT_TRUE(waitForRuns(panel, 2));
  EXPECT_EQ(decoded(panel->image(Preview::cancelTicket)).width(), 558);

  // "Tải lại mẫu" renders the same samples again.
  click(panel->previews()->findChild<QWidget*>(QStringLiteral("reloadPreviews")));
  EXPECT_TRUE(panel->isLoading());
  ASSERT_TRUE(waitForRuns(panel, 3));
  // Reloading renders again without writing anything to the store.
  EXPECT_EQ(storedSettings(), saved);
}

TEST_F(BillSection, WithoutARendererThePreviewsShowTheInformationIconAndTheSettingIsStillSaved) {
  noRenderer();
  openBill(htmlSettings());
  BillSettingForHtml* panel = htmlPanel();
  ASSERT_TRUE(waitForRuns(panel, 1));
  // A failed run ends at once and leaves no images and no loading view.
  EXPECT_FALSE(panel->isLoading());
  for (Preview preview : {Preview::returnBill, Preview::singleTicket, Preview::cancelTicket})
    EXPECT_FALSE(panel->image(preview).has_value());
  for (const char* box : {"returnBillPreview", "singleTicketPreview", "cancelTicketPreview"})
    EXPECT_EQ(panel->previews()->findChild<QWidget*>(QString::fromLatin1(box))->property("shows").toString(),
              QStringLiteral("icon"));
  panel->paperList()->setFocus();
  QTest::keyClick(panel->paperList(), Qt::Key_Up);
  EXPECT_EQ(storedSettings()["bill_html_setting"]["paperSize"], "mm58");
  ASSERT_TRUE(waitForRuns(panel, 2));
  // Without images the box still takes the width of the chosen paper, 372 for mm58.
  EXPECT_EQ(panel->previews()->findChild<QWidget*>(QStringLiteral("cancelTicketPreview"))->width(), 372);
  // The settings page stays the top route, so the failure opens no dialog.
  EXPECT_EQ(topRoute(), settings.data()) << "no message is shown";
  saveScreenshot(&frame(), QStringLiteral("settings_bill_preview_no_renderer"));
}

TEST_F(BillSection, APanelLeftDuringARunIsLeftAloneAndAPanelShownAgainStartsAfresh) {
  REQUIRE_CHROMIUM();
  BillSettingsWidget* bill = openBill(htmlSettings());
  // A QPointer becomes null when the panel is destroyed, which lets the test see the old panel go
  // after the switch.
  QPointer<BillSettingForHtml> first = htmlPanel();
  ASSERT_TRUE(spinUntil([&] { return first && first->isLoading(); }));
  click(bill->htmlSwitch());  // to printer text while the first run renders
  spinTurns();
  EXPECT_EQ(bill->panel()->objectName(), QStringLiteral("BillSettingForNormal"));
  ASSERT_TRUE(spinUntil([&] { return first.isNull(); }));
  // The browser finishes what it was asked for; nothing follows from it.
  spinFor(1500);
  EXPECT_EQ(storedSettings()["app_printer_type"], "normal");

  click(bill->htmlSwitch());
  spinTurns();
  BillSettingForHtml* again = htmlPanel();
  ASSERT_NE(again, nullptr);
  // A panel shown again starts with no images from the earlier one and counts its runs from zero.
  EXPECT_FALSE(again->image(Preview::returnBill).has_value());
  ASSERT_TRUE(spinUntil([&] { return again->isLoading(); }));
  ASSERT_TRUE(waitForRuns(again, 1));
  EXPECT_TRUE(again->image(Preview::returnBill).has_value());
  // Toggling the switch off and on keeps the stored HTML message.
  EXPECT_EQ(storedSettings()["bill_html_setting"]["messageReturn"], "giữ nguyên");
}

}  // namespace
