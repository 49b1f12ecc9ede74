/*
 * Tests the return action of the finish state holder. `onPrintReturnItem` first checks that the
 * bill printer answers, then posts the selected lines with status 6 to the server. It prints one
 * return bill per table, keeps the returned ids, clears the selection and writes a diagnostic log.
 * The tests also cover the cancel of kitchen-done records. Each test drives the holder against the
 * fixture's fake server and fake printer, answers dialogs from the scripted screen, and compares
 * the timeline of event values and dialogs the page would see.
 */
#include "finish_fixture.h"

#include <QRegularExpression>

using namespace qzx;

namespace {

// The message for a status change that went through while the bill could not be printed; it is
// both each retry dialog's text and the final error.
const QString kReturnedNotPrinted = QStringLiteral("Đã xác nhận trả đồ, nhưng không thể in hoá đơn");

// The printer's connection count includes the reachability check: the assertions further down
// count one connection for the check alone and one more per print attempt. So waiting for 2 covers
// the check plus one print.
QList<DecodedTicket> ticketsOf(const FakePrinter& printer, int connections) {
  EXPECT_TRUE(printer.waitForClosed(connections));
  return EscPosDecoder::decode(printer.bytes());
}

// Two tables waiting for soup, squid and a combo's parts.
struct Dinner {
  TableModel t1 = FinishTest::table(1, QStringLiteral("Bàn 1"));
  TableModel t2 = FinishTest::table(2, QStringLiteral("Bàn 2"));
  // Quantity 2 at status 4; squid waits for 1 at status 3, and greens wait for 1 at status 2 on
  // the second table.
  LineItemModel pho = FinishTest::waiting(11, 101, QStringLiteral("Phở bò tái"), 2, 4);
  LineItemModel squid = FinishTest::waiting(12, 108, QStringLiteral("Mực chiên giòn"), 1, 3);
  LineItemModel greens = FinishTest::waiting(21, 110, QStringLiteral("Rau muống xào tỏi"), 1, 2);

  // Pho and squid form call 1501 at table 1, and greens form call 1502 at table 2, so a return of
  // all three spans two tables.
  QList<OrderTimeModel> calls() const {
    return {FinishTest::orderCall(1501, t1, {pho, squid}), FinishTest::orderCall(1502, t2, {greens})};
  }
  // Two records for dish 101 and one each for 108 and 110, so the derived stock is 2, 1 and 1,
  // exactly what each waiting line needs.
  QList<KitchenDoneDataModel> done() const {
    const DateTime t = DateTime::fromUtc(2025, 1, 6, 4, 30);
    return {{9001, 101, QStringLiteral("Phở bò tái"), t, 0},
            {9002, 101, QStringLiteral("Phở bò tái"), t, 0},
            {9003, 108, QStringLiteral("Mực chiên giòn"), t, 0},
            {9004, 110, QStringLiteral("Rau muống xào tỏi"), t, 0}};
  }
};

}  // namespace

