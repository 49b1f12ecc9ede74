/*
 * Tests the overview page's state holder actions: sending the selected lines in push mode and
 * ticket mode, accepting or refusing a waiter's cancel request, and printing stored failed tickets
 * again. Each test sets how the fake server answers and how each fake printer behaves, runs one
 * holder action to its end, then checks the recorded timeline of events and dialogs, the status
 * updates posted, the tickets decoded from printer bytes, the locally stored print-error list and
 * the holder's state. The helpers below give every kitchen its own fake printer and build the id
 * map that status updates carry.
 */
#include "dashboard_fixture.h"
#include "utils/order_time_util.h"

#include <functional>
#include <limits>

using namespace qzx;

namespace {

// Expected both as the text of each retry dialog and as the final error message when the status
// update went through but a ticket did not print.
const QString kSentNotPrinted = QStringLiteral("Đã gửi món xuống bếp, nhưng không thể in hoá đơn");
const QString kCancelledNotPrinted = QStringLiteral("Đã huỷ món, nhưng không thể in hoá đơn");
// Expected text for a 500 answer; the holder puts it under a heading naming the action, as the
// error-message checks below show.
const QString kServerError = QStringLiteral("500 - Lỗi máy chủ nội bộ");

// The demo restaurant's kitchens on fake printers: hot kitchen 127.0.0.2, bar 127.0.0.3, cold
// kitchen 127.0.0.4 (the grill is not used here).
struct Kitchens {
  // Each kitchen's printer accepts by default; a test passes drop or refuse for one kitchen to
  // make only that kitchen fail.
  explicit Kitchens(FakePrinter::Mode hotMode = FakePrinter::Mode::accept,
                    FakePrinter::Mode barMode = FakePrinter::Mode::accept,
                    FakePrinter::Mode coldMode = FakePrinter::Mode::accept)
      : hot(QStringLiteral("127.0.0.2"), hotMode),
        bar(QStringLiteral("127.0.0.3"), barMode),
        cold(QStringLiteral("127.0.0.4"), coldMode) {}

  // Points each demo kitchen location at its fake printer's host and port, so order data served
  // with this setup sends each kitchen's dishes to these printers.
  DemoData::PrinterSetup setup() const {
    DemoData::PrinterSetup s;
    s.kitchen.insert(DemoData::kHotKitchen, {hot.host(), hot.port()});
    s.kitchen.insert(DemoData::kBar, {bar.host(), bar.port()});
    s.kitchen.insert(DemoData::kColdKitchen, {cold.host(), cold.port()});
    return s;
  }
  // A location for the scripted chooser to return, carrying the same printer that setup() gives
  // the cold kitchen, so a dish with no printer can be sent there.
  PrinterLocationModel coldLocation() const {
    return PrinterLocationModel{.id = DemoData::kColdKitchen,
                                .name = QStringLiteral("Bếp lạnh"),
                                .printer = DemoData::kitchenPrinter(DemoData::kColdKitchen, setup())};
  }

  FakePrinter hot;
  FakePrinter bar;
  FakePrinter cold;
};

// Returns a reference into call.items, so the call must outlive the result; throws instead of
// falling back, so a dish missing from the demo data fails the test.
const LineItemModel& dishOf(const OrderTimeModel& call, qint64 itemId) {
  for (const auto& l : call.items)
    if (l.itemId == itemId) return l;
  throw std::logic_error("no such dish in the order call");
}

// Builds the line_item_ids value for plain lines: each id as a string key mapped to the text "[]".
// For example {101, 307} gives {"101": "[]", "307": "[]"}, while a combo line lists its part ids
// instead.
Json plainIdMap(const QList<qint64>& ids) {
  Json map = Json::object();
  for (qint64 id : ids) map[std::to_string(id)] = "[]";
  return map;
}

// Printing is asynchronous, so this waits until the printer has seen `connections` connections
// close before decoding; on a timeout it records a failure but still decodes whatever bytes
// arrived.
QList<DecodedTicket> ticketsOf(const FakePrinter& printer, int connections) {
  EXPECT_TRUE(printer.waitForClosed(connections));
  return EscPosDecoder::decode(printer.bytes());
}

}  // namespace

// ---- Sending --------------------------------------------------------------------------------

