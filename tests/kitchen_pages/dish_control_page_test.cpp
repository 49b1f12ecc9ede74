// The dish-control page against the fake POS server: loading, the load's errors and retry,
// choosing a category, searching with the sold-out filter, marking one dish or several sold out
// or on sale again (the bodies on the wire), refused changes, the order-type switch and combos.

#include "dish_control_fixture.h"

#include "features/widgets/app_empty_widget.h"
#include "features/widgets/app_loading_simple_widget.h"
#include "features/widgets/pull_to_refresh_area.h"

using namespace dish_control_test;

namespace {

// All products as shown under "Tất cả", in order: the 31 demo dishes and, last, dish 120 that the
// fixture adds, 32 names in all.
const std::vector<std::string> kWholeMenu = {
    "Phở bò tái",        "Bún chả Hà Nội",       "Cơm rang dưa bò",    "Gà nướng mật ong", "Lẩu thái hải sản",
    "Cá kho tộ",         "Bò lúc lắc",           "Mực chiên giòn",     "Canh chua cá lóc", "Rau muống xào tỏi",
    "Đậu phụ sốt cà chua", "Tôm rang muối",      "Cơm trắng",          "Bánh xèo",         "Nem rán",
    "Chả cá Lã Vọng",    "Gỏi cuốn tôm thịt",    "Nộm đu đủ bò khô",   "Salad rau trộn",   "Cà phê sữa đá",
    "Trà đá",            "Trà chanh",            "Nước cam ép",        "Sinh tố bơ",       "Nước dừa",
    "Bia Hà Nội",        "Bánh flan",            "Chè ba màu",         "Combo Hà Nội 2 người",
    "Combo Trưa văn phòng", "Combo Lẩu 4 người", "Món đặc biệt của bếp"};

TEST_F(DishControlPageTest, ALoadShowsItsSpinnerAndAFailedLoadItsMessageWithARetry) {
  // The category request is never answered, so the page stays on its loading view and openPage
  // waits for that view.
  categoryAnswer = FakeAnswer::never();
  openPage(DishControlPage::Shows::loading);
  EXPECT_TRUE(visibleTexts(page).contains(QStringLiteral("Đang tải dữ liệu")));
  saveScreenshot(&frame(), QStringLiteral("dish_control_loading"));

  struct Case {
    const char* what;
    std::function<void()> serve;
    QString message;
  };
  // The cases run in order on the same page; each sets what the next load returns and expects the
  // message of its error view.
  const Case cases[] = {
      {"no categories for the order type",
       [&] { categoryAnswer = FakeAnswer::json(Json{{"data", {{"status", 200}, {"data", Json::array()}}}}); },
       QStringLiteral("Thể loại chưa được thiết lập")},
      {"categories but no products",
       [&] {
         // Categories are served again but the menu comes back empty, which gives the products
         // message.
         categoryAnswer = FakeAnswer::json(categories);
         menu["data"]["data"] = Json::array();
       },
       QStringLiteral("Sản phẩm chưa được thiết lập")},
      {"the server failing", [&] { categoryAnswer = FakeAnswer::json(Json::object(), 500); },
       QStringLiteral("500 - Lỗi máy chủ nội bộ")},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.serve();
    // The first load is still held, so there is no retry button yet: answering the held request
    // with an empty list ends it; the later cases press "Thử lại" to load again.
    if (first) {
      server.answerHeld(FakeAnswer::json(Json{{"data", {{"status", 200}, {"data", Json::array()}}}}));
      first = false;
    } else {
      click(buttonWithText(page, QStringLiteral("Thử lại")));
    }
    ASSERT_TRUE(spinUntil([&] { return page->shows() == DishControlPage::Shows::error; }));
    settle();
    EXPECT_TRUE(visibleTexts(page).contains(c.message)) << texts(visibleTexts(page)).size();
    ASSERT_NE(page->typeOrderCard(), nullptr) << "the order type can be switched from the error view";
    EXPECT_TRUE(page->typeOrderCard()->isVisible());
    // The order-type card takes at most three tenths of the page's width, with one pixel for
    // rounding: a 1000 px page allows 301 px.
    EXPECT_LE(page->typeOrderCard()->width(), page->width() * 3 / 10 + 1);
    if (c.message == QStringLiteral("Thể loại chưa được thiết lập"))
      saveScreenshot(&frame(), QStringLiteral("dish_control_error"));
  }
  categoryAnswer = FakeAnswer::json(categories);
  // The menu is reset to the demo answer, without dish 120 from SetUp, so the body lists 31
  // products rather than 32.
  menu = DemoData::productAnswer();
  click(buttonWithText(page, QStringLiteral("Thử lại")));
  ASSERT_TRUE(spinUntil([&] { return page->shows() == DishControlPage::Shows::body; }));
  settle();
  EXPECT_EQ(page->products()->shown().size(), 31);
}

// The cases run in order and each starts from the state the previous one left.
TEST_F(DishControlPageTest, ACategoryShowsItsOwnProductsAndAGroupOpensOnItsFirstSubcategory) {
  openPage();
  DishControlCategoriesWidget* column = page->categories();
  struct Case {
    const char* tap;
    bool group;
    QString selected;  // the entry drawn as chosen
    std::vector<std::string> products;
  };
  // Tapping the group "Món chính" opens it and selects its first subcategory "Món nước"; tapping
  // it a second time closes it and selects "Tất cả" again.
  const Case cases[] = {
      {nullptr, false, QStringLiteral("Tất cả"), kWholeMenu},
      {"Món chính", true, QStringLiteral("Món nước"), {"Phở bò tái", "Lẩu thái hải sản", "Canh chua cá lóc"}},
      {"Món xào", false, QStringLiteral("Món xào"),
       {"Bò lúc lắc", "Mực chiên giòn", "Rau muống xào tỏi", "Đậu phụ sốt cà chua", "Tôm rang muối", "Bánh xèo"}},
      // Closing the group goes back to "all"; the dish filed under the group's own category shows
      // only there.
      {"Món chính", true, QStringLiteral("Tất cả"), kWholeMenu},
      {"Tráng miệng", false, QStringLiteral("Tráng miệng"), {"Bánh flan", "Chè ba màu"}},
      {"Tất cả", false, QStringLiteral("Tất cả"), kWholeMenu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tap ? c.tap : "at first");
    if (c.tap) {
      const QString title = QString::fromUtf8(c.tap);
      if (c.group)
        click(column->group(title));
      else
        click(column->line(title));
      settle();
    }
    // Gathers the text of every line drawn as selected; exactly one is expected.
    QStringList chosen;
    for (auto* line : column->lines())
      if (line->isSelected()) chosen << line->text();
    EXPECT_EQ(texts(chosen), std::vector<std::string>{c.selected.toStdString()});
    EXPECT_EQ(shownNames(), c.products);
  }
  // The group was closed by the fourth case, so its subcategory line is not built.
  EXPECT_EQ(column->line(QStringLiteral("Món xào")), nullptr) << "a closed group hides its rows";
  EXPECT_EQ(texts(unnamedControls(page)), std::vector<std::string>{});
  saveScreenshot(&frame(), QStringLiteral("dish_control_page"));
}

// The cases run in order, and the sold-out filter is clicked only when its state differs from the
// case's.
TEST_F(DishControlPageTest, TheSearchIgnoresCaseAndBlanksButNotAccentsAndTheFilterKeepsTheSoldOut) {
  openPage();
  DishControlSearchWidget* search = page->search();
  struct Case {
    const char* typed;
    bool soldOutOnly;
    std::vector<std::string> products;
  };
  // "  PHỞ " matches after trimming and ignoring case, while "pho" matches nothing because accents
  // count.
  const Case cases[] = {
      {"  PHỞ ", false, {"Phở bò tái"}},
      {"pho", false, {}},
      {"chả", false, {"Bún chả Hà Nội", "Chả cá Lã Vọng"}},
      {"chả", true, {"Chả cá Lã Vọng"}},
      {"", true, {"Chả cá Lã Vọng", "Sinh tố bơ"}},
      {"combo", false, {"Combo Hà Nội 2 người", "Combo Trưa văn phòng", "Combo Lẩu 4 người"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    if (search->lockedFilter()->isChecked() != c.soldOutOnly) click(search->lockedFilter());
    search->field()->clear();
    type(search->field(), QString::fromUtf8(c.typed));
    settle();
    // The state keeps the trimmed text, so "  PHỞ " is stored as "PHỞ".
    EXPECT_EQ(state().keySearch, QString::fromUtf8(c.typed).trimmed());
    EXPECT_EQ(state().filterProductLocked, c.soldOutOnly);
    EXPECT_EQ(search->lockedFilter()->isChecked(), c.soldOutOnly);
    EXPECT_EQ(shownNames(), c.products);
    EXPECT_EQ(findVisible<AppEmptyWidget>(page) != nullptr, c.products.empty());
  }
  // Within a category too.
  search->field()->clear();
  // The last case left the filter off, so this click turns it on; with the subcategory "Món nướng"
  // chosen, only its sold-out dish stays.
  click(search->lockedFilter());
  click(page->categories()->group(QStringLiteral("Món chính")));
  click(page->categories()->line(QStringLiteral("Món nướng")));
  settle();
  EXPECT_EQ(shownNames(), std::vector<std::string>{"Chả cá Lã Vọng"});
  click(search->clearButton());
  settle();
  EXPECT_EQ(search->field()->text(), QString());
  EXPECT_EQ(state().keySearch, QString());

  // Nothing found: the empty view, which can be pulled to load the menu again.
  click(search->lockedFilter());
  type(search->field(), QStringLiteral("pho"));
  settle();
  QWidget* grip = findVisible<AppEmptyWidget>(page->products());
  ASSERT_NE(grip, nullptr);
  const qsizetype before = loads();
  // The press starts 10 px down and moves in 10 px steps to 20 px past the pull threshold: with a
  // threshold of 80 px the last move and the release are 100 px below the start.
  const QPoint from(grip->width() / 2, 10);
  QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, from);
  for (int dy = 10; dy <= PullToRefreshArea::threshold() + 20; dy += 10) QTest::mouseMove(grip, from + QPoint(0, dy));
  QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, PullToRefreshArea::threshold() + 20));
  // Exactly one more menu load, and the body shown again.
  ASSERT_TRUE(spinUntil([&] { return loads() == before + 1 && page->shows() == DishControlPage::Shows::body; }));
  settle();
  // The new body shows the search the state kept, and the list stays filtered by it.
  EXPECT_EQ(page->search()->field()->text(), QStringLiteral("pho"));
  EXPECT_EQ(shownNames(), std::vector<std::string>{});
}