TEST_F(FinishTest, AReturnSetsStatusSixPrintsOneBillPerTableAndHidesTheLines) {
  FakePrinter cashier(QStringLiteral("127.0.0.5"));
  const Dinner dinner;
  serveOrders(dinner.calls(), dinner.done());
  const OrderTimeResponse data = reloadOrders();
  // The stock is derived from the delivered records, as the page does before a box selection.
  const QList<KitchenDoneModel> stock = FinishNotifier::kitchenStock(data.kitchenDoneData);
  const QList<LineItemModel> table1 = data.orderTimes[0].items;
  // The box of table 1 selects pho and squid because the stock covers 2 and 1. Greens are then
  // added on their own to reach the other table.
  holder().onSelectLineItemByList(table1, stock);
  holder().onSelectLineItem(delivered(data, 21));
  ASSERT_EQ(ids(state().lineItemSelects), (QList<qint64>{11, 12, 21}));
  // The 300 ms delay lets the log's measured time be checked against what the server took.
  server->setAnswer("POST", "/v1/update-status-item",
                    FakeAnswer::json(Json{{"data", "Cập nhật thành công"}}).after(std::chrono::milliseconds(300)));
  // Taken before the return clears the selection, so the log's lists can be compared with it.
  const QList<LineItemModel> selected = state().lineItemSelects;

  run(holder().onPrintReturnItem(&screen, cashier.printer(QStringLiteral("Máy in thu ngân"))));

  EXPECT_EQ(timeline, (QStringList{"processing", "success"}));
  const auto requests = server->requestsTo("POST", "/v1/update-status-item");
  ASSERT_EQ(requests.size(), 1);
  // Each plain line maps to "[]" because it has no parts. Kitchens holds one entry per dish with
  // the returned quantity, and location_id is null.
  EXPECT_EQ(requests[0].json(), (Json{{"line_item_ids", {{"11", "[]"}, {"12", "[]"}, {"21", "[]"}}},
                                      {"status", 6},
                                      {"kitchens",
                                       {{{"menu_item_id", 101}, {"quantity", 2}},
                                        {{"menu_item_id", 108}, {"quantity", 1}},
                                        {{"menu_item_id", 110}, {"quantity", 1}}}},
                                      {"location_id", nullptr}}));
  const auto tickets = ticketsOf(cashier, 2);
  ASSERT_EQ(tickets.size(), 2) << "one bill per table";
  EXPECT_TRUE(tickets[0].texts().contains(QStringLiteral("BILL TRA DO")));
  EXPECT_TRUE(tickets[0].texts().contains(QStringLiteral("Ban: Ban 1")));
  EXPECT_TRUE(tickets[1].texts().contains(QStringLiteral("Ban: Ban 2")));
  // The bill prints the dish names without diacritics.
  EXPECT_EQ(ticketDishNames(tickets), (QStringList{"Pho bo tai", "Muc chien gion", "Rau muong xao toi"}));
  EXPECT_EQ(state().keepIdItemFinish, (QList<qint64>{11, 12, 21}));
  EXPECT_TRUE(state().lineItemSelects.isEmpty());
  EXPECT_TRUE(state().kitchenDones.isEmpty());

  // The diagnostic record of the return.
  QList<ErrorLogModel> returns;
  // Only the log entry with the return action is checked; others may exist.
  for (const auto& log : logs)
    if (log.action == QStringLiteral("Trả đồ")) returns << log;
  ASSERT_EQ(returns.size(), 1);
  const ErrorLogModel& log = returns[0];
  // The message holds the start and end clock times and the elapsed seconds with three significant
  // digits, as `formatElapsed` writes them.
  const auto match =
      QRegularExpression(QStringLiteral("^Check log trả đồ\\n(\\d\\d:\\d\\d:\\d\\d)-(\\d\\d:\\d\\d:\\d\\d) \\| "
                                        "(0\\.\\d{3}|\\d\\.\\d{2})s$"))
          .match(log.errorMessage.value_or(QString()));
  EXPECT_TRUE(match.hasMatch()) << log.errorMessage.value_or(QString()).toStdString();
  EXPECT_GE(match.captured(3).toDouble(), 0.29) << "the time the server took";
  EXPECT_TRUE(log.createAt.has_value());
  const QByteArray answerBody = FakeAnswer::json(Json{{"data", "Cập nhật thành công"}}).body;
  // The response is recorded as a pair of HTTP status and body text.
  const Json answer = Json::array({200, QString::fromUtf8(answerBody).toStdString()});
  EXPECT_EQ(log.response, answer);
  ASSERT_TRUE(log.request && log.request->is_string());
  // The request field is a JSON object serialized to a string. Its keys come in a fixed order, and
  // root and printer both hold the lines selected when the return began.
  const Json request = rec::parseJson(QString::fromStdString(log.request->get<std::string>()));
  std::vector<std::string> keys;
  for (const auto& [key, value] : request.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"root", "send_api", "printer", "request_body", "response_body"}));
  EXPECT_EQ(request["root"], rec::listToJson(selected));
  EXPECT_EQ(request["printer"], rec::listToJson(selected));
  EXPECT_EQ(request["request_body"], requests[0].bodyText().toStdString());
  EXPECT_EQ(request["response_body"], answer);
}

