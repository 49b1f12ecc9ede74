/*
 * Tests of the return button on the by-table view: the status request sent to the POS server, the
 * bill printed on the fake cashier printer as decoded printer text or as one raster picture, the
 * retry question when the printer takes nothing, and refusals before anything is sent.
 * FinishReturnTest adds helpers that find a table's box by its header title and select the table
 * with a header tap. billsOf turns each non-empty printer connection into a decoded ticket, so one
 * successful return yields one bill.
 */
#include "finish_page_fixture.h"

#include "features/pages/finish/button_print_return_items_widget.h"
#include "features/pages/home/chose_printer_bill_widget.h"
#include "utils/app_printer/html_to_image.h"

using namespace finish_page_test;

namespace {

// The demo restaurant's Bàn 1 waits for Phở (2, line 7001) and Nem (1, line 7002), both cooked.
const Json kTable1Return =
    Json{{"line_item_ids", {{"7001", "[]"}, {"7002", "[]"}}},
         {"status", 6},
         {"kitchens", {{{"menu_item_id", 101}, {"quantity", 2}}, {{"menu_item_id", 115}, {"quantity", 1}}}},
         {"location_id", nullptr}};

// The tickets the printer took, each connection's bytes (the reachability check's is empty).
QList<DecodedTicket> billsOf(const FakePrinter& printer) {
  QList<DecodedTicket> out;
  for (const QByteArray& bytes : printer.connections())
    if (!bytes.isEmpty()) out << EscPosDecoder::decode(bytes);
  return out;
}

}  // namespace

// A fixture for tests that always start on the by-table view, where boxes are titled "Bàn: " and
// the table name.
class FinishReturnTest : public FinishPageTest {
 protected:
  ButtonPrintReturnItemsWidget* returnButton() { return body()->rail()->returnButton(); }
  QWidget* tableBox(const QString& name) {
    // Looks only among built boxes, so this returns nullptr both for a hidden table and for one
    // scrolled out of view.
    return boxTitled(view<FinishViewByTableWidget>()->boxes(), QStringLiteral("Bàn: ") + name);
  }
  // A tap on the table's header: every line the stock covers.
  void selectTable(const QString& name) {
    QWidget* box = tableBox(name);
    ASSERT_NE(box, nullptr) << name.toStdString();
    click(headerOf(box));
  }
};

TEST_F(FinishReturnTest, AReturnSetsStatusSixPrintsTheBillAsPrinterTextAndHidesTheLines) {
  openReturnPage();
  selectTable(QStringLiteral("1"));
  ASSERT_EQ(idsOf(state().lineItemSelects), (QList<qint64>{7001, 7002}));
  // Holding the status answer keeps the processing overlay up long enough to be inspected.
  server->setAnswer(QStringLiteral("POST"), QStringLiteral("/v1/update-status-item"), FakeAnswer::never());

  click(returnButton());
  // The overlay covers the page while the server and the printer work.
  ASSERT_TRUE(waitForDialog(QStringLiteral("ProcessingWidget")));
  EXPECT_EQ(findVisible<QLabel>(topRoute(), QStringLiteral("processingMessage"))->text(),
            QStringLiteral("Đang xử lý..."));
  saveScreenshot(&frame(), QStringLiteral("finish_return_processing"));
  // One held request means the update reached the server and now waits for its answer.
  ASSERT_TRUE(spinUntil([&] { return server->heldCount() == 1; }));
  EXPECT_EQ(topRoute()->objectName(), QStringLiteral("ProcessingWidget")) << "until the server answers";
  // Releasing the held answer lets the return finish, so the overlay closes and the success notice
  // appears.
  server->answerHeld(FakeAnswer::json(Json{{"data", "Cập nhật thành công"}}));
  ASSERT_TRUE(waitForNotice(QStringLiteral("Thành công!")));
  EXPECT_EQ(topRoute(), shell.data()) << "the overlay has closed";
  saveScreenshot(&frame(), QStringLiteral("finish_return_done"));

  // Exactly one update, carrying both of Bàn 1's lines and their kitchen quantities.
  EXPECT_EQ(bodiesTo(QStringLiteral("/v1/update-status-item")), QList<Json>{kTable1Return});
  ASSERT_TRUE(cashier->waitForClosed(2));
  const QList<DecodedTicket> bills = billsOf(*cashier);
  ASSERT_EQ(bills.size(), 1);
  const QStringList texts = bills[0].texts();
  // The printed header and dish names come out without Vietnamese marks, as the compared texts
  // show.
  EXPECT_EQ(texts.mid(0, 4),
            (QStringList{"Nha hang Sen Vang", "12 Ly Thuong Kiet, Hoan Kiem, Ha Noi", "BILL TRA DO", "Ban: 1"}));
  EXPECT_EQ(ticketDishNames(bills), (QStringList{"Pho bo tai", "Nem ran"}));
  EXPECT_TRUE(bills[0].cut);

  // The lines went at once, and nothing stays selected.
  EXPECT_EQ(state().keepIdItemFinish, (QList<qint64>{7001, 7002}));
  EXPECT_TRUE(state().lineItemSelects.isEmpty());
  EXPECT_EQ(tableBox(QStringLiteral("1")), nullptr);
  // Seven tables drop to six once Bàn 1's only waiting lines are hidden.
  EXPECT_EQ(view<FinishViewByTableWidget>()->tables().size(), 6);
  // The next answer (the server no longer has them) brings the kept ids to an end.
  reload();
  EXPECT_TRUE(state().keepIdItemFinish.isEmpty());
}