TEST_F(DashboardTest, PushModeSendsStatusTwoAndPrintsNothing) {
  Kitchens kitchens;
  serveOrders(kitchens.setup());
  const OrderTimeResponse data = loadOrders();
  const OrderTimeModel& beerAndSquid = call(data, 1502);
  // Order call 1502 holds a beer for the bar and a squid for the hot kitchen, so both printers are
  // involved.
  holder().updateItemsSelectByOrder(beerAndSquid.items);

  // In push mode, sending only checks that each printer can be reached (one connection, no bytes)
  // and posts status 2 with no location.
  run(holder().printChoiceLocation(&screen));

  EXPECT_EQ(timeline, (QStringList{"printing", "printSuccess"}));
  ASSERT_EQ(statusUpdates().size(), 1);
  EXPECT_EQ(statusUpdates()[0],
            (Json{{"line_item_ids", plainIdMap(ids(beerAndSquid.items))}, {"status", 2}, {"location_id", nullptr}}));
  // The printers were only checked.
  EXPECT_EQ(kitchens.hot.connectionCount(), 1);
  EXPECT_EQ(kitchens.bar.connectionCount(), 1);
  EXPECT_TRUE(kitchens.hot.bytes().isEmpty());
  EXPECT_TRUE(kitchens.bar.bytes().isEmpty());
  // The sent ids are kept as finished and the selection is emptied; nothing is stored as a print
  // error.
  EXPECT_EQ(state().keepIdItemFinish, ids(beerAndSquid.items));
  EXPECT_TRUE(state().itemSelecting.isEmpty());
  EXPECT_TRUE(LocalStorage::getItemsPrintError().isEmpty());
}

TEST_F(DashboardTest, TicketModeMarksCookedAndPrintsOneTicketPerLine) {
  // In ticket mode the status is 4 and each printer sees two connections: the reachability check,
  // then its ticket.
  setTicketMode(true);
  Kitchens kitchens;
  serveOrders(kitchens.setup());
  const OrderTimeResponse data = loadOrders();
  const OrderTimeModel& beerAndSquid = call(data, 1502);
  holder().updateItemsSelectByOrder(beerAndSquid.items);
  // A selected dish with no lines, so the test can show that a successful send clears the dish
  // marks as well as the lines.
  holder().updateItemSelectByDish(999, {});  // a dish mark, to see the whole selection reset

  run(holder().printChoiceLocation(&screen));

  EXPECT_EQ(timeline, (QStringList{"printing", "printSuccess"}));
  ASSERT_EQ(statusUpdates().size(), 1);
  EXPECT_EQ(statusUpdates()[0]["status"], 4);
  EXPECT_EQ(ticketDishNames(ticketsOf(kitchens.bar, 2)), QStringList{"Bia Ha Noi"});
  EXPECT_EQ(ticketDishNames(ticketsOf(kitchens.hot, 2)), QStringList{"Muc chien gion"});
  EXPECT_TRUE(state().itemSelecting.isEmpty());
  EXPECT_TRUE(state().dishIdsSelected.isEmpty());
  EXPECT_TRUE(LocalStorage::getItemsPrintError().isEmpty());
}

TEST_F(DashboardTest, TicketModeWithAPrinterThatNeverTakesATicketStoresItsLines) {
  setTicketMode(true);
  // The bar printer is set to drop, so it never takes a ticket while the hot kitchen prints
  // normally.
  Kitchens kitchens(FakePrinter::Mode::accept, FakePrinter::Mode::drop);
  serveOrders(kitchens.setup());
  const OrderTimeResponse data = loadOrders();
  const LineItemModel squid = dishOf(call(data, 1502), 108);
  const LineItemModel beer = dishOf(call(data, 1502), 307);
  holder().updateItemSelectByOnly(squid);
  holder().updateItemSelectByOnly(beer);
  QList<LineItemModel> shownErrors;
  QObject page;
  container->watch(itemsPrintErrorProvider, &page, [&](const QList<LineItemModel>& v) { shownErrors = v; });
  // One "retry" answer per dialog; after the fourth failed attempt nothing more is asked, so three
  // dialogs appear before printError.
  screen.confirmAnswers = {true, true, true};

  run(holder().printChoiceLocation(&screen));

  EXPECT_EQ(timeline, (QStringList{"printing", "ask", "ask", "ask", "printError"}));
  for (const auto& ask : screen.dialogsOf(ScriptedScreenContext::Kind::confirmAction)) {
    EXPECT_EQ(ask.message, kSentNotPrinted);
    EXPECT_EQ(ask.title, QStringLiteral("Chú ý"));
    EXPECT_EQ(ask.actionTitle, QStringLiteral("Thử in lại"));
    EXPECT_TRUE(ask.notCancel);
  }
  // The bar's count is its reachability check plus the first attempt and three retries.
  EXPECT_EQ(kitchens.bar.connectionCount(), 1 + 4) << "the check, then four attempts";
  EXPECT_EQ(ticketDishNames(ticketsOf(kitchens.hot, 2)), QStringList{"Muc chien gion"}) << "printed once, first attempt";
  ASSERT_EQ(statusUpdates().size(), 1);
  // The status update goes out before any printing and is not undone when a ticket fails.
  EXPECT_EQ(statusUpdates()[0]["status"], 4) << "the lines stay cooked on the server";
  EXPECT_EQ(statusUpdates()[0]["line_item_ids"], plainIdMap({squid.id, beer.id}));
  // Only the line whose ticket never printed is stored, and watchers of the print-error provider
  // are told of the new list.
  EXPECT_EQ(LocalStorage::getItemsPrintError(), QList<LineItemModel>{beer});
  EXPECT_EQ(shownErrors, QList<LineItemModel>{beer}) << "the page's print-error list is told";
  EXPECT_EQ(state().errorMessage, kSentNotPrinted);
  EXPECT_EQ(state().keepIdItemFinish, (QList<qint64>{squid.id, beer.id}));
  EXPECT_TRUE(state().itemSelecting.isEmpty());
}