// A printer that refuses connections ends the return with an error that names the printer and its
// address. No status update is sent, the selection is kept and no dialog opens.
TEST_F(FinishTest, AnUnreachableBillPrinterStopsTheReturnBeforeTheServer) {
  FakePrinter gone(QStringLiteral("127.0.0.5"), FakePrinter::Mode::refuse);
  const Dinner dinner;
  holder().onSelectLineItem(dinner.pho);

  run(holder().onPrintReturnItem(&screen, gone.printer(QStringLiteral("Máy in thu ngân"))));

  EXPECT_EQ(timeline, (QStringList{"processing", "error"}));
  EXPECT_EQ(state().errorMessage,
            QStringLiteral("Không kết nối được máy in\n- Máy in thu ngân (127.0.0.5)\nVui lòng thử lại!"));
  EXPECT_TRUE(statusUpdates().isEmpty());
  EXPECT_EQ(state().lineItemSelects, QList<LineItemModel>{dinner.pho});
  EXPECT_TRUE(screen.dialogs().isEmpty());
}

// The map is keyed by parent id. The parts' entry "30" with "[31, 32]" takes the place of the
// plain line's own entry, so only the parts are kept, printed and put in kitchens. The log's root
// still lists all three lines.
TEST_F(FinishTest, AReturnWhoseIdMapNamesOnlySomeLinesKeepsAndPrintsOnlyThose) {
  // A plain line whose id is also the parent of the two parts: the parts' entry replaces its own.
  FakePrinter cashier(QStringLiteral("127.0.0.5"));
  const LineItemModel plain = waiting(30, 101, QStringLiteral("Phở bò tái"));
  LineItemModel rolls = waiting(31, 201, QStringLiteral("Gỏi cuốn tôm thịt"), 2);
  rolls.parentId = 30;
  LineItemModel tea = waiting(32, 302, QStringLiteral("Trà đá"));
  tea.parentId = 30;
  for (const auto& l : {plain, rolls, tea}) holder().onSelectLineItem(l);

  run(holder().onPrintReturnItem(&screen, cashier.printer(QStringLiteral("Máy in thu ngân"))));

  EXPECT_EQ(timeline, (QStringList{"processing", "success"}));
  ASSERT_EQ(statusUpdates().size(), 1);
  EXPECT_EQ(statusUpdates()[0]["line_item_ids"], (Json{{"30", "[31, 32]"}}));
  EXPECT_EQ(statusUpdates()[0]["kitchens"],
            (Json::array({{{"menu_item_id", 201}, {"quantity", 2}}, {{"menu_item_id", 302}, {"quantity", 1}}})));
  EXPECT_EQ(state().keepIdItemFinish, (QList<qint64>{31, 32}));
  EXPECT_EQ(ticketDishNames(ticketsOf(cashier, 2)), (QStringList{"Goi cuon tom thit", "Tra da"}));
  EXPECT_TRUE(state().lineItemSelects.isEmpty());
  ASSERT_FALSE(logs.isEmpty());
  const Json request = rec::parseJson(QString::fromStdString(logs.last().request->get<std::string>()));
  EXPECT_EQ(request["root"].size(), 3u);
  EXPECT_EQ(request["printer"], rec::listToJson(QList<LineItemModel>{rolls, tea}));
}

// The printer accepts connections but drops them, so the status change succeeds while every print
// fails.
TEST_F(FinishTest, ABillThatFailsFourTimesLeavesTheLinesReturnedAndHidden) {
  FakePrinter dropping(QStringLiteral("127.0.0.5"), FakePrinter::Mode::drop);
  const Dinner dinner;
  holder().onSelectLineItem(dinner.pho);
  holder().onSelectLineItem(dinner.greens);
  // Three retries answered yes, on top of the first attempt, give four print attempts before the
  // error.
  screen.confirmAnswers = {true, true, true};

  run(holder().onPrintReturnItem(&screen, dropping.printer(QStringLiteral("Máy in thu ngân"))));

  EXPECT_EQ(timeline, (QStringList{"processing", "ask", "ask", "ask", "error"}));
  for (const auto& ask : screen.dialogsOf(ScriptedScreenContext::Kind::confirmAction)) {
    EXPECT_EQ(ask.message, kReturnedNotPrinted);
    EXPECT_EQ(ask.title, QStringLiteral("Chú ý"));
    EXPECT_EQ(ask.actionTitle, QStringLiteral("Thử in lại"));
    EXPECT_TRUE(ask.notCancel);
  }
  EXPECT_EQ(dropping.connectionCount(), 1 + 4) << "the check, then four attempts";
  EXPECT_EQ(state().errorMessage, kReturnedNotPrinted);
  ASSERT_EQ(statusUpdates().size(), 1);
  EXPECT_EQ(statusUpdates()[0]["status"], 6);
  EXPECT_EQ(state().keepIdItemFinish, (QList<qint64>{11, 21}));
  EXPECT_TRUE(state().lineItemSelects.isEmpty());
  // A failed return bill does not go into the stored print errors.
  EXPECT_TRUE(LocalStorage::getItemsPrintError().isEmpty()) << "a return bill is not stored for reprinting";
}