TEST_F(FinishReturnTest, TheHtmlBillIsARasterAsWideAsItsPaper) {
  // The HTML bill is rendered by a browser, so the test cannot run without one.
  if (HtmlToImage::findBrowser().isEmpty()) GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
  openReturnPage({.html = true});
  struct Case {
    PaperSizeSetting paper;
    int dots;
    QString table;
    QList<qint64> lines;
  };
  // Each paper size with its expected raster width, and a table whose header tap selects exactly
  // the listed lines.
  const Case cases[] = {
      {PaperSizeSetting::mm58, 372, QStringLiteral("5"), {7024}},
      {PaperSizeSetting::mm72, 503, QStringLiteral("1"), {7001, 7002}},
      {PaperSizeSetting::mm80, 558, QStringLiteral("Sân vườn"), {7046}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table.toStdString());
    // The paper size is stored before each return, so each bill is rendered for its own paper.
    AppSettings settings = LocalStorage::getAppSettings();
    settings.billHtmlSetting.paperSize = c.paper;
    LocalStorage::setAppSettings(settings);
    // Old connections and the previous "Thành công!" notice would otherwise satisfy the waits
    // below early.
    cashier->clear();
    clearNotice();
    selectTable(c.table);
    ASSERT_EQ(idsOf(state().lineItemSelects), c.lines);
    click(returnButton());
    // The first bill starts the browser, which may take a loaded machine the renderer's own limits
    // (20 s to start, 15 s a command).
    ASSERT_TRUE(waitForNotice(QStringLiteral("Thành công!"), 90000)) << "no bill printed";
    ASSERT_TRUE(cashier->waitForClosed(2));
    const QList<DecodedTicket> bills = billsOf(*cashier);
    ASSERT_EQ(bills.size(), 1);
    const QList<QImage> images = bills[0].images();
    ASSERT_EQ(images.size(), 1) << "the bill is one picture";
    EXPECT_EQ(images[0].width(), c.dots);
    // A height above half the width rejects a bill cut short, for example above 186 rows on 372
    // dots.
    EXPECT_GT(images[0].height(), c.dots / 2) << "a whole bill, not a sliver";
    EXPECT_TRUE(bills[0].cut);
    images[0].save(QStringLiteral(QZX_BINARY_DIR "/screenshots/finish_html_bill_%1.png").arg(c.dots));
  }
  // Three returns, each updated on the server once.
  EXPECT_EQ(bodiesTo(QStringLiteral("/v1/update-status-item")).size(), 3);
}