TEST_F(DashboardTest, AFailedStatusUpdateChangesNothingInEitherMode) {
  // The same failure runs in both modes; the fixture is shared, so each pass resets the selection
  // and kept ids itself.
  for (const bool ticketMode : {false, true}) {
    SCOPED_TRACE(ticketMode ? "ticket mode" : "push mode");
    setTicketMode(ticketMode);
    Kitchens kitchens;
    server->setAnswer("POST", "/v1/update-status-item", FakeAnswer::json(Json{{"message", "lỗi"}}, 500));
    const LineItemModel pho = line(1, 101, QStringLiteral("Phở bò tái"), kitchens.hot.printer());
    holder().resetSelect();
    // These two inserts leave the kept finished ids as exactly {42}, whatever the previous pass
    // left, so the check below shows a failed send leaves them untouched.
    holder().insertKeepIdItemFinish({});
    holder().insertKeepIdItemFinish({42});
    holder().updateItemSelectByOnly(pho);
    // Cleared so that the timeline holds only this send's events, not those caused by the setup
    // calls above.
    timeline.clear();

    run(holder().printChoiceLocation(&screen));

    EXPECT_EQ(timeline, (QStringList{"printing", "printError"}));
    EXPECT_EQ(state().errorMessage, QStringLiteral("QL chung > In bill/Đẩy món\n") + kServerError);
    EXPECT_EQ(state().itemSelecting, QList<LineItemModel>{pho});
    EXPECT_EQ(state().keepIdItemFinish, QList<qint64>{42});
    // A failed status update prints nothing and opens no dialog; the selection stays for another
    // try.
    EXPECT_TRUE(kitchens.hot.bytes().isEmpty());
    EXPECT_TRUE(screen.dialogs().isEmpty());
  }
}

TEST_F(DashboardTest, UnreadableStoredLoginDataEndsTheSendWithItsMessage) {
  Kitchens kitchens;
  const LineItemModel pho = line(1, 101, QStringLiteral("Phở bò tái"), kitchens.hot.printer());
  holder().updateItemSelectByOnly(pho);
  {
    // Rewrites the settings file with a cut-off login value, then reloads the store so the holder
    // reads the broken data.
    QFile file(LocalStorage::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Json values = Json::parse(file.readAll().toStdString());
    file.close();
    values["qzx.data_login"] = "{\"token\": ";  // cut off
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::fromStdString(values.dump()));
  }
  LocalStorage::initialize(settingsFolder());
  timeline.clear();

  run(holder().printChoiceLocation(&screen));

  EXPECT_EQ(timeline, (QStringList{"printing", "printError"}));
  // The parse error's own wording is not fixed, so the test checks only the heading and that some
  // text follows it.
  EXPECT_TRUE(state().errorMessage.startsWith(QStringLiteral("QL chung > In bill/Đẩy món\n")));
  EXPECT_GT(state().errorMessage.size(), QStringLiteral("QL chung > In bill/Đẩy món\n").size());
  // The send stops before any request reaches the server.
  EXPECT_TRUE(statusUpdates().isEmpty());
  EXPECT_EQ(state().itemSelecting, QList<LineItemModel>{pho});
}

TEST_F(DashboardTest, AServerThatGoesDownUnderASendGetsItOnceAndTheUserReadsWhy) {
  setTicketMode(false);
  Kitchens kitchens;
  const LineItemModel pho = line(1, 101, QStringLiteral("Phở bò tái"), kitchens.hot.printer());
  holder().updateItemSelectByOnly(pho);
  // The connection is dropped without an answer, which the holder reports with a message about an
  // operating-system-related error.
  server->setAnswer("POST", "/v1/update-status-item", FakeAnswer::dropped());
  timeline.clear();

  run(holder().printChoiceLocation(&screen));

  EXPECT_EQ(timeline, (QStringList{"printing", "printError"}));
  EXPECT_TRUE(state().errorMessage.startsWith(QStringLiteral(
      "QL chung > In bill/Đẩy món\nCó lỗi liên quan đến hệ điều hành, vui lòng thoát phần mềm và vào lại!")))
      << state().errorMessage.toStdString();
  // Waits a while so that a silent resend of the update would have time to show up in the request
  // count.
  QTest::qWait(300);
  EXPECT_EQ(statusUpdates().size(), 1) << "not sent again behind the user's back";
  EXPECT_EQ(state().itemSelecting, QList<LineItemModel>{pho});
}