// A 500 answer ends the return with an error: the selection and the earlier kept id 7 stay
// unchanged and nothing is printed.
TEST_F(FinishTest, ARefusedStatusChangeKeepsTheSelection) {
  FakePrinter cashier(QStringLiteral("127.0.0.5"));
  server->setAnswer("POST", "/v1/update-status-item", FakeAnswer::json(Json{{"message", "lỗi"}}, 500));
  const Dinner dinner;
  holder().onSelectLineItem(dinner.squid);
  holder().insertKeepIdItemFinish({7});

  run(holder().onPrintReturnItem(&screen, cashier.printer(QStringLiteral("Máy in thu ngân"))));

  EXPECT_EQ(timeline, (QStringList{"processing", "error"}));
  EXPECT_EQ(state().errorMessage, QStringLiteral("Trả đồ > In trả đồ\n500 - Lỗi máy chủ nội bộ"));
  EXPECT_EQ(state().lineItemSelects, QList<LineItemModel>{dinner.squid});
  EXPECT_EQ(state().keepIdItemFinish, QList<qint64>{7});
  EXPECT_EQ(cashier.connectionCount(), 1) << "only the check";
}

// A dropped connection gives the operating-system error, with no automatic resend. The selection
// is kept, so a second run sends exactly one more request.
TEST_F(FinishTest, AServerThatGoesDownUnderTheReturnGetsItOnceAndTheRetryOnceMore) {
  FakePrinter cashier(QStringLiteral("127.0.0.5"));
  const Dinner dinner;
  holder().onSelectLineItem(dinner.squid);
  // The server takes the return and falls over before it answers; the connection drops.
  server->setAnswer("POST", "/v1/update-status-item", FakeAnswer::dropped());

  run(holder().onPrintReturnItem(&screen, cashier.printer(QStringLiteral("Máy in thu ngân"))));

  EXPECT_EQ(timeline, (QStringList{"processing", "error"}));
  EXPECT_TRUE(state().errorMessage.startsWith(
      QStringLiteral("Trả đồ > In trả đồ\nCó lỗi liên quan đến hệ điều hành, vui lòng thoát phần mềm và vào lại!")))
      << state().errorMessage.toStdString();
  // The wait gives any hidden resend time to reach the server before the count is checked.
  QTest::qWait(300);
  EXPECT_EQ(server->requestsTo("POST", "/v1/update-status-item").size(), 1) << "not sent again behind the user's back";
  EXPECT_EQ(state().lineItemSelects, QList<LineItemModel>{dinner.squid}) << "the user can try again";

  server->setAnswer("POST", "/v1/update-status-item", FakeAnswer::json(Json{{"data", "Cập nhật thành công"}}));
  timeline.clear();
  run(holder().onPrintReturnItem(&screen, cashier.printer(QStringLiteral("Máy in thu ngân"))));
  EXPECT_EQ(timeline, (QStringList{"processing", "success"}));
  EXPECT_EQ(server->requestsTo("POST", "/v1/update-status-item").size(), 2);
}