TEST_F(DishControlPageTest, OneDishIsMarkedSoldOutOrOnSaleAgainAfterItsQuestion) {
  openPage();
  struct Case {
    QString dish;
    QString action;
    QString question;
    QString body;
    QString after;
  };
  // Phở (id 101) is on sale, so its change sends status true; Chả cá (id 116) is sold out, so it
  // sends status false; after the reload each row offers the opposite action.
  const Case cases[] = {
      {QStringLiteral("Phở bò tái"), QStringLiteral("Báo hết món"), QStringLiteral("Xác nhận Báo hết món [Phở bò tái]?"),
       QStringLiteral("{\"product_ids\":[101],\"status\":true}"), QStringLiteral("Mở bán lại")},
      {QStringLiteral("Chả cá Lã Vọng"), QStringLiteral("Mở bán lại"),
       QStringLiteral("Xác nhận Mở bán lại [Chả cá Lã Vọng]?"), QStringLiteral("{\"product_ids\":[116],\"status\":false}"),
       QStringLiteral("Báo hết món")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dish.toStdString());
    // Clearing the requests makes loads() count only the reload that follows this dish's change,
    // hence the check for exactly 1.
    server.clearRequests();
    auto* line = qobject_cast<DishControlProductLineNormal*>(scrollTo(c.dish));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->actionButton()->text(), c.action);
    // "Huỷ" changes nothing.
    click(line->actionButton());
    ASSERT_TRUE(spinUntil([&] { return !dialogTexts().first.isEmpty(); }));
    // The dialog's title is the action's text in upper case.
    EXPECT_EQ(dialogTexts(), (std::pair{c.action.toUpper(), c.question}));
    if (c.action == QStringLiteral("Báo hết món")) saveScreenshot(&frame(), QStringLiteral("dish_control_question"));
    click(buttonWithText(topRoute(), QStringLiteral("Huỷ")));
    ASSERT_TRUE(spinUntil([&] { return navigator()->routeCount() == 1; }));
    // A short wait gives any POST sent by the cancelled dialog time to reach the server.
    spinFor(50);
    EXPECT_TRUE(changeBodies().isEmpty());

    // The change is held unanswered so the processing overlay can be seen while it waits; this
    // handler also stops the fixture applying changes to menu.
    server.setHandler(QStringLiteral("POST"), kOutOfStock, [](const FakeRequest&) { return FakeAnswer::never(); });
    click(normalRow(c.dish)->actionButton());
    ASSERT_TRUE(spinUntil([&] { return buttonWithText(topRoute(), QStringLiteral("Đồng ý")) != nullptr; }));
    click(buttonWithText(topRoute(), QStringLiteral("Đồng ý")));
    ASSERT_TRUE(spinUntil([&] { return server.heldCount() == 1; }));
    auto* overlay = qobject_cast<ProcessingWidget*>(topRoute());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->message(), QStringLiteral("Đang gửi yêu cầu"));
    EXPECT_EQ(changeBodies(), QStringList{c.body});
    // The server takes the change; the menu is loaded again and shows it.
    for (Json& product : menu["data"]["data"])
      if (product["name"] == c.dish.toStdString()) product["out_of_stock"] = c.action == QStringLiteral("Báo hết món");
    // Releasing the held POST with {"data": true} closes the overlay, shows the success notice and
    // loads the menu again.
    server.answerHeld(FakeAnswer::json(Json{{"data", true}}));
    ASSERT_TRUE(spinUntil([&] { return navigator()->routeCount() == 1; }));
    EXPECT_TRUE(waitForNotice(QStringLiteral("Thành công!")));
    ASSERT_TRUE(spinUntil([&] { return loads() == 1 && page->shows() == DishControlPage::Shows::body; }))
        << "the menu is loaded again";
    settle();
    auto* after = qobject_cast<DishControlProductLineNormal*>(scrollTo(c.dish));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->actionButton()->text(), c.after);
  }
}