TEST_F(DashboardTest, MixedSelectionSendsThePrintedPartFirstThenAsksForALocation) {
  struct Case {
    const char* name;
    bool chooseLocation;
    QStringList timeline;
  };
  // A cancelled chooser ends after the first send; choosing the cold kitchen adds a second
  // printing round for the pancake.
  const Case cases[] = {
      {"chooser cancelled", false, {"printing", "printSuccess", "chooser"}},
      {"cold kitchen chosen", true, {"printing", "printSuccess", "chooser", "printing", "printSuccess"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setTicketMode(true);
    Kitchens kitchens;
    serveOrders(kitchens.setup());
    // Copied rather than bound to a reference, because call returns a reference into the response
    // that loadOrders returns, which lives only until the end of this statement.
    const OrderTimeModel lunch = call(loadOrders(), 1509);  // a combo of three new parts and a dish with no printer
    const LineItemModel& comboLine = lunch.items[0];
    const LineItemModel& pancake = dishOf(lunch, 114);
    ASSERT_FALSE(pancake.printer.isValid());
    holder().resetSelect();
    holder().updateItemsSelectByOrder(lunch.items);
    ASSERT_EQ(state().itemSelecting.size(), 4);
    timeline.clear();
    screen.clear();
    // Clears the requests recorded while loading the orders, so statusUpdates() counts only this
    // send.
    server->clearRequests();
    // The chooser opens only for the pancake, whose printer is not valid; its one answer is either
    // the cold kitchen or no choice.
    screen.locationAnswers = {c.chooseLocation ? std::optional(kitchens.coldLocation()) : std::nullopt};

    run(holder().printChoiceLocation(&screen));

    EXPECT_EQ(timeline, c.timeline);
    const QList<Json> updates = statusUpdates();
    ASSERT_EQ(updates.size(), c.chooseLocation ? 2 : 1);
    // A combo line maps to text listing its parts' ids in order, for example "[a, b, c]", instead
    // of the "[]" that plain lines carry.
    EXPECT_EQ(updates[0]["line_item_ids"], (Json{{std::to_string(comboLine.id), QStringLiteral("[%1, %2, %3]")
                                                                                    .arg(comboLine.comboItems[0].id)
                                                                                    .arg(comboLine.comboItems[1].id)
                                                                                    .arg(comboLine.comboItems[2].id)
                                                                                    .toStdString()}}));
    // The printed part is sent with no location; the second update carries location_id 2, the id
    // of the chosen cold kitchen.
    EXPECT_EQ(updates[0]["location_id"], nullptr);
    EXPECT_EQ(ticketDishNames(ticketsOf(kitchens.hot, 2)), (QStringList{"Com rang dua bo", "Canh chua ca loc"}));
    EXPECT_EQ(ticketDishNames(ticketsOf(kitchens.bar, 2)), QStringList{"Tra chanh"});
    EXPECT_TRUE(state().itemSelecting.isEmpty()) << "the first send reset the whole selection";
    if (c.chooseLocation) {
      EXPECT_EQ(updates[1], (Json{{"line_item_ids", plainIdMap({pancake.id})}, {"status", 4}, {"location_id", 2}}));
      EXPECT_EQ(ticketDishNames(ticketsOf(kitchens.cold, 2)), QStringList{"Banh xeo"});
      // Three ids are kept after the first send and one more after the pancake's.
      EXPECT_EQ(state().keepIdItemFinish.size(), 4);
    } else {
      EXPECT_EQ(kitchens.cold.connectionCount(), 0);
      EXPECT_EQ(state().keepIdItemFinish.size(), 3);
    }
    // Empties the kept ids before the next case.
    holder().insertKeepIdItemFinish({});
  }
}

TEST_F(DashboardTest, ASendStoppedBeforeTheServerLeavesEverythingAsItWas) {
  struct Case {
    const char* name;
    FakePrinter::Mode hotMode;
    FakePrinter::Mode coldMode;
    bool wholeLunch;  // the combo's parts (hot kitchen and bar) and the pancake, else the pancake alone
    bool chooseLocation;
    QStringList timeline;
    QString message;
  };
  const Case cases[] = {
      {"all without printer, chooser cancelled",
       FakePrinter::Mode::accept,
       FakePrinter::Mode::accept,
       false,
       false,
       {"chooser"},
       {}},
      {"valid printer unreachable: nothing at all is sent",
       FakePrinter::Mode::refuse,
       FakePrinter::Mode::accept,
       true,
       false,
       {"message"},
       QStringLiteral("Không kết nối được máy in\n- Máy in bếp nóng (127.0.0.2)\n\nVui lòng thử lại!")},
      {"chosen location unreachable",
       FakePrinter::Mode::accept,
       FakePrinter::Mode::refuse,
       false,
       true,
       {"chooser", "message"},
       QStringLiteral("Không kết nối được máy in\n- Máy in bếp lạnh (127.0.0.4)\nVui lòng thử lại!")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A refused hot printer fails the reachability check, and the holder then shows a message
    // naming the printer and its address.
    Kitchens kitchens(c.hotMode, FakePrinter::Mode::accept, c.coldMode);
    serveOrders(kitchens.setup());
    const OrderTimeModel lunch = call(loadOrders(), 1509);
    holder().resetSelect();
    if (c.wholeLunch)
      holder().updateItemsSelectByOrder(lunch.items);
    else
      holder().updateItemSelectByOnly(dishOf(lunch, 114));
    // A snapshot taken before the send; DashboardState equality then shows that a stopped send
    // changed nothing.
    const DashboardState before = state();
    timeline.clear();
    screen.clear();
    server->clearRequests();
    // A chooser answer is scripted only where the chooser opens; with the whole lunch and a
    // refused hot printer, the send stops at the check before any chooser appears.
    if (c.chooseLocation)
      screen.locationAnswers = {kitchens.coldLocation()};
    else if (!c.wholeLunch)
      screen.locationAnswers = {std::nullopt};

    run(holder().printChoiceLocation(&screen));

    // The timeline holds only dialogs here, because the event value never changes.
    EXPECT_EQ(timeline, c.timeline) << "no event: the page opens no overlay";
    EXPECT_EQ(screen.messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    EXPECT_TRUE(statusUpdates().isEmpty());
    EXPECT_EQ(state(), before);
  }
}

TEST_F(DashboardTest, ADataValueArrivingWhileTheServerWorksSurvivesTheSend) {
  Kitchens kitchens;
  serveOrders(kitchens.setup());
  const OrderTimeModel beerAndSquid = call(loadOrders(), 1502);
  // While listening for data changes, a refresh of the order data clears isRetry and the kept ids,
  // as the waits below show.
  holder().listenDataChange();
  holder().setRetry(true);
  holder().insertKeepIdItemFinish({9999});
  holder().updateItemsSelectByOrder(beerAndSquid.items);
  // The update request is held and gets no answer, so the send stays suspended while the data
  // refresh arrives.
  server->setAnswer("POST", "/v1/update-status-item", FakeAnswer::never());

  auto sending = holder().printChoiceLocation(&screen);
  ASSERT_TRUE(QTest::qWaitFor([this] { return server->heldCount() == 1; }, 5000));
  // Triggers the refresh only once the update request is known to be held at the server.
  container->refresh(orderTimeForDashboardAndFinishProvider);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !state().isRetry; }, 5000));
  // The refresh dropped the pre-existing kept id 9999, while the event still shows the send in
  // progress.
  EXPECT_TRUE(state().keepIdItemFinish.isEmpty());
  EXPECT_EQ(state().event, DashboardEvent::printing);
  server->answerHeld(FakeAnswer::json(Json{{"data", "Cập nhật thành công"}}));
  // Once the held request is answered, the send finishes; the checks show it kept the refreshed
  // state and added only the ids it sent.
  run(std::move(sending));

  EXPECT_EQ(timeline, (QStringList{"printing", "printSuccess"}));
  EXPECT_FALSE(state().isRetry) << "the send did not bring back the state from before its wait";
  EXPECT_EQ(state().keepIdItemFinish, ids(beerAndSquid.items));
  EXPECT_TRUE(state().itemSelecting.isEmpty());
}

TEST_F(DashboardTest, LeavingThePageDuringATicketSendStillPrintsAndStoresWhatIsLeft) {
  setTicketMode(true);
  Kitchens kitchens(FakePrinter::Mode::accept, FakePrinter::Mode::drop);
  // A separate container whose dashboard provider exists only while the page object watches it, so
  // resetting the page disposes of the holder in the middle of the send.
  ProviderContainer own;
  auto page = std::make_unique<QObject>();
  auto* pageScreen = new ScriptedScreenContext;
  own.watch(dashboardProvider, page.get(), [](const DashboardState&) {});
  const LineItemModel beer = line(1, 307, QStringLiteral("Bia Hà Nội"), kitchens.bar.printer("Máy in quầy bar"));
  own.notifier(dashboardProvider).updateItemSelectByOnly(beer);
  server->setAnswer("POST", "/v1/update-status-item", FakeAnswer::never());

  auto sending = own.notifier(dashboardProvider).printChoiceLocation(pageScreen);
  ASSERT_TRUE(QTest::qWaitFor([this] { return server->heldCount() == 1; }, 5000));
  // Removes the dialogs too, so the rest of the send has no screen to ask about retrying.
  page.reset();  // the home shell switched pages: the holder and the page's dialogs go
  delete pageScreen;
  EXPECT_FALSE(own.exists(dashboardProvider));
  server->answerHeld(FakeAnswer::json(Json{{"data", "Cập nhật thành công"}}));
  // The send still runs to its end after its holder is gone.
  run(std::move(sending));

  EXPECT_EQ(LocalStorage::getItemsPrintError(), QList<LineItemModel>{beer}) << "the line is cooked on the server";
  // With no one left to ask, the failing bar ticket is tried once and then stored.
  EXPECT_EQ(kitchens.bar.connectionCount(), 1 + 1) << "checked, then one attempt: nobody is left to ask";
}

// ---- Cancel requests ------------------------------------------------------------------------

TEST_F(DashboardTest, AcceptingACancelPrintsItsTicketInBothModes) {
  for (const bool ticketMode : {false, true}) {
    SCOPED_TRACE(ticketMode ? "ticket mode" : "push mode");
    setTicketMode(ticketMode);
    Kitchens kitchens;
    serveOrders(kitchens.setup());
    const OrderTimeModel birthday = call(loadOrders(), 1505);
    // Only the line with the request is confirmed; the beer stays selected, showing that accepting
    // removes just that line from the selection.
    const LineItemModel& greens = dishOf(birthday, 110);  // carries the waiter's request to cancel two
    ASSERT_EQ(greens.requestCancel.size(), 1);
    const LineItemModel& beer = dishOf(birthday, 307);
    holder().resetSelect();
    holder().updateItemSelectByOnly(greens);
    holder().updateItemSelectByOnly(beer);
    timeline.clear();
    server->clearRequests();

    run(holder().confirmCancel(greens, true, &screen));

    EXPECT_EQ(timeline, (QStringList{"confirmCanceling", "confirmCancelSuccess"}));
    const auto confirms = server->requestsTo("POST", "/v1/confirm-cancel-line-item");
    ASSERT_EQ(confirms.size(), 1);
    EXPECT_EQ(confirms[0].json(), (Json{{"cancel_line_item_id", greens.id}, {"confirm", true}}));
    // A cancel ticket is printed without a reachability check first, so the hot printer sees a
    // single connection.
    const auto tickets = ticketsOf(kitchens.hot, 1);
    ASSERT_EQ(tickets.size(), 1);
    EXPECT_TRUE(anyTicketSays(tickets, QStringLiteral("BILL HUY MON")));
    EXPECT_EQ(ticketDishNames(tickets), QStringList{"Rau muong xao toi"});
    EXPECT_EQ(state().itemSelecting, QList<LineItemModel>{beer});
    EXPECT_EQ(state().infoMessage, QStringLiteral("Chấp nhận huỷ món thành công!")) << "the page's notice says it";
    EXPECT_TRUE(screen.dialogs().isEmpty());
  }
}

// The kitchen throws away what the ticket says: the quantity asked to be cancelled, never the
// whole line.
TEST_F(DashboardTest, TheCancelTicketPrintsTheQuantityBeingCancelled) {
  Kitchens kitchens;
  // A second request on the VIP table's flan (4 ordered): two asked off, then one more.
  Json answer = DemoData::orderTimeAnswer(DateTime::now(), kitchens.setup());
  // Copies the first line item of call 1513 under a new id with quantity -1, which adds a second
  // cancel request for the flan.
  for (Json& c : answer["data"]) {
    if (c["id"] != 1513) continue;
    Json more = c["line_items"][0];
    more["id"] = 7900;
    more["quantity"] = -1;
    c["line_items"].push_back(more);
  }
  server->setAnswer("GET", "/v1/order-time", FakeAnswer::json(answer));
  const OrderTimeResponse data = loadOrders();
  struct Case {
    const char* what;
    LineItemModel line;
    const FakePrinter& printer;
    QString table;
    std::string row;  // dish | quantity | unit
  };
  // The flan: 4 ordered, with requests for 2 and then 1, so the ticket prints 3.
  const LineItemModel flan = dishOf(call(data, 1512), 401);
  ASSERT_EQ(flan.requestCancel.size(), 2);
  // Requests whose quantities, as sent, add up past the least count: the ticket says the largest.
  LineItemModel flanPastTheRange = flan;
  // Negating the least qint64 already exceeds qint64's range; the ticket prints
  // 9223372036854775807, the largest qint64.
  flanPastTheRange.requestCancel[0].quantity = std::numeric_limits<qint64>::min();
  flanPastTheRange.requestCancel[1].quantity = -5;
  // The beer's ticket prints the 5 asked for, not the smaller number left on the line.
  const Case cases[] = {
      {"a line with two requests", flan, kitchens.cold, "Ban: VIP 1", "Banh flan | 3 | coc"},
      {"the shrimp's request, which matched no line (it is cooking)", dishOf(call(data, 1513), 112), kitchens.hot,
       "Ban: VIP 1", "Tom rang muoi | 1 | dia"},
      {"the beer's request for more than is left", dishOf(call(data, 1506), 307), kitchens.bar,
       "Ban: 3", "Bia Ha Noi | 5 | chai"},
      {"requests past the least count", flanPastTheRange, kitchens.cold, "Ban: VIP 1",
       "Banh flan | 9223372036854775807 | coc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case must carry a cancel flag or at least one request, or it would not exercise a
    // cancel ticket.
    ASSERT_TRUE(c.line.cancel || !c.line.requestCancel.isEmpty());
    // The printers are shared by all cases, so their bytes and counts are cleared before each one.
    kitchens.hot.clear();
    kitchens.bar.clear();
    kitchens.cold.clear();
    server->clearRequests();

    run(holder().confirmCancel(c.line, true, &screen));

    const auto confirms = server->requestsTo("POST", "/v1/confirm-cancel-line-item");
    ASSERT_EQ(confirms.size(), 1);
    EXPECT_EQ(confirms[0].json(), (Json{{"cancel_line_item_id", c.line.id}, {"confirm", true}}))
        << "the server is told of the line, as always";
    const auto tickets = ticketsOf(c.printer, 1);
    ASSERT_EQ(tickets.size(), 1);
    EXPECT_NE(tickets[0].find(QStringLiteral("BILL HUY MON")), nullptr);
    EXPECT_NE(tickets[0].find(c.table), nullptr) << c.table.toStdString();
    QStringList rows = ticketDishNames(tickets);
    ASSERT_EQ(rows.size(), 1);
    // Finds the ticket line whose first cell is the dish name and takes all its cells: dish,
    // quantity and unit.
    for (const auto& l : tickets[0].lines)
      if (!l.cells().isEmpty() && l.cells().first() == rows.first()) rows = l.cells();
    EXPECT_EQ(rows.join(QStringLiteral(" | ")).toStdString(), c.row);
  }
}

TEST_F(DashboardTest, ACancelTicketThatNeverPrintsIsReportedAndNotStored) {
  // The hot printer drops every ticket; the cancel ticket gets one attempt and three retries, four
  // connections, with no check before them.
  Kitchens kitchens(FakePrinter::Mode::drop);
  const LineItemModel greens = line(7013, 110, QStringLiteral("Rau muống xào tỏi"), kitchens.hot.printer());
  holder().updateItemSelectByOnly(greens);
  screen.confirmAnswers = {true, true, true};

  run(holder().confirmCancel(greens, true, &screen));

  EXPECT_EQ(timeline, (QStringList{"confirmCanceling", "ask", "ask", "ask", "confirmCancelError"}));
  for (const auto& ask : screen.dialogsOf(ScriptedScreenContext::Kind::confirmAction)) {
    EXPECT_EQ(ask.message, kCancelledNotPrinted);
    EXPECT_EQ(ask.actionTitle, QStringLiteral("Thử in lại"));
    EXPECT_TRUE(ask.notCancel);
  }
  EXPECT_EQ(kitchens.hot.connectionCount(), 4);
  EXPECT_EQ(state().errorMessage, kCancelledNotPrinted);
  // A cancel ticket that never prints is not added to the stored print-error list, and the line
  // stays selected.
  EXPECT_TRUE(LocalStorage::getItemsPrintError().isEmpty());
  EXPECT_EQ(state().itemSelecting, QList<LineItemModel>{greens});
}

TEST_F(DashboardTest, RefusingACancelPrintsNothing) {
  Kitchens kitchens;
  const LineItemModel greens = line(7013, 110, QStringLiteral("Rau muống xào tỏi"), kitchens.hot.printer());

  run(holder().confirmCancel(greens, false, &screen));

  EXPECT_EQ(timeline, (QStringList{"confirmCanceling", "confirmCancelSuccess"}));
  EXPECT_EQ(state().infoMessage, QStringLiteral("Từ chối huỷ món thành công!"));
  const auto confirms = server->requestsTo("POST", "/v1/confirm-cancel-line-item");
  ASSERT_EQ(confirms.size(), 1);
  EXPECT_EQ(confirms[0].json(), (Json{{"cancel_line_item_id", 7013}, {"confirm", false}}));
  // Refusing only tells the server; no printer is contacted.
  EXPECT_EQ(kitchens.hot.connectionCount(), 0);
}

TEST_F(DashboardTest, ARejectedCancelAnswerNamesTheAnswer) {
  Kitchens kitchens;
  server->setAnswer("POST", "/v1/confirm-cancel-line-item", FakeAnswer::json(Json{{"message", "lỗi"}}, 500));
  const LineItemModel greens = line(7013, 110, QStringLiteral("Rau muống xào tỏi"), kitchens.hot.printer());
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm);
    timeline.clear();
    run(holder().confirmCancel(greens, confirm, &screen));
    EXPECT_EQ(timeline, (QStringList{"confirmCanceling", "confirmCancelError"}));
    // The heading names the confirm flag in parentheses before the server's error text.
    EXPECT_EQ(state().errorMessage, QStringLiteral("QL chung > Xác nhận huỷ món (") +
                                        (confirm ? QStringLiteral("true") : QStringLiteral("false")) +
                                        QStringLiteral(") \n") + kServerError);
  }
  EXPECT_EQ(kitchens.hot.connectionCount(), 0);
  EXPECT_TRUE(screen.dialogs().isEmpty());
}