TEST_F(FinishTest, ADataValueArrivingDuringTheReturnSurvivesIt) {
  FakePrinter cashier(QStringLiteral("127.0.0.5"));
  Dinner dinner;
  // Setting a printer on pho makes the data value that arrives mid-return derive a location the
  // result can be checked against.
  dinner.pho.printer = kitchen(QStringLiteral("Bếp nóng"));
  serveOrders(dinner.calls(), dinner.done());
  const OrderTimeResponse data = reloadOrders();
  holder().listenDataChange();
  const LineItemModel pho = delivered(data, 11);
  const LineItemModel squid = delivered(data, 12);
  holder().onSelectLineItem(pho);
  holder().onSelectLineItem(squid);
  holder().setShowLoadingData(true);
  holder().insertKeepIdItemFinish({5});
  // The request is held unanswered, so the return stays suspended while the data changes.
  server->setAnswer("POST", "/v1/update-status-item", FakeAnswer::never());

  auto returning = holder().onPrintReturnItem(&screen, cashier.printer(QStringLiteral("Máy in thu ngân")));
  // The held count is polled until the return has reached the server.
  ASSERT_TRUE(QTest::qWaitFor([this] { return server->heldCount() == 1; }, 5000));
  // Meanwhile the squid got a cancel on another screen.
  QList<OrderTimeModel> changed = dinner.calls();
  // Squid gets one cancelled portion, so the data value treats it as changed and prunes it from
  // the selection. The same value clears the kept id 5.
  changed[0].items[1].quantityCancel = 1;
  serveOrders(changed, dinner.done());
  reloadOrders();
  EXPECT_EQ(state().lineItemSelects, QList<LineItemModel>{pho}) << "the changed line left the selection";
  EXPECT_TRUE(state().keepIdItemFinish.isEmpty());
  server->answerHeld(FakeAnswer::json(Json{{"data", "Cập nhật thành công"}}));
  // The suspended return resumes with the lines it captured at its start, including squid.
  run(std::move(returning));

  EXPECT_EQ(timeline.last(), QStringLiteral("success"));
  EXPECT_EQ(ticketDishNames(ticketsOf(cashier, 2)), (QStringList{"Pho bo tai", "Muc chien gion"}))
      << "the return works on the lines selected when it began";
  EXPECT_EQ(state().keepIdItemFinish, (QList<qint64>{11, 12}));
  // The location derived from the mid-return data value is not overwritten when the return ends.
  EXPECT_EQ(state().printerLocations, (QStringList{"Tất cả", "Bếp nóng"})) << "what the data value brought stays";
  EXPECT_FALSE(state().isShowLoadingData);
  EXPECT_TRUE(state().lineItemSelects.isEmpty());
}

// The cancel posts the records' ids in the order given, whether the server accepts or refuses, and
// it never reloads the order data itself.
TEST_F(FinishTest, CancellingCookedPortionsSendsTheirIdsInOrder) {
  struct Case {
    const char* name;
    FakeAnswer answer;
    QStringList timeline;
    QString errorMessage;
  };
  const Case cases[] = {
      {"accepted",
       FakeAnswer::json(Json{{"status", 200}, {"message", "Thành công"}, {"data", nullptr}}),
       {"processing", "success"},
       {}},
      {"refused",
       FakeAnswer::json(Json{{"message", "lỗi"}}, 500),
       {"processing", "error"},
       QStringLiteral("Trả đồ > Huỷ món bếp chờ\n500 - Lỗi máy chủ nội bộ")},
  };
  const Dinner dinner;
  QList<KitchenDoneDataModel> surplus = dinner.done();
  // The swap reorders the ids to 9004, 9002, 9003, 9001, so a sorted body would fail the check.
  std::swap(surplus[0], surplus[3]);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Requests and the timeline are cleared so each case counts only its own.
    server->setAnswer("POST", "/v1/cancel-kitchen-done", c.answer);
    server->clearRequests();
    timeline.clear();

    run(holder().onCancelKitchenDone(surplus));

    EXPECT_EQ(timeline, c.timeline);
    EXPECT_EQ(state().errorMessage, c.errorMessage);
    const auto requests = server->requestsTo("POST", "/v1/cancel-kitchen-done");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].bodyText(), QStringLiteral(R"({"ids":[9004,9002,9003,9001]})"));
    EXPECT_TRUE(server->requestsTo("GET", "/v1/order-time").isEmpty()) << "no reload of its own";
  }
}