TEST_F(FinishReturnTest, ABillPrinterThatTakesNothingAsksToRetryAndLosesNothing) {
  openReturnPage();
  // In drop mode the printer takes nothing, so the server accepts the return but no bill is
  // printed.
  cashier->setMode(FakePrinter::Mode::drop);
  selectTable(QStringLiteral("1"));
  click(returnButton());

  // Returned on the server, the bill not printed: the question, with only "Thử in lại".
  ASSERT_TRUE(waitForDialog(QStringLiteral("ConfirmActionDialog")));
  EXPECT_EQ(topDialog()->title(), QStringLiteral("Chú ý"));
  EXPECT_EQ(topMessage(), QStringLiteral("Đã xác nhận trả đồ, nhưng không thể in hoá đơn"));
  // No "Huỷ" button: a return the server already took can only be printed again, never undone.
  EXPECT_EQ(buttonWithText(topRoute(), QStringLiteral("Huỷ")), nullptr);
  EXPECT_EQ(bodiesTo(QStringLiteral("/v1/update-status-item")), QList<Json>{kTable1Return});
  // The box is hidden even though printing failed, because the lines are already returned.
  EXPECT_EQ(tableBox(QStringLiteral("1")), nullptr) << "already returned: hidden";
  saveScreenshot(&frame(), QStringLiteral("finish_return_retry_question"));

  // The printer is back: the retry prints every returned line.
  cashier->setMode(FakePrinter::Mode::accept);
  clearNotice();
  pressInDialog(QStringLiteral("Thử in lại"));
  ASSERT_TRUE(waitForNotice(QStringLiteral("Thành công!")));
  EXPECT_EQ(ticketDishNames(billsOf(*cashier)), (QStringList{"Pho bo tai", "Nem ran"}));
  // The retry only prints again; it sends no second status update.
  EXPECT_EQ(bodiesTo(QStringLiteral("/v1/update-status-item")).size(), 1) << "the server is asked once";
  EXPECT_TRUE(state().lineItemSelects.isEmpty());

  // A printer that stays down: three questions, then the message; the lines stay returned.
  cashier->setMode(FakePrinter::Mode::drop);
  selectTable(QStringLiteral("5"));
  click(returnButton());
  // With the printer still down, each "Thử in lại" brings the question back, three times in all,
  // before the final message.
  for (int question = 1; question <= 3; ++question) {
    SCOPED_TRACE(question);
    ASSERT_TRUE(spinUntil(
        [&] {
          return topMessage() == QStringLiteral("Đã xác nhận trả đồ, nhưng không thể in hoá đơn") &&
                 topDialog()->objectName() == QStringLiteral("ConfirmActionDialog");
        },
        5000));
    pressInDialog(QStringLiteral("Thử in lại"));
  }
  ASSERT_TRUE(waitForDialog(QStringLiteral("MessageDialog")));
  EXPECT_EQ(topMessage(), QStringLiteral("Đã xác nhận trả đồ, nhưng không thể in hoá đơn"));
  // Even after giving up on the bill, the returned line stays kept and hidden and the selection is
  // emptied.
  EXPECT_EQ(idsOf(state().lineItemSelects), QList<qint64>()) << "the selection is emptied";
  EXPECT_TRUE(state().keepIdItemFinish.contains(7024));
  pressInDialog(QStringLiteral("Xác nhận"));
  EXPECT_EQ(topRoute(), shell.data());
}

TEST_F(FinishReturnTest, TheButtonRefusesWithoutASelectionWithoutAPrinterAndWithAPrinterOutOfReach) {
  openReturnPage();
  // Nothing is selected yet, so the page refuses before any request or print.
  click(returnButton());
  ASSERT_TRUE(waitForDialog(QStringLiteral("MessageDialog")));
  EXPECT_EQ(topMessage(), QStringLiteral("Không có món nào được chọn"));
  pressInDialog(QStringLiteral("Xác nhận"));

  // The printer out of reach: its message, nothing sent, the selection kept.
  selectTable(QStringLiteral("1"));
  const PrinterModel gone = *container().read(homeProvider).printerMainSelect;
  // Destroying the fake printer leaves its address unanswered, so the reachability check fails
  // before the server is asked.
  cashier.reset();
  click(returnButton());
  ASSERT_TRUE(waitForDialog(QStringLiteral("MessageDialog")));
  EXPECT_EQ(topMessage(),
            QStringLiteral("Không kết nối được máy in\n- Máy in thu ngân (127.0.0.5)\nVui lòng thử lại!"));
  EXPECT_TRUE(bodiesTo(QStringLiteral("/v1/update-status-item")).isEmpty());
  // Nothing was sent, so the selection and Bàn 1's box both stay.
  EXPECT_EQ(idsOf(state().lineItemSelects), (QList<qint64>{7001, 7002}));
  EXPECT_NE(tableBox(QStringLiteral("1")), nullptr);
  saveScreenshot(&frame(), QStringLiteral("finish_return_printer_gone"));
  pressInDialog(QStringLiteral("Xác nhận"));

  // No main bill printer (the list could not be loaded).
  server->setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/printer-main"), FakeAnswer::json(Json::object(), 500));
  click(shell->printerChooser()->findChild<QAbstractButton*>(QStringLiteral("reloadPrinters")));
  // Both conditions are needed: the selection is also empty while the reload is still in flight.
  ASSERT_TRUE(spinUntil([&] {
    return !container().read(homeProvider).printerMainSelect && !container().read(homeProvider).isLoadingPrinterMain;
  }));
  click(returnButton());
  ASSERT_TRUE(waitForDialog(QStringLiteral("MessageDialog")));
  // The missing printer is reported before any reachability check or server request.
  EXPECT_EQ(topMessage(), QStringLiteral("Máy in bill tổng chưa được thiếp lập!"));
  EXPECT_TRUE(bodiesTo(QStringLiteral("/v1/update-status-item")).isEmpty());
  (void)gone;
}