// ---- Printing failed tickets again ----------------------------------------------------------

TEST_F(DashboardTest, PrintAgainRemovesThePrintedLinesAndNamesWhatIsLeft) {
  struct Case {
    const char* name;
    FakePrinter::Mode first;   // printer of the first stored line
    FakePrinter::Mode second;  // printer of the second
    QStringList timeline;
    QString errorMessage;
    QList<int> storedAfter;  // positions in [first, second, untouched]
    // For example "some print": 1 for the check plus 4 attempts gives 5, while "none print" stops
    // at the first printer, so the second sees only its check.
    int secondConnections;   // the check, then one per attempt that reaches the second printer
  };
  const Case cases[] = {
      {"all print", FakePrinter::Mode::accept, FakePrinter::Mode::accept, {"printing", "printSuccess"}, {}, {2}, 2},
      {"some print",
       FakePrinter::Mode::accept,
       FakePrinter::Mode::drop,
       {"printing", "printError"},
       QStringLiteral("Lỗi in lại.\nMột số món không thể in hoá đơn"),
       {1, 2},
       1 + 4},
      {"none print",
       FakePrinter::Mode::drop,
       FakePrinter::Mode::drop,
       {"printing", "printError"},
       QStringLiteral("Lỗi in lại.\n không thể in hoá đơn"),
       {0, 1, 2},
       1},
      {"printer unreachable",
       FakePrinter::Mode::refuse,
       FakePrinter::Mode::accept,
       {"printing", "printError"},
       QStringLiteral("Lỗi in lại.\nKhông kết nối được máy in\n- Máy in 1 (127.0.0.2)\n\nVui lòng thử lại!"),
       {0, 1, 2},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePrinter first(QStringLiteral("127.0.0.2"), c.first);
    FakePrinter second(QStringLiteral("127.0.0.3"), c.second);
    const QList<LineItemModel> stored{line(1, 101, QStringLiteral("Phở bò tái"), first.printer("Máy in 1")),
                                      line(2, 307, QStringLiteral("Bia Hà Nội"), second.printer("Máy in 2")),
                                      line(3, 108, QStringLiteral("Mực chiên giòn"), second.printer("Máy in 2"))};
    // Empties the store, then puts three lines in it; only the first two are printed again, so the
    // third always stays.
    LocalStorage::deleteItemsPrintError(LocalStorage::getItemsPrintError());
    LocalStorage::insertItemsPrintError(stored);
    QList<LineItemModel> shown;
    QObject page;
    container->watch(itemsPrintErrorProvider, &page, [&](const QList<LineItemModel>& v) { shown = v; });
    timeline.clear();

    run(holder().printAgain(stored.mid(0, 2)));

    EXPECT_EQ(timeline, c.timeline);
    EXPECT_EQ(state().errorMessage, c.errorMessage);
    QList<LineItemModel> expected;
    for (int at : c.storedAfter) expected << stored[at];
    // What remains stored is every reprinted line that failed, plus the untouched third line, in
    // their stored order.
    EXPECT_EQ(LocalStorage::getItemsPrintError(), expected);
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(screen.dialogs().isEmpty()) << "reprinting retries without asking";
    // A job stops at its first failing printer, so a failing first line keeps the second from printing.
    EXPECT_TRUE(second.waitForClosed(c.secondConnections));
    EXPECT_EQ(second.connectionCount(), c.secondConnections);
  }
}