// Selections are taken in multi-select mode only; a batch may hold only dishes on sale or only
// sold-out ones.
TEST_F(DishControlPageTest, SeveralDishesChangeTogetherOnlyWhenTheyAreAllOnSaleOrAllSoldOut) {
  openPage();
  DishControlMultiSelectWidget* bar = page->multiSelect();
  EXPECT_FALSE(bar->isVisible()) << "nothing while multi-select is off";
  click(page->search()->multiSelect());
  settle();
  ASSERT_NE(bar->message(), nullptr);
  EXPECT_EQ(bar->message()->text(), QStringLiteral("Không có sản phẩm được chọn"));
  auto tap = [&](const QString& name) {
    click(scrollTo(name));
    settle();
  };
  tap(QStringLiteral("Phở bò tái"));
  tap(QStringLiteral("Bún chả Hà Nội"));
  ASSERT_NE(bar->actionButton(), nullptr);
  EXPECT_EQ(bar->actionButton()->text(), QStringLiteral("Báo hết món 2 sản phẩm đang chọn"));
  EXPECT_TRUE(qobject_cast<QAbstractButton*>(row(QStringLiteral("Phở bò tái")))->isChecked());
  saveScreenshot(&frame(), QStringLiteral("dish_control_multi_select"));
  tap(QStringLiteral("Chả cá Lã Vọng"));
  // Adding the sold-out Chả cá to two dishes on sale removes the action button and shows the
  // mixing message instead.
  EXPECT_EQ(bar->actionButton(), nullptr);
  ASSERT_NE(bar->message(), nullptr);
  EXPECT_EQ(bar->message()->text(), QStringLiteral("Không được chọn lẫn các sản phẩm ĐANG BÁN và ĐANG KHOÁ"));
  saveScreenshot(&frame(), QStringLiteral("dish_control_multi_select_mixed"));
  // A second tap takes Chả cá out of the selection, so the button comes back for the two dishes on
  // sale.
  tap(QStringLiteral("Chả cá Lã Vọng"));
  ASSERT_NE(bar->actionButton(), nullptr);

  click(bar->actionButton());
  ASSERT_TRUE(spinUntil([&] { return !dialogTexts().first.isEmpty(); }));
  EXPECT_EQ(dialogTexts(),
            (std::pair{QStringLiteral("BÁO HẾT MÓN"), QStringLiteral("Xác nhận Báo hết món 2 sản phẩm đã chọn?")}));
  click(buttonWithText(topRoute(), QStringLiteral("Đồng ý")));
  ASSERT_TRUE(spinUntil([&] { return !changeBodies().isEmpty(); }));
  EXPECT_EQ(changeBodies(), QStringList{QStringLiteral("{\"product_ids\":[101,102],\"status\":true}")});
  // Two menu loads: the page's first one and the reload after the change.
  ASSERT_TRUE(spinUntil([&] { return loads() == 2 && page->shows() == DishControlPage::Shows::body; }));
  settle();
  bar = page->multiSelect();
  EXPECT_TRUE(state().enableMultiSelect) << "multi-select stays on across the reload";
  EXPECT_TRUE(state().productMultiSelects.isEmpty());
  EXPECT_EQ(bar->message()->text(), QStringLiteral("Không có sản phẩm được chọn"));

  // All three sold out now: the bar puts them on sale again; a refusal keeps the selection.
  refuseChanges = true;
  tap(QStringLiteral("Phở bò tái"));
  tap(QStringLiteral("Bún chả Hà Nội"));
  tap(QStringLiteral("Chả cá Lã Vọng"));
  ASSERT_NE(bar->actionButton(), nullptr);
  EXPECT_EQ(bar->actionButton()->text(), QStringLiteral("Mở bán lại 3 sản phẩm đang chọn"));
  click(bar->actionButton());
  ASSERT_TRUE(spinUntil([&] { return buttonWithText(topRoute(), QStringLiteral("Đồng ý")) != nullptr; }));
  EXPECT_EQ(dialogTexts().second, QStringLiteral("Xác nhận Mở bán lại 3 sản phẩm đã chọn?"));
  click(buttonWithText(topRoute(), QStringLiteral("Đồng ý")));
  ASSERT_TRUE(spinUntil([&] { return dialogTexts().first == QStringLiteral("Xảy ra sự cố"); }));
  EXPECT_EQ(dialogTexts().second, QStringLiteral("Sự cố: Cập nhật trạng thái món thất bại.\nVui lòng thử lại!"));
  // The refused request still carries all three ids, with status false to put them on sale again.
  EXPECT_EQ(changeBodies().last(), QStringLiteral("{\"product_ids\":[101,102,116],\"status\":false}"));
  click(buttonWithText(topRoute(), QStringLiteral("Xác nhận")));
  ASSERT_TRUE(spinUntil([&] { return navigator()->routeCount() == 1; }));
  spinFor(100);
  EXPECT_EQ(loads(), 2) << "nothing reloaded after a refusal";
  EXPECT_EQ(state().productMultiSelects.size(), 3);
  EXPECT_EQ(bar->actionButton()->text(), QStringLiteral("Mở bán lại 3 sản phẩm đang chọn"));

  // Off and on again: an empty selection.
  click(page->search()->multiSelect());
  click(page->search()->multiSelect());
  settle();
  EXPECT_TRUE(state().productMultiSelects.isEmpty());
  EXPECT_EQ(page->multiSelect()->message()->text(), QStringLiteral("Không có sản phẩm được chọn"));
}

