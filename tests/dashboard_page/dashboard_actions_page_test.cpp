// What the overview's buttons do, end to end: sending in kitchen-ticket mode (tickets on the
// kitchens' printers) and in push mode (status 2, nothing printed), dishes without a printer
// going through the location chooser in each of its states, the send button's refusals, answering
// cancel requests, a printer that takes no ticket ending in the print-error strip and the strip
// printed again, a failed load and its retry, pulling down to reload, and a notice on the
// real-time channel bringing a new dish onto the page.

#include "dashboard_page_fixture.h"

#include "features/dialogs/app_dialogs.h"
#include "features/pages/dashboard/box_item_printer_widget.h"
#include "features/pages/dashboard/button_print_widget.h"
#include "features/pages/dashboard/confirm_print_again_widget.h"
#include "features/pages/dashboard/request_cancel_widget.h"
#include "features/pages/dashboard/view_by_dish_widget.h"
#include "features/pages/dashboard/view_by_order_time_widget.h"
#include "features/pages/dashboard/view_request_cancel_widget.h"
#include "features/widgets/app_empty_widget.h"
#include "features/widgets/virtual_scroll_area.h"
#include "support/redis_fixture.h"

#include <QRadioButton>

using namespace dashboard_page_test;

namespace {

// Decodes the ESC/POS bytes the fake printer received into tickets and lists their dish names,
// which the tickets print without diacritics.
QStringList dishesPrintedOn(const FakePrinter& printer) { return ticketDishNames(EscPosDecoder::decode(printer.bytes())); }

// Builds the line_item_ids object that a status update posts: each id becomes a string key mapped
// to the string "[]". For example, {5, 6} gives {"5": "[]", "6": "[]"}.
Json plainIds(const QList<qint64>& ids) {
  Json map = Json::object();
  for (qint64 id : ids) map[std::to_string(id)] = "[]";
  return map;
}

class ActionsPageTest : public DashboardPageTest {
 protected:
  // The ASSERT returns only from this helper, so the calling test continues after a missing line
  // unless it checks for failures.
  void tapLine(qint64 lineId) {
    LineFoodWidget* line = lineWidget(lineId);
    ASSERT_NE(line, nullptr) << "line " << lineId << " is not on the page";
    click(line->row());
    settle();
  }
  // Spins the event loop so the asynchronous send has started before the test looks at its
  // effects.
  void pressSend() {
    click(page()->rail()->sendButton());
    spinTurns();
  }
  // Records the overlays and dialogs that open on the window's navigator.
  void recordRoutes() {
    // recorder_ is the connection's context, so the handler is disconnected when the fixture is
    // destroyed.
    QObject::connect(navigator(), &Navigator::routesChanged, &recorder_, [this] {
      QWidget* top = navigator()->topContent();
      // Each top route is recorded once, however many route changes it survives. lastTop_ is a
      // QPointer, so a destroyed widget does not linger in the comparison.
      if (!top || top == lastTop_) return;
      lastTop_ = top;
      if (auto* overlay = qobject_cast<ProcessingWidget*>(top))
        routes << QStringLiteral("overlay:") + overlay->message();
      else if (auto* card = qobject_cast<DialogCard*>(top))
        routes << QStringLiteral("dialog:") + card->title();
    });
  }
  // Polls until the top route is a DialogCard with this title, or the timeout passes.
  bool waitForDialog(const QString& title, int timeoutMs = 5000) {
    return spinUntil(
        [&] {
          auto* card = qobject_cast<DialogCard*>(topRoute());
          return card && card->title() == title;
        },
        timeoutMs);
  }
  // Counts the GET requests to /v1/order-time the fake server has received. Tests compare this
  // count before and after an action to detect a reload.
  int orderLoads() const { return int(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/order-time")).size()); }

  QStringList routes;

 private:
  QObject recorder_;
  QPointer<QWidget> lastTop_;
};

TEST_F(ActionsPageTest, InKitchenTicketModeTheSendMarksCookedPrintsAndHidesTheLinesUntilTheReload) {
  // Ticket mode without manager rights is the set-up in which the send prints kitchen tickets.
  openPage({.ticketMode = true, .manager = false});
  EXPECT_TRUE(page()->rail()->sendButton()->ticketMode());
  EXPECT_EQ(page()->rail()->sendButton()->text(), QStringLiteral("IN BILL"));
  EXPECT_EQ(unnamedControls(page()), QStringList()) << "every control of the page is named";
  // lineOf takes an order call id and an item id.
  const LineItemModel rolls = lineOf(1511, 201);
  const LineItemModel salad = lineOf(1511, 202);
  const LineItemModel fish = lineOf(1511, 106);
  tapLine(rolls.id);
  tapLine(fish.id);
  recordRoutes();
  // The reload after the send waits, to see the sent lines hidden meanwhile.
  bool hold = true;
  server.setHandler(QStringLiteral("GET"), QStringLiteral("/v1/order-time"), [&](const FakeRequest&) {
    return hold ? FakeAnswer::never() : FakeAnswer::json(orders);
  });
  // Baseline count of loads, taken before the send.
  const int loads = orderLoads();

  pressSend();
  ASSERT_TRUE(waitForNotice(QStringLiteral("Thành công!")));
  // The processing overlay is the only route opened; no dialog appears.
  EXPECT_EQ(routes, QStringList{QStringLiteral("overlay:Đang xử lý...")});
  ASSERT_EQ(statusUpdates().size(), 1);
  // Status 4 with a null location_id is what a ticket-mode send posts for lines whose printer is
  // known.
  EXPECT_EQ(statusUpdates()[0],
            (Json{{"line_item_ids", plainIds({rolls.id, fish.id})}, {"status", 4}, {"location_id", nullptr}}));
  // Each kitchen printer sees two closed connections: the check first, then the ticket.
  ASSERT_TRUE(kitchens.cold.waitForClosed(2));  // the check, then the ticket
  ASSERT_TRUE(kitchens.hot.waitForClosed(2));
  // Each dish prints only on its own kitchen's printer.
  EXPECT_EQ(dishesPrintedOn(kitchens.cold), QStringList{QStringLiteral("Goi cuon tom thit")});
  EXPECT_EQ(dishesPrintedOn(kitchens.hot), QStringList{QStringLiteral("Ca kho to")});
  EXPECT_TRUE(state().itemSelecting.isEmpty());

  // Sent lines leave the page at once; the reload is asked for and keeps them away by their status.
  ASSERT_TRUE(spinUntil([&] { return orderLoads() == loads + 1; }));
  settle();
  EXPECT_EQ(lineWidget(rolls.id), nullptr);
  EXPECT_EQ(lineWidget(fish.id), nullptr);
  EXPECT_NE(lineWidget(salad.id), nullptr);
  // The sent ids are kept, and the page hides them while the reload is pending.
  EXPECT_EQ(state().keepIdItemFinish, (QList<qint64>{rolls.id, fish.id}));
  // Later loads answer at once, and the held load is answered here.
  hold = false;
  server.answerHeld(FakeAnswer::json(orders));
  // The reload's value clears the kept ids, as the data listener does.
  ASSERT_TRUE(spinUntil([&] { return state().keepIdItemFinish.isEmpty(); }));
  settle();
  // The line stays hidden, now because of its status rather than its kept id.
  EXPECT_EQ(lineWidget(rolls.id), nullptr) << "cooked now";
  EXPECT_NE(lineWidget(salad.id), nullptr);
  EXPECT_EQ(qobject_cast<ProcessingWidget*>(topRoute()), nullptr) << "the overlay closed";
}

TEST_F(ActionsPageTest, InPushModeTheSendMovesTheLinesOnWithoutATicket) {
  // The default options use push mode.
  openPage();
  EXPECT_EQ(page()->rail()->sendButton()->text(), QStringLiteral("Chuyển"));
  const LineItemModel squid = lineOf(1502, 108);
  const LineItemModel rolls = lineOf(1511, 201);
  tapLine(rolls.id);
  // Scrolls to the end so the squid's row is on the page before it is tapped.
  page()->view()->area()->scrollModel()->setValue(100000);
  settle();
  tapLine(squid.id);
  pressSend();
  ASSERT_TRUE(waitForNotice(QStringLiteral("Thành công!")));
  ASSERT_EQ(statusUpdates().size(), 1);
  // Push mode posts status 2.
  EXPECT_EQ(statusUpdates()[0]["status"], 2);
  EXPECT_EQ(statusUpdates()[0]["line_item_ids"], plainIds({rolls.id, squid.id}));
  // One closed connection per kitchen, the printer check only.
  ASSERT_TRUE(kitchens.hot.waitForClosed(1));
  ASSERT_TRUE(kitchens.cold.waitForClosed(1));
  // Gives any late ticket time to arrive before checking that no bytes came.
  spinFor(200);
  EXPECT_EQ(kitchens.hot.connectionCount(), 1) << "only the printer check";
  EXPECT_TRUE(kitchens.hot.bytes().isEmpty());
  EXPECT_TRUE(kitchens.cold.bytes().isEmpty());
}

TEST_F(ActionsPageTest, TheSendRefusesAnEmptySelectionAndATicketSendWithoutAMainPrinter) {
  // No main printer is configured, which a ticket send refuses.
  openPage({.ticketMode = true, .manager = false, .mainPrinters = false});
  pressSend();
  // With nothing selected, the send stops at a notice before any check.
  EXPECT_EQ(noticeText(), QStringLiteral("Không có sản phẩm nào được chọn"));
  tapLine(lineOf(1511, 201).id);
  pressSend();
  // With a line selected, the missing main printer stops the send at a dialog.
  ASSERT_TRUE(waitForDialog(QStringLiteral("Thông báo")));
  EXPECT_EQ(topMessage(), QStringLiteral("Máy in bill tổng chưa được thiếp lập!"));
  pressDialog(QStringLiteral("actionButton"));
  spinFor(100);
  // The refusal posts nothing.
  EXPECT_TRUE(statusUpdates().isEmpty());
  EXPECT_EQ(state().itemSelecting.size(), 1) << "the selection stays";
}

TEST_F(ActionsPageTest, DishesWithoutAPrinterGoToTheLocationTheUserChooses) {
  openPage({.ticketMode = true, .manager = false});
  // The chooser's answers: a failure, a load that waits, an empty list, then the four kitchens.
  server.queueAnswer(QStringLiteral("GET"), QStringLiteral("/v1/printer-location"),
                     FakeAnswer::json(Json{{"message", "lỗi"}}, 500));
  server.queueAnswer(QStringLiteral("GET"), QStringLiteral("/v1/printer-location"), FakeAnswer::never());
  page()->view()->area()->scrollModel()->setValue(100000);
  settle();
  // Its printer is invalid, so the send has to ask for a location.
  const LineItemModel pancake = lineOf(1509, 114);  // no kitchen printer yet
  const LineItemModel squid = lineOf(1502, 108);
  ASSERT_FALSE(pancake.printer.isValid());
  tapLine(pancake.id);
  tapLine(squid.id);
  pressSend();

  // The squid goes first, to its own kitchen; then the chooser opens for the pancake.
  ASSERT_TRUE(waitForDialog(QStringLiteral("Chọn khu vực in")));
  ASSERT_TRUE(spinUntil([&] { return findVisible(topRoute(), QStringLiteral("AppErrorSimpleWidget")) != nullptr; }));
  EXPECT_TRUE(visibleTexts(topRoute()).contains(QStringLiteral("Có lỗi xảy ra, vui lòng thử lại")));
  saveScreenshot(&frame(), QStringLiteral("dashboard_location_error"));
  // The squid's update is posted and printed before the chooser is answered.
  ASSERT_EQ(statusUpdates().size(), 1);
  EXPECT_EQ(statusUpdates()[0]["line_item_ids"], plainIds({squid.id}));
  EXPECT_EQ(dishesPrintedOn(kitchens.hot), QStringList{QStringLiteral("Muc chien gion")});

  // Retrying shows the loading state while the second queued answer is held.
  click(topRoute()->findChild<QWidget*>(QStringLiteral("retryButton")));
  ASSERT_TRUE(spinUntil([&] { return findVisible(topRoute(), QStringLiteral("AppLoadingSimpleWidget")) != nullptr; }));
  EXPECT_TRUE(visibleTexts(topRoute()).contains(QStringLiteral("Đang tải dữ liệu")));
  saveScreenshot(&frame(), QStringLiteral("dashboard_location_loading"));
  ASSERT_TRUE(spinUntil([&] { return server.heldCount() == 1; }));
  // An empty data array shows the empty state.
  server.answerHeld(FakeAnswer::json(Json{{"data", Json::array()}}));
  ASSERT_TRUE(spinUntil([&] { return findVisible(topRoute(), QStringLiteral("AppEmptyWidget")) != nullptr; }));
  EXPECT_EQ(findVisible<AppEmptyWidget>(topRoute())->message(), QStringLiteral("Không có khu vực nào"));
  saveScreenshot(&frame(), QStringLiteral("dashboard_location_empty"));

  // Reloading reaches the default answer with four locations.
  click(buttonWithText(topRoute(), QStringLiteral("Tải lại")));
  ASSERT_TRUE(spinUntil([&] { return topRoute()->findChildren<QRadioButton*>().size() == 4; }));
  const auto rows = topRoute()->findChildren<QRadioButton*>();
  // The first location is checked before any tap.
  EXPECT_TRUE(rows[0]->isChecked()) << "the first location is chosen until a tap";
  click(rows[1]);  // "Bếp lạnh"
  EXPECT_EQ(rows[1]->text(), QStringLiteral("Bếp lạnh"));
  saveScreenshot(&frame(), QStringLiteral("dashboard_location_list"));
  // Confirming sends the pancake to the chosen location.
  click(topRoute()->findChild<QWidget*>(QStringLiteral("confirmButton")));

  ASSERT_TRUE(spinUntil([&] { return statusUpdates().size() == 2; }));
  // The second update carries only the pancake, with status 4 and the cold kitchen's id as
  // location_id.
  EXPECT_EQ(statusUpdates()[1],
            (Json{{"line_item_ids", plainIds({pancake.id})}, {"status", 4}, {"location_id", DemoData::kColdKitchen}}));
  ASSERT_TRUE(waitForNotice(QStringLiteral("Thành công!")));
  // The cold printer closes twice: the check, then the ticket.
  ASSERT_TRUE(kitchens.cold.waitForClosed(2));
  EXPECT_EQ(dishesPrintedOn(kitchens.cold), QStringList{QStringLiteral("Banh xeo")});
}

// The page reloads after every send that got past the button's refusals, also when nothing was
// sent; the chooser stays through a tap beside it.
TEST_F(ActionsPageTest, ASendStoppedByThePrinterCheckOrTheChooserStillReloads) {
  // The squid's kitchen printer is switched off: nothing listens at its address.
  for (Json& c : orders["data"])
    for (Json& line : c["line_items"])
      if (c["id"] == 1502 && line["item_id"] == 108) line["printer"]["ip"] = "127.0.0.9";
  // The squid's printer now points at an address where nothing listens.
  openPage({.ticketMode = true, .manager = false});
  page()->view()->area()->scrollModel()->setValue(100000);
  settle();

  // The squid's kitchen does not answer: the message, nothing sent, the selection kept.
  const LineItemModel squid = lineOf(1502, 108);
  tapLine(squid.id);
  // Baseline count of loads for this send.
  int loads = orderLoads();
  pressSend();
  ASSERT_TRUE(waitForDialog(QStringLiteral("Thông báo")));
  EXPECT_TRUE(topMessage().startsWith(QStringLiteral("Không kết nối được máy in\n")));
  pressDialog(QStringLiteral("actionButton"));
  // The send reloads the page even though the printer check refused it.
  ASSERT_TRUE(spinUntil([&] { return orderLoads() == loads + 1; })) << "no reload after the refused check";
  EXPECT_TRUE(statusUpdates().isEmpty());
  // The refused send keeps the squid selected.
  EXPECT_EQ(state().itemSelecting, QList<LineItemModel>{squid});
  // Deselects the squid so the next send carries only the pancake.
  tapLine(squid.id);

  // The pancake has no kitchen: the chooser ignores a tap beside it, and "Huỷ" sends nothing.
  const LineItemModel pancake = lineOf(1509, 114);
  tapLine(pancake.id);
  loads = orderLoads();
  pressSend();
  ASSERT_TRUE(waitForDialog(QStringLiteral("Chọn khu vực in")));
  ASSERT_TRUE(spinUntil([&] { return topRoute()->findChildren<QRadioButton*>().size() == 4; }));
  QWidget* chooser = topRoute();
  // Clicks the chooser's parent near its corner, outside the card.
  QTest::mouseClick(chooser->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
  spinFor(200);
  EXPECT_EQ(topRoute(), chooser) << "a tap outside does not close the chooser";
  // No reload yet, because the send is still waiting on the chooser.
  EXPECT_EQ(orderLoads(), loads) << "the send still waits for the chooser";
  // Cancelling the chooser ends the send, which then reloads.
  pressDialog(QStringLiteral("cancelButton"));
  ASSERT_TRUE(spinUntil([&] { return orderLoads() == loads + 1; })) << "no reload after the cancelled chooser";
  EXPECT_TRUE(statusUpdates().isEmpty());
  // All routes are closed again.
  EXPECT_EQ(topRoute(), shell.data());
}

// Right after a combo's parts are sent, the combo has nothing left to show until the reload: it
// is not shown, so no tap or header selects the combo record, and no send posts it as a dish.
TEST_F(ActionsPageTest, AComboWithAllItsPartsSentLeavesThePageUntilTheReload) {
  openPage();
  page()->view()->area()->scrollModel()->setValue(100000);
  settle();
  // The lunch combo has three new parts.
  const LineItemModel lunch = lineOf(1509, 502);  // three new parts
  const LineItemModel pancake = lineOf(1509, 114);
  ASSERT_EQ(lunch.comboItems.size(), 3);
  // Tapping the combo selects its parts, never the combo record.
  tapLine(lunch.id);
  ASSERT_EQ(idsOf(state().itemSelecting), idsOf(lunch.comboItems));
  // The reload after the send waits: the parts are hidden by their ids meanwhile.
  server.setHandler(QStringLiteral("GET"), QStringLiteral("/v1/order-time"),
                    [](const FakeRequest&) { return FakeAnswer::never(); });
  pressSend();
  ASSERT_TRUE(waitForNotice(QStringLiteral("Thành công!")));
  ASSERT_EQ(statusUpdates().size(), 1);
  settle();
  // The kept ids are exactly the parts' ids.
  ASSERT_EQ(state().keepIdItemFinish, idsOf(lunch.comboItems));

  EXPECT_EQ(lineWidget(lunch.id), nullptr) << "the combo has nothing left to show";
  QWidget* box1509 = box(QStringLiteral("BoxOrderTimeWidget"), "orderTimeId", 1509);
  ASSERT_NE(box1509, nullptr) << "the pancake keeps its order call on the page";
  click(box1509->findChild<QWidget*>(QStringLiteral("orderTimeHeader")));
  settle();
  // The header selects only the lines its box shows, here the pancake.
  EXPECT_EQ(state().itemSelecting, QList<LineItemModel>{pancake}) << "the header selects what its box shows";
  chooseView(DashboardViewType::dish);
  auto* dishes = qobject_cast<ViewByDishWidget*>(page()->view());
  ASSERT_NE(dishes, nullptr);
  QList<qint64> dishIds;
  // The dish view's merged lines, read from the second member of dishes().
  for (const LineItemModel& merged : dishes->dishes().second) dishIds << merged.itemId;
  EXPECT_FALSE(dishIds.contains(lunch.itemId)) << "nor is the combo a dish";
  EXPECT_TRUE(dishIds.contains(pancake.itemId));

  // The next send posts the pancake alone.
  pressSend();
  ASSERT_TRUE(waitForDialog(QStringLiteral("Chọn khu vực in")));
  ASSERT_TRUE(spinUntil([&] { return topRoute()->findChildren<QRadioButton*>().size() == 4; }));
  // Confirms the first location, which is checked by default.
  click(topRoute()->findChild<QWidget*>(QStringLiteral("confirmButton")));
  ASSERT_TRUE(spinUntil([&] { return statusUpdates().size() == 2; }));
  // The combo's parts are not posted again.
  EXPECT_EQ(statusUpdates()[1]["line_item_ids"], plainIds({pancake.id}));
}

TEST_F(ActionsPageTest, ACancelRequestIsAcceptedWithACancelTicketOrRefusedWithout) {
  openPage();
  chooseView(DashboardViewType::requestCancel);
  const LineItemModel greens = lineOf(1505, 110);
  const LineItemModel flan = lineOf(1512, 401);
  // Finds the visible request row of a line, or null when there is none.
  auto requestRow = [&](qint64 lineId) -> RequestCancelWidget* {
    for (auto* w : page()->findChildren<RequestCancelWidget*>())
      if (w->isVisible() && w->line().id == lineId) return w;
    return nullptr;
  };
  ASSERT_NE(requestRow(greens.id), nullptr);

  // "Huỷ" on the question does nothing.
  click(requestRow(greens.id)->findChild<QWidget*>(QStringLiteral("acceptCancelButton")));
  ASSERT_TRUE(waitForDialog(QStringLiteral("Xác nhận")));
  EXPECT_EQ(topMessage(), QStringLiteral("Chấp nhận yêu cầu huỷ món?"));
  pressDialog(QStringLiteral("ButtonCancelWidget"));
  spinFor(100);
  EXPECT_TRUE(server.requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/confirm-cancel-line-item")).isEmpty());

  click(requestRow(greens.id)->findChild<QWidget*>(QStringLiteral("acceptCancelButton")));
  ASSERT_TRUE(waitForDialog(QStringLiteral("Xác nhận")));
  pressDialog(QStringLiteral("actionButton"));
  ASSERT_TRUE(waitForNotice(QStringLiteral("Chấp nhận huỷ món thành công!")));
  auto confirms = server.requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/confirm-cancel-line-item"));
  ASSERT_EQ(confirms.size(), 1);
  // Acceptance posts the cancel line id with confirm true.
  EXPECT_EQ(confirms[0].json(), (Json{{"cancel_line_item_id", greens.id}, {"confirm", true}}));
  ASSERT_TRUE(kitchens.hot.waitForClosed(1));
  // The cancel ticket goes to the hot kitchen and names the accepted dish.
  const auto tickets = EscPosDecoder::decode(kitchens.hot.bytes());
  ASSERT_EQ(tickets.size(), 1);
  EXPECT_NE(tickets[0].find(QStringLiteral("BILL HUY MON")), nullptr);
  EXPECT_EQ(ticketDishNames(tickets), QStringList{QStringLiteral("Rau muong xao toi")});

  click(requestRow(flan.id)->findChild<QWidget*>(QStringLiteral("refuseCancelButton")));
  ASSERT_TRUE(waitForDialog(QStringLiteral("Xác nhận")));
  EXPECT_EQ(topMessage(), QStringLiteral("Từ chối yêu cầu huỷ món?"));
  pressDialog(QStringLiteral("actionButton"));
  ASSERT_TRUE(waitForNotice(QStringLiteral("Từ chối huỷ món thành công!")));
  confirms = server.requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/confirm-cancel-line-item"));
  ASSERT_EQ(confirms.size(), 2);
  // A refusal posts confirm false.
  EXPECT_EQ(confirms[1].json(), (Json{{"cancel_line_item_id", flan.id}, {"confirm", false}}));
  spinFor(200);
  // The refusal prints nothing on the cold printer.
  EXPECT_TRUE(kitchens.cold.bytes().isEmpty()) << "a refusal prints nothing";

  // A rejected answer says so, with the advice to try again.
  server.setAnswer(QStringLiteral("POST"), QStringLiteral("/v1/confirm-cancel-line-item"),
                   FakeAnswer::json(Json{{"message", "lỗi"}}, 500));
  // With the server answering 500, the refusal ends in a message dialog.
  click(requestRow(flan.id)->findChild<QWidget*>(QStringLiteral("refuseCancelButton")));
  ASSERT_TRUE(waitForDialog(QStringLiteral("Xác nhận")));
  pressDialog(QStringLiteral("actionButton"));
  ASSERT_TRUE(waitForDialog(QStringLiteral("Thông báo")));
  // The message starts with the action's name and ends with advice to try again.
  EXPECT_TRUE(topMessage().startsWith(QStringLiteral("QL chung > Xác nhận huỷ món (false) \n")));
  EXPECT_TRUE(topMessage().endsWith(QStringLiteral(".\nVui lòng thử lại")));
}

TEST_F(ActionsPageTest, APrinterThatTakesNoTicketEndsInTheStripWhichPrintsAgainOnceMended) {
  // The bar printer drops what it is sent, so every print of the beer fails.
  kitchens.bar.setMode(FakePrinter::Mode::drop);
  openPage({.ticketMode = true, .manager = false});
  EXPECT_FALSE(page()->printErrors()->isVisible());
  page()->view()->area()->scrollModel()->setValue(100000);
  settle();
  const LineItemModel beer = lineOf(1502, 307);
  tapLine(beer.id);
  pressSend();
  // Three questions after the first, second and third failed attempt.
  for (int ask = 0; ask < 3; ++ask) {
    ASSERT_TRUE(waitForDialog(QStringLiteral("Chú ý"))) << "question " << ask;
    EXPECT_EQ(topMessage(), QStringLiteral("Đã gửi món xuống bếp, nhưng không thể in hoá đơn"));
    EXPECT_EQ(buttonWithText(topRoute(), QStringLiteral("Huỷ")), nullptr);
    pressDialog(QStringLiteral("actionButton"));  // "Thử in lại"
  }
  // After the third retry the notice closes the flow.
  ASSERT_TRUE(waitForDialog(QStringLiteral("Thông báo")));
  EXPECT_EQ(topMessage(), QStringLiteral("Đã gửi món xuống bếp, nhưng không thể in hoá đơn"));
  pressDialog(QStringLiteral("actionButton"));
  settle();
  // One connection for the check plus four print attempts.
  EXPECT_EQ(kitchens.bar.connectionCount(), 1 + 4) << "the check, then four attempts";
  // The failed line is stored locally and shown in the strip.
  EXPECT_EQ(LocalStorage::getItemsPrintError(), QList<LineItemModel>{beer});
  ASSERT_TRUE(page()->printErrors()->isVisible());
  EXPECT_EQ(page()->printErrors()->lines(), QList<LineItemModel>{beer});
  const auto cards = page()->printErrors()->findChildren<BoxItemPrinterWidget*>();
  ASSERT_EQ(cards.size(), 1);
  EXPECT_TRUE(cards[0]->isVisible());
  EXPECT_EQ(cards[0]->findChild<QLabel*>(QStringLiteral("printErrorName"))->text(), QStringLiteral("Bia Hà Nội"));
  saveScreenshot(&frame(), QStringLiteral("dashboard_print_error_strip"));

  // The bar printer is mended; the strip prints its line again.
  kitchens.bar.setMode(FakePrinter::Mode::accept);
  kitchens.bar.clear();
  click(buttonWithText(page(), QStringLiteral("Chọn in lại")));
  ASSERT_TRUE(waitForDialog(QStringLiteral("Xác nhận in lại")));
  auto* body = topRoute()->findChild<ConfirmPrintAgainWidget*>();
  ASSERT_NE(body, nullptr);
  // The figures start at 3 / 3, all of the line chosen for reprint.
  EXPECT_EQ(body->figures(), QStringLiteral("3 / 3"));
  // The dialog is a third of the frame wide.
  EXPECT_EQ(topRoute()->width(), frame().width() / 3);
  saveScreenshot(&frame(), QStringLiteral("dashboard_print_again_dialog"));
  // Unchecking the line takes the figures to 0 / 3.
  click(topRoute()->findChild<QWidget*>(QStringLiteral("reprintCheck")));
  EXPECT_EQ(body->figures(), QStringLiteral("0 / 3"));
  click(topRoute()->findChild<QWidget*>(QStringLiteral("confirmButton")));
  // Confirming with nothing chosen shows a notice and keeps the dialog open.
  spinTurns();
  EXPECT_EQ(noticeText(), QStringLiteral("Hãy chọn món cần in lại!"));
  EXPECT_EQ(topRoute()->findChild<ConfirmPrintAgainWidget*>(), body) << "the dialog stays";
  // Tapping the row chooses the line again, back to 3 / 3.
  click(topRoute()->findChild<QWidget*>(QStringLiteral("reprintRow")));
  EXPECT_EQ(body->figures(), QStringLiteral("3 / 3"));
  click(topRoute()->findChild<QWidget*>(QStringLiteral("confirmButton")));
  ASSERT_TRUE(waitForNotice(QStringLiteral("Thành công!")));
  ASSERT_TRUE(kitchens.bar.waitForClosed(2));
  EXPECT_EQ(dishesPrintedOn(kitchens.bar), QStringList{QStringLiteral("Bia Ha Noi")});
  // A successful reprint clears the local store, and the strip hides.
  EXPECT_TRUE(LocalStorage::getItemsPrintError().isEmpty());
  settle();
  EXPECT_FALSE(page()->printErrors()->isVisible());
}

TEST_F(ActionsPageTest, TheReprintDialogClosesOnATapOutside) {
  // A failed line is stored before the page opens, so the strip is visible from the start.
  LineItemModel stored;
  stored.id = 7777;
  stored.itemId = 307;
  stored.name = QStringLiteral("Bia Hà Nội");
  stored.quantity = 2;
  stored.status = 4;
  stored.printer = kitchens.bar.printer(QStringLiteral("Máy in quầy bar"));
  stored.table = TableModel{.id = 1, .name = QStringLiteral("Bàn 1")};
  LocalStorage::insertItemsPrintError({stored});
  openPage({.ticketMode = true, .manager = false});
  ASSERT_TRUE(page()->printErrors()->isVisible());
  click(buttonWithText(page(), QStringLiteral("Chọn in lại")));
  ASSERT_TRUE(waitForDialog(QStringLiteral("Xác nhận in lại")));
  // The dialog's parent is the barrier around the card.
  QWidget* barrier = topRoute()->parentWidget();
  QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
  // A tap on the barrier closes the dialog and returns to the shell.
  ASSERT_TRUE(spinUntil([&] { return topRoute() == shell.data(); }));
  spinFor(100);
  // Closing the dialog prints nothing, so the stored line stays.
  EXPECT_EQ(LocalStorage::getItemsPrintError().size(), 1) << "nothing printed";
}

TEST_F(ActionsPageTest, AFailedLoadOffersARetryThatShowsTheLoadingPlaceholderUntilTheAnswer) {
  // The first load fails and the retry's load is held.
  server.queueAnswer(QStringLiteral("GET"), QStringLiteral("/v1/order-time"), FakeAnswer::json(Json{{"message", "lỗi"}}, 500));
  server.queueAnswer(QStringLiteral("GET"), QStringLiteral("/v1/order-time"), FakeAnswer::never());
  openShell();
  ASSERT_TRUE(spinUntil([&] { return page() && page()->shows() == DashboardPage::Shows::error; }));
  // The error state replaces the whole page, so no rail exists.
  EXPECT_EQ(page()->rail(), nullptr) << "the error takes the whole page, the rail included";
  saveScreenshot(&frame(), QStringLiteral("dashboard_load_error"));
  click(findVisible(page(), QStringLiteral("retryButton")));
  settle();
  // The retry sets isRetry and shows the loading placeholder until the answer arrives.
  EXPECT_TRUE(state().isRetry);
  EXPECT_EQ(page()->shows(), DashboardPage::Shows::loading);
  EXPECT_TRUE(visibleTexts(page()).contains(QStringLiteral("Đang tải dữ liệu")));
  ASSERT_TRUE(spinUntil([&] { return server.heldCount() == 1; }));
  server.answerHeld(FakeAnswer::json(orders));
  ASSERT_TRUE(spinUntil([&] { return page()->shows() == DashboardPage::Shows::content; }));
  // The answer shows the content and ends the retry.
  EXPECT_FALSE(state().isRetry);
}

TEST_F(ActionsPageTest, PullingDownReloadsWhileTheContentStays) {
  openPage();
  const int loads = orderLoads();
  // Every reload is held, so the refreshing state stays observable.
  server.setHandler(QStringLiteral("GET"), QStringLiteral("/v1/order-time"),
                    [](const FakeRequest&) { return FakeAnswer::never(); });
  LineFoodWidget* rolls = lineWidget(lineOf(1511, 201).id);
  ASSERT_NE(rolls, nullptr);
  QWidget* start = rolls->row();
  const QPoint from = start->rect().center();
  // Drags down from a line row in 20-pixel steps to 240 pixels, which counts as a pull.
  QTest::mousePress(start, Qt::LeftButton, {}, from);
  for (int dy = 20; dy <= 240; dy += 20) QTest::mouseMove(start, from + QPoint(0, dy));
  QTest::mouseRelease(start, Qt::LeftButton, {}, from + QPoint(0, 240));
  ASSERT_TRUE(spinUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(orderLoads(), loads + 1);
  spinTurns();
  EXPECT_TRUE(page()->pullArea()->isRefreshing());
  EXPECT_EQ(page()->shows(), DashboardPage::Shows::content) << "the last answer stays while the reload runs";
  // The pull must not also select the row it started on.
  EXPECT_TRUE(state().itemSelecting.isEmpty()) << "a pull is no tap";
  server.answerHeld(FakeAnswer::json(orders));
  // Answering the held load ends the refresh.
  ASSERT_TRUE(spinUntil([&] { return !page()->pullArea()->isRefreshing(); }));
  EXPECT_EQ(page()->shows(), DashboardPage::Shows::content);

  // A short drag is neither a pull nor a tap on the row.
  QTest::mousePress(start, Qt::LeftButton, {}, from);
  QTest::mouseMove(start, from + QPoint(0, 40));
  QTest::mouseRelease(start, Qt::LeftButton, {}, from + QPoint(0, 40));
  spinFor(100);
  // The count is unchanged since the pull.
  EXPECT_EQ(orderLoads(), loads + 1);
}

TEST_F(ActionsPageTest, ANoticeOnTheChannelBringsTheNewCallOntoThePage) {
  RedisFixture redis;
  redis.start();
  // The page subscribes to the real-time channel on the local Redis fixture.
  openPage({.redisPort = redis.port()});
  // Waits until the channel is connected before publishing.
  ASSERT_TRUE(spinUntil([&] { return home().realtimeStatus; }, 5000));
  // A waiter orders at Bàn 4.
  Json call = orders["data"][10];
  call["id"] = 1700;
  call["table_order"] = Json{{"id", 4}, {"name", "Bàn 4"}};
  call["created_at"] = DemoData::serverTime(clock).toStdString();
  Json line = call["line_items"][0];
  line["id"] = 9900;
  line["order_time_id"] = 1700;
  line["table"] = call["table_order"];
  call["line_items"] = Json::array({line});
  // Appended to the served orders, so the reload after the notice returns it.
  orders["data"].push_back(call);
  // PUBLISH returns the number of receiving subscribers, so 1 means the page was listening.
  ASSERT_EQ(redis.publish(QByteArrayLiteral("item-channel"), QByteArrayLiteral(R"({"data":{"data":"new_line_item"}})")), 1);
  // The new call must arrive as the last box of the order-time view.
  ASSERT_TRUE(spinUntil([&] {
    auto* view = qobject_cast<ViewByOrderTimeWidget*>(page()->view());
    return view && !view->boxes().isEmpty() && view->boxes().last().id == 1700;
  }));
  // Scrolls to the end so the new line's row is on the page.
  page()->view()->area()->scrollModel()->setValue(100000);
  settle();
  EXPECT_NE(lineWidget(9900), nullptr);
}

}  // namespace
