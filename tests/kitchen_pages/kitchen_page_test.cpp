// The kitchen page inside the home shell against the fake POS server and a real Redis: what it
// draws of the demo restaurant, the direct start buttons with the bodies on the wire, failures,
// what it shows for each state of the data set, and its reloads.

#include "kitchen_fixture.h"

#include "features/widgets/app_empty_line_widget.h"
#include "features/widgets/app_empty_widget.h"
#include "features/widgets/app_error_simple_widget.h"
#include "features/widgets/app_loading_simple_widget.h"
#include "features/widgets/box_time_delay_widget.h"
#include "features/widgets/filled_button.h"
#include "features/widgets/icon_button.h"
#include "features/widgets/pull_to_refresh_area.h"

#include <QScroller>

using namespace kitchen_test;

namespace {

// The waiting half's boxes as "name xquantity", in the order the page must show them.
const std::vector<std::string> kWaiting = {"Lẩu thái hải sản x1", "Nem rán x1",         "Cá kho tộ x1",
                                           "Bún chả Hà Nội x3",   "Cơm rang dưa bò x1", "Salad rau trộn x1"};
// The strip's chips in the order they are laid out.
const std::vector<std::string> kBeingCooked = {"Gà nướng mật ong x1",  "Tôm rang muối x3",  "Rau muống xào tỏi x1",
                                               "Phở bò tái x2",        "Chả cá Lã Vọng x1", "Bò lúc lắc x1"};

TEST_F(KitchenPagesTest, GroupsTheDemoRestaurantByDishInTheOrderOfItsOldestOrderCall) {
  openKitchen();
  ASSERT_NE(waiting(), nullptr);
  // Oldest order call first; combos give their parts, never themselves; lines already cooked,
  // drinks marked done and new lines stay out; a status-6 line is still being cooked.
  EXPECT_EQ(boxes(waiting()), kWaiting);
  // The strip has six chips, one per dish, and the later layout check depends on that count.
  EXPECT_EQ(chips(cooking()), kBeingCooked);
  EXPECT_TRUE(waiting()->startAllButton()->isVisible());
  EXPECT_TRUE(cooking()->finishAllButton()->isVisible());

  // Tomato shrimp: one chip for the two tables, their quantities summed.
  ItemsWaitingFinishLineWidget* shrimp = chip(QStringLiteral("Tôm rang muối"));
  ASSERT_NE(shrimp, nullptr);
  QStringList tables;
  // Table names are collected in the chip's source order, so the expectation fixes that order too.
  for (const auto& l : shrimp->sources()) tables << l.table->name;
  EXPECT_EQ(texts(tables), (std::vector<std::string>{"5", "VIP 1"}));

  // A dish with a note on one of its lines is tinted light red, the others orange.
  for (auto* b : waiting()->boxes()) {
    const bool noted = b->dish().name == QStringLiteral("Cơm rang dưa bò") || b->dish().name == QStringLiteral("Salad rau trộn");
    // `fromRgba` reads ARGB, so the light red is opaque while the orange has the alpha 0x26.
    EXPECT_EQ(b->tint(), QColor::fromRgba(noted ? 0xFFFFCDD2 : 0x26F57C00)) << b->dish().name.toStdString();
  }

  // Waited 30 minutes with 15 wished: late; 12 minutes: on time.
  ASSERT_NE(box(QStringLiteral("Lẩu thái hải sản"))->timeChip(), nullptr);
  EXPECT_TRUE(box(QStringLiteral("Lẩu thái hải sản"))->timeChip()->shown().late);
  // 30 minutes waited against 15 wished leaves 15 minutes over, written with a minus sign; the
  // on-time box below shows its plain 12 minutes.
  EXPECT_EQ(box(QStringLiteral("Lẩu thái hải sản"))->timeChip()->text(), QStringLiteral("-15p"));
  EXPECT_FALSE(box(QStringLiteral("Bún chả Hà Nội"))->timeChip()->shown().late);
  EXPECT_EQ(box(QStringLiteral("Bún chả Hà Nội"))->timeChip()->text(), QStringLiteral("12p"));

  // The strip: two rows from the left, each chip where the shorter row ended.
  int ends[2] = {0, 0};
  // Chips are placed in this list order, and the loop below replays that placement from empty
  // rows.
  const QList<ItemsWaitingFinishLineWidget*> strip = cooking()->chips();
  ASSERT_EQ(strip.size(), 6);
  const int rowHeight = strip.first()->height();
  for (auto* c : strip) {
    // A chip goes to the second row only when that row is strictly shorter, so a tie goes to the
    // first row. E.g. the first chip lands at (0,0), giving ends {w0,0}; the second then lands at
    // (0,rowHeight).
    const int row = ends[1] < ends[0] ? 1 : 0;
    EXPECT_EQ(c->geometry().topLeft(), QPoint(ends[row], row * rowHeight)) << c->dish().name.toStdString();
    ends[row] += c->width();
  }
  // The frame must hold no control in the list `unnamedControls` returns.
  EXPECT_EQ(texts(unnamedControls(&frame())), std::vector<std::string>{});
  saveScreenshot(&frame(), QStringLiteral("kitchen_page"));
}

TEST_F(KitchenPagesTest, OneBoxPerDishSumsItsTablesAndOpensOnOneRowPerTable) {
  // With the Bàn 8 fish line sent too, the fish box holds two lines, one from each table.
  line(1511, 106)["status"] = 2;  // the braised fish of Bàn 8, with its note, is sent too
  openKitchen();
  BoxDishCookingWidget* fish = box(QStringLiteral("Cá kho tộ"));
  ASSERT_NE(fish, nullptr);
  EXPECT_EQ(fish->quantity(), 2);
  EXPECT_EQ(fish->tint(), QColor::fromRgba(0xFFFFCDD2)) << "one of its lines has a note";
  EXPECT_FALSE(fish->isExpanded());
  EXPECT_EQ(findVisible(fish, QStringLiteral("dishLine")), nullptr) << "closed: no table rows";
  click(fish->header());
  settle();
  EXPECT_TRUE(fish->isExpanded());
  // The rows follow the box's source order: Sân vườn first, then Bàn 8.
  EXPECT_EQ(texts(fish->tableTexts()), (std::vector<std::string>{"Bàn Sân vườn", "Bàn 8"}));
  EXPECT_TRUE(visibleTexts(fish).contains(QStringLiteral("Kho nhạt")));
  saveScreenshot(&frame(), QStringLiteral("kitchen_box_open"));

  // An opened box stays open when new data arrives.
  publish("new order");
  // Two loads are counted: the first opening and the reload that the published notice starts.
  ASSERT_TRUE(spinUntil([&] { return orderLoads() == 2; }));
  settle();
  ASSERT_NE(box(QStringLiteral("Cá kho tộ")), nullptr);
  EXPECT_TRUE(box(QStringLiteral("Cá kho tộ"))->isExpanded());
}

TEST_F(KitchenPagesTest, TheDirectButtonsStartADishOrOneLineAtOnce) {
  line(1511, 106)["status"] = 2;
  openKitchen();
  struct Case {
    const char* what;
    std::function<void()> press;
    std::function<QString()> body;
  };
  // `statusBody(..., 3)` is the POST body that moves the listed line ids to status 3; for a combo
  // part, the key is the combo's and the part's id is listed under it.
  const Case cases[] = {
      {"a plain dish of three",
       [&] { click(box(QStringLiteral("Bún chả Hà Nội"))->startButton()); },
       [&] { return statusBody({{idOf(1507, 102), {}}}, 3); }},
      {"a combo's part, filed under its combo",
       [&] { click(box(QStringLiteral("Lẩu thái hải sản"))->startButton()); },
       [&] { return statusBody({{keyOf(1512, 105), {idOf(1512, 105)}}}, 3); }},
      {"a dish of two tables, both lines",
       [&] { click(box(QStringLiteral("Cá kho tộ"))->startButton()); },
       [&] { return statusBody({{idOf(1514, 106), {}}, {idOf(1511, 106), {}}}, 3); }},
      {"one line of it",
       [&] {
         click(box(QStringLiteral("Cá kho tộ"))->header());
         settle();
         ASSERT_TRUE(box(QStringLiteral("Cá kho tộ"))->isExpanded());
         // Index 1 is the second table row, the Bàn 8 line, which is why the expected body holds
         // only `idOf(1511, 106)`.
         click(box(QStringLiteral("Cá kho tộ"))->lineStartButtons().at(1));
       },
       [&] { return statusBody({{idOf(1511, 106), {}}}, 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Requests are cleared for each case, so the body check and the one-load check below see only
    // this case's traffic.
    server.clearRequests();
    // The POST is held unanswered, so the processing overlay can be checked while the request is
    // open.
    server.setAnswer(QStringLiteral("POST"), kUpdateStatus, FakeAnswer::never());
    c.press();
    ASSERT_TRUE(spinUntil([&] { return server.heldCount() == 1; }));
    EXPECT_TRUE(overlayOpen()) << "no confirmation: the overlay shows at once";
    EXPECT_EQ(qobject_cast<ProcessingWidget*>(topRoute())->message(), QStringLiteral("Đang xử lý..."));
    EXPECT_EQ(rawStatusBodies(), QStringList{c.body()});
    // Releasing the held request with a success answer lets the overlay close and the success
    // notice appear.
    server.answerHeld(FakeAnswer::json(Json{{"data", "Cập nhật thành công"}}));
    ASSERT_TRUE(spinUntil([&] { return !overlayOpen(); }));
    EXPECT_TRUE(waitForNotice(QStringLiteral("Thành công!")));
    EXPECT_TRUE(spinUntil([&] { return orderLoads() == 1; })) << "the kitchen data set is reloaded after a success";
    // Waits until the reload has finished, so the next case presses buttons on settled data.
    EXPECT_TRUE(spinUntil([&] { return !container().read(orderTimeForCookingProvider).isLoading(); }));
    settle();
  }
}

TEST_F(KitchenPagesTest, AFailedStatusChangeShowsItsMessageAndKeepsEverything) {
  openKitchen();
  struct Case {
    const char* what;
    FakeAnswer answer;
    bool start;
    QString message;
  };
  // A start failure is prefixed "Bếp > Bắt đầu nấu" and the finish failure "Bếp > XN hoàn thành",
  // each followed by the text for its HTTP status.
  const Case cases[] = {
      {"start on a failing server", FakeAnswer::json(Json::object(), 500), true,
       QStringLiteral("Bếp > Bắt đầu nấu \n500 - Lỗi máy chủ nội bộ")},
      {"start refused", FakeAnswer::json(Json::object(), 401), true, QStringLiteral("Bếp > Bắt đầu nấu \nLỗi xác thực")},
      {"finish timed out", FakeAnswer::json(Json::object(), 408), false,
       QStringLiteral("Bếp > XN hoàn thành \nKết nối quá hạn")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.setAnswer(QStringLiteral("POST"), kUpdateStatus, c.answer);
    // The load count is taken before the press; after a failure it must not grow.
    const qsizetype loads = orderLoads();
    if (c.start) {
      click(box(QStringLiteral("Bún chả Hà Nội"))->startButton());
    } else {
      // A chip asks first, so finishing goes through its dialog and its "Xác nhận" button.
      click(chip(QStringLiteral("Bò lúc lắc")));
      ASSERT_NE(waitForTop<ConfirmCookingWidget>(), nullptr);
      click(buttonWithText(topRoute(), QStringLiteral("Xác nhận")));
    }
    ASSERT_TRUE(spinUntil([&] { return !message().first.isEmpty(); })) << "no message";
    EXPECT_EQ(message(), (std::pair{QStringLiteral("Thông báo"), c.message}));
    // Two routes remain: the kitchen shell and the message.
    EXPECT_EQ(navigator()->routeCount(), 2) << "the overlay has gone, the message stays";
    saveScreenshot(&frame(), QStringLiteral("kitchen_failed_start"));
    click(buttonWithText(topRoute(), QStringLiteral("Xác nhận")));
    ASSERT_TRUE(spinUntil([&] { return navigator()->routeCount() == 1; }));
    // The 100 ms give a reload that was wrongly started time to be counted.
    spinFor(100);
    EXPECT_EQ(orderLoads(), loads) << "nothing is reloaded after a failure";
    EXPECT_EQ(boxes(waiting()), kWaiting);
    EXPECT_EQ(chips(cooking()), kBeingCooked);
  }
  // The dialog's selection went with it: a new dialog starts with every line ticked.
  server.clearRequests();
  click(waiting()->startAllButton());
  ConfirmCookingWidget* start = waitForTop<ConfirmCookingWidget>();
  ASSERT_NE(start, nullptr);
  // All six waiting dishes are ticked again, so no selection survived the failed dialog.
  EXPECT_EQ(start->selected().size(), 6);
}

TEST_F(KitchenPagesTest, ShowsWhatTheDataSetHolds) {
  struct Case {
    const char* what;
    std::function<void()> serve;
    CookingPage::Shows shows;
    bool waitingEmpty;
    bool stripEmpty;
  };
  // Each case edits a fresh copy of the demo data and states what the page shows and which halves
  // are empty.
  const Case cases[] = {
      {"no order call at all",
       [this] { orders["data"] = Json::array(); }, CookingPage::Shows::empty, true, true},
      {"order calls but nothing sent to the kitchen",
       [this] {
         for (Json& call : orders["data"])
           for (Json& item : call["line_items"]) {
             // Sent lines, and sent combo parts, are moved back to status 1, which empties the
             // waiting half while the strip keeps its lines.
             if (item["status"] == 2) item["status"] = 1;
             for (Json& part : item["combo_items"])
               if (part["status"] == 2) part["status"] = 1;
           }
       },
       CookingPage::Shows::dishes, true, false},
      {"nothing being cooked",
       [this] {
         for (Json& call : orders["data"])
           for (Json& item : call["line_items"]) {
             // Lines at 3 or 6 and combo parts at 3 become status 4, which empties the strip while
             // the waiting half keeps its dishes.
             if (item["status"] == 3 || item["status"] == 6) item["status"] = 4;
             for (Json& part : item["combo_items"])
               if (part["status"] == 3) part["status"] = 4;
           }
       },
       CookingPage::Shows::dishes, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The data is reset from the demo on every pass, so one case's edits never carry into the
    // next.
    orders = DemoData::orderTimeAnswer(now);
    c.serve();
    makeFrame();
    shell = new HomePage(container());
    navigator()->setRootPage(shell);
    ASSERT_TRUE(spinUntil([&] { return page() && page()->shows() == c.shows; }, 5000));
    settle();
    if (c.shows == CookingPage::Shows::empty) {
      EXPECT_NE(findVisible<AppEmptyWidget>(page()), nullptr);
      EXPECT_EQ(findVisible<CookStartWidget>(page()), nullptr) << "neither half";
      EXPECT_EQ(findVisible<CookFinishWidget>(page()), nullptr);
    } else {
      EXPECT_EQ(findVisible<AppEmptyWidget>(waiting()) != nullptr, c.waitingEmpty);
      EXPECT_EQ(waiting()->startAllButton()->isVisible(), !c.waitingEmpty);
      EXPECT_EQ(findVisible<AppEmptyLineWidget>(cooking()) != nullptr, c.stripEmpty);
      EXPECT_EQ(cooking()->finishAllButton()->isVisible(), !c.stripEmpty);
    }
    // Teardown runs in a fixed order: the shell is deleted, then the frame, then three event-loop
    // turns let pending events run, and only then is the container dropped.
    delete shell.data();
    frame_.reset();
    spinTurns(3);
    container_.reset();
  }
}

TEST_F(KitchenPagesTest, AFailedLoadOffersARetryAndAReloadKeepsWhatIsShown) {
  // Every order-time GET answers 500 until the handler is replaced, so the first load fails.
  server.setHandler(QStringLiteral("GET"), kOrderTime, [](const FakeRequest&) { return FakeAnswer::json(Json::object(), 500); });
  makeFrame();
  shell = new HomePage(container());
  navigator()->setRootPage(shell);
  ASSERT_TRUE(spinUntil([&] { return page() && page()->shows() == CookingPage::Shows::error; }, 5000));
  settle();
  EXPECT_TRUE(visibleTexts(page()).contains(QStringLiteral("500 - Lỗi máy chủ nội bộ")));
  saveScreenshot(&frame(), QStringLiteral("kitchen_load_error"));

  // The retry: the answer is held, and the error stays on screen until it comes.
  server.setHandler(QStringLiteral("GET"), kOrderTime, [](const FakeRequest&) { return FakeAnswer::never(); });
  click(buttonWithText(page(), QStringLiteral("Thử lại")));
  ASSERT_TRUE(spinUntil([&] { return server.heldCount() == 1; }));
  // While the retry is held, the page still shows the error, not a loading state.
  EXPECT_EQ(page()->shows(), CookingPage::Shows::error);
  server.answerHeld(FakeAnswer::json(orders));
  ASSERT_TRUE(spinUntil([&] { return page()->shows() == CookingPage::Shows::dishes; }));
  settle();
  EXPECT_EQ(boxes(waiting()), kWaiting);

  // A reload keeps the dishes on screen, not a spinner.
  server.setHandler(QStringLiteral("GET"), kOrderTime, [](const FakeRequest&) { return FakeAnswer::never(); });
  // Refreshing the provider directly starts a reload without any notice or pull.
  container().refresh(orderTimeForCookingProvider);
  ASSERT_TRUE(spinUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(page()->shows(), CookingPage::Shows::dishes);
  EXPECT_EQ(findVisible<AppLoadingSimpleWidget>(page()), nullptr);
  // The held reload is answered, so no request is left open at the end of the test.
  server.answerHeld(FakeAnswer::json(orders));
}

TEST_F(KitchenPagesTest, EveryNoticeOnTheChannelReloadsTheKitchenWhileItIsShown) {
  openKitchen();
  const qsizetype loads = orderLoads();
  // The server has new data: the braised fish of Bàn 8 is sent to the kitchen.
  line(1511, 106)["status"] = 2;
  // Any notice on the channel, whatever its text, triggers a reload.
  publish("update item");
  ASSERT_TRUE(spinUntil([&] { return orderLoads() > loads; }));
  const FakeRequest last = server.requestsTo(QStringLiteral("GET"), kOrderTime).last();
  // The reload asks only for statuses 1, 2, 3 and 6.
  EXPECT_EQ(last.queryValue(QStringLiteral("status")), QStringLiteral("[1, 2, 3, 6]")) << "the kitchen's statuses";
  // The fish box reaches 2 only once the reloaded data, with Bàn 8's line, is drawn.
  ASSERT_TRUE(spinUntil([&] { return box(QStringLiteral("Cá kho tộ")) && box(QStringLiteral("Cá kho tộ"))->quantity() == 2; }));
}

TEST_F(KitchenPagesTest, PullingTheDishesDownReloadsThem) {
  openKitchen();
  PullToRefreshArea* pull = page()->refreshArea();
  ASSERT_NE(pull, nullptr);
  // A finger drags the grid of dishes down from its top, and then a shorter pull.
  QWidget* grip = waiting()->grid()->viewport();
  // The press starts 6 px below the grid's top edge, at its horizontal middle.
  const QPoint from(grip->width() / 2, 6);
  const struct {
    int distance;
    bool reloads;
  } pulls[] = {{PullToRefreshArea::threshold() * 3 / 2, true}, {PullToRefreshArea::threshold() / 4, false}};
  for (const auto& p : pulls) {
    SCOPED_TRACE(p.distance);
    ASSERT_TRUE(spinUntil([&] { return !container().read(orderTimeForCookingProvider).isLoading(); }));
    // The scroller must be inactive before the next press, or that drag would merge with the
    // bounce of the last one.
    ASSERT_TRUE(spinUntil([&] { return QScroller::scroller(grip)->state() == QScroller::Inactive; }))
        << "the grid has come back from the last pull";
    settle();
    const qsizetype loads = orderLoads();
    QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, from);
    // The grid scrolls with drags, on its scroller's frame timer: the loop runs between moves.
    for (int dy = 10; dy <= p.distance; dy += 10) {
      // Moves go in 10 px steps, with 16 ms of event loop after each, about one frame, so the
      // scroller follows them.
      QTest::mouseMove(grip, from + QPoint(0, dy));
      spinFor(16);
    }
    QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, p.distance));
    if (p.reloads) {
      ASSERT_TRUE(spinUntil([&] { return orderLoads() == loads + 1; }));
      ASSERT_TRUE(spinUntil([&] { return !pull->isRefreshing(); })) << "the spinner goes with the answer";
      EXPECT_EQ(page()->shows(), CookingPage::Shows::dishes);
    } else {
      // Waits 200 ms before checking that the short pull started no reload.
      spinFor(200);
      EXPECT_EQ(orderLoads(), loads);
    }
  }
  // The presses may land on a box, yet none of the boxes may have opened.
  const QList<BoxDishCookingWidget*> shown = waiting()->boxes();
  EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](BoxDishCookingWidget* b) { return b->isExpanded(); }))
      << "a pull that starts on a box does not open it";
}

}  // namespace