TEST_F(DishControlPageTest, TheOrderTypeSwitchIsStoredAndTheMenuOfTheOtherTypeLoaded) {
  // Nothing stored: at the restaurant. Its menu is not set up, only the online one.
  server.setHandler(QStringLiteral("GET"), kCategories, [this](const FakeRequest& request) {
    if (request.header("x-status-order") == QStringLiteral("1")) return FakeAnswer::json(categories);
    return FakeAnswer::json(Json{{"data", {{"status", 200}, {"data", Json::array()}}}});
  });
  openPage(DishControlPage::Shows::error);
  ASSERT_NE(page->typeOrderCard(), nullptr);
  EXPECT_EQ(page->typeOrderCard()->label(), QStringLiteral("TẠI NHÀ HÀNG"));
  const std::pair<QString, QString> steps[] = {
      {QStringLiteral("1"), QStringLiteral("BÁN ONLINE")},
      {QStringLiteral("2"), QStringLiteral("TẠI NHÀ HÀNG")},
      {QStringLiteral("1"), QStringLiteral("BÁN ONLINE")},
  };
  // Each click on the card toggles the order type, stores it and makes exactly one more category
  // request carrying the stored value.
  for (const auto& [stored, label] : steps) {
    SCOPED_TRACE(label.toStdString());
    const qsizetype before = categoryLoads();
    click(page->typeOrderCard());
    ASSERT_TRUE(spinUntil([&] { return categoryLoads() == before + 1; }));
    EXPECT_EQ(QString::number(LocalStorage::getTypeOrderWaiter()), stored);
    EXPECT_EQ(server.requestsTo(QStringLiteral("GET"), kCategories).last().header("x-status-order"), stored);
    // Only the online type has categories, so only it reaches the body; the other ends on the
    // error view.
    const auto shows = stored == QStringLiteral("1") ? DishControlPage::Shows::body : DishControlPage::Shows::error;
    ASSERT_TRUE(spinUntil([&] { return page->shows() == shows && page->typeOrderCard(); }));
    settle();
    EXPECT_EQ(page->typeOrderCard()->label(), label);
    if (shows == DishControlPage::Shows::body) {
      EXPECT_EQ(server.requestsTo(QStringLiteral("GET"), kMenu).last().header("x-status-order"), stored);
    }
  }
  // Read back by a new page.
  delete page.data();
  spinTurns(3);
  page = new DishControlPage(container());
  navigator()->setRootPage(page);
  ASSERT_TRUE(spinUntil([&] { return page->shows() == DishControlPage::Shows::body; }));
  EXPECT_EQ(page->typeOrderCard()->label(), QStringLiteral("BÁN ONLINE"));
}

// The link's dialog lists the combo's parts one per line as "quantity - name".
TEST_F(DishControlPageTest, AComboRowShowsItsPartsAndOtherRowsHaveNoLink) {
  openPage();
  auto* combo = qobject_cast<DishControlProductLineNormal*>(scrollTo(QStringLiteral("Combo Hà Nội 2 người")));
  ASSERT_NE(combo, nullptr);
  ASSERT_NE(combo->comboLink(), nullptr);
  EXPECT_EQ(combo->comboLink()->text(), QStringLiteral("Xem chi tiết món trong combo"));
  EXPECT_EQ(normalRow(QStringLiteral("Chè ba màu"))->comboLink(), nullptr);
  click(combo->comboLink());
  ASSERT_TRUE(spinUntil([&] { return !dialogTexts().first.isEmpty(); }));
  EXPECT_EQ(dialogTexts(),
            (std::pair{QStringLiteral("Combo Hà Nội 2 người"), QStringLiteral("2 - Phở bò tái\n1 - Nem rán\n2 - Trà đá")}));
  EXPECT_NE(buttonWithText(topRoute(), QStringLiteral("Đóng")), nullptr);
  saveScreenshot(&frame(), QStringLiteral("dish_control_combo"));
  click(buttonWithText(topRoute(), QStringLiteral("Đóng")));
  ASSERT_TRUE(spinUntil([&] { return navigator()->routeCount() == 1; }));
}

// Each combo row is compared with the plain row "Chè ba màu" of the same width: the cart icon, the
// name and the button start at the same x and have the same width.
TEST_F(DishControlPageTest, AComboRowStandsLikeEveryOtherRowWithItsLinkUnderTheName) {
  openPage();
  // Where a part of a row starts, and how wide it is.
  auto span = [](QWidget* row, QWidget* part) { return std::pair{part->mapTo(row, QPoint(0, 0)).x(), part->width()}; };
  // A sold-out row names its cart label "cartOff", a row on sale "cart".
  auto cart = [](DishControlProductLineNormal* row) {
    return row->findChild<QLabel*>(row->product().outOfStock ? QStringLiteral("cartOff") : QStringLiteral("cart"));
  };
  auto name = [](DishControlProductLineNormal* row) { return row->findChild<QLabel*>(QStringLiteral("productName")); };
  for (const char* each : {"Combo Hà Nội 2 người", "Combo Trưa văn phòng", "Combo Lẩu 4 người"}) {
    SCOPED_TRACE(each);
    auto* combo = qobject_cast<DishControlProductLineNormal*>(scrollTo(QString::fromUtf8(each)));
    ASSERT_NE(combo, nullptr);
    QAbstractButton* link = combo->comboLink();
    ASSERT_NE(link, nullptr);
    DishControlProductLineNormal* plain = normalRow(QStringLiteral("Chè ba màu"));
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->width(), combo->width());
    ASSERT_TRUE(cart(combo) && cart(plain) && name(combo) && name(plain));
    EXPECT_EQ(span(combo, cart(combo)), span(plain, cart(plain))) << "the cart icon";
    EXPECT_EQ(span(combo, name(combo)), span(plain, name(plain))) << "the name's column";
    // The link starts where the name starts, is as wide as its size hint, and its top lies at or
    // below the name's bottom.
    EXPECT_EQ(span(combo, link), std::pair(span(plain, name(plain)).first, link->sizeHint().width()))
        << "the link, as wide as its text, under the name";
    EXPECT_GE(link->mapTo(combo, QPoint(0, 0)).y(), name(combo)->mapTo(combo, QPoint(0, name(combo)->height())).y());
    EXPECT_EQ(span(combo, combo->actionButton()), span(plain, plain->actionButton())) << "the button";
  }
  saveScreenshot(&frame(), QStringLiteral("dish_control_combo_rows"));
  // Ticked several at once, a combo is a row like the others too.
  click(page->search()->multiSelect());
  settle();
  ASSERT_NE(scrollTo(QStringLiteral("Combo Lẩu 4 người")), nullptr);
  click(row(QStringLiteral("Combo Hà Nội 2 người")));
  settle();
  EXPECT_TRUE(qobject_cast<QAbstractButton*>(row(QStringLiteral("Combo Hà Nội 2 người")))->isChecked());
  saveScreenshot(&frame(), QStringLiteral("dish_control_multi_select_combo"));
}

TEST_F(DishControlPageTest, AComboWhoseDescriptionIsNoJsonListHasNoLink) {
  // The demo's combos, their descriptions spoiled as a server might send them.
  struct Case {
    const char* combo;
    const char* description;
  };
  // Plain text, a single object, and a list whose fields have the wrong types: none of them parses
  // as a list of parts, so no link is built.
  const Case cases[] = {
      {"Combo Hà Nội 2 người", "Phở bò tái, Nem rán, Trà đá"},
      {"Combo Trưa văn phòng", R"({"id": 103, "name": "Cơm rang dưa bò", "quantity": 1})"},
      {"Combo Lẩu 4 người", R"([{"id": "105", "name": 7}])"},
  };
  // The descriptions are changed before the page opens, so its first load already carries them.
  for (Json& product : menu["data"]["data"])
    for (const Case& c : cases)
      if (product["name"] == c.combo) product["description"] = c.description;
  openPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.combo);
    auto* combo = qobject_cast<DishControlProductLineNormal*>(scrollTo(QString::fromUtf8(c.combo)));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->comboLink(), nullptr);
    EXPECT_FALSE(visibleTexts(combo).contains(QStringLiteral("Xem chi tiết món trong combo")));
  }
}

}  // namespace
