// The overview's selection refusal, the delay colour of an order call, and combo contents.

#include "configs/app_colors.h"
#include "cores/storage/local_storage.h"
#include "shaping_fixtures.h"
#include "utils/order_time_util.h"
#include "utils/product_helper.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qzx;

using namespace shaping;

namespace {

// The single message the checker reports while follow mode is on; the first row expects it even
// for an empty selection, so follow mode is tested before anything in the selection is looked at.
const QString kFollowText = QStringLiteral("Đang ở chế độ theo dõi món\nVui lòng tắt đi rồi thử lại!");
// Head of the refusal for selected cancel requests; the expected message adds one "- Bàn [table]
// yêu cầu huỷ (quantity) name" line per request, while a bare cancel line adds only this head.
const QString kCancelText = QStringLiteral(
    "Có yêu cầu huỷ món trong danh sách đã chọn\nVui lòng xác nhận yêu cầu huỷ rồi thử lại!\nChi tiết: \n");

// One row of the selection table: the lines, the follow flag, the expected verdict and the exact
// messages handed to the refusal callback, in order.
struct SelectCase {
  const char* what;
  QList<LineItemModel> items;
  bool follow;
  bool allowed;
  QStringList messages;
};

}  // namespace

TEST(CheckDishDashboardSelect, RefusesWhileFollowingOrWhenCancelRequestsAreSelected) {
  // Requests carry their own table and name because the detail lines print those; their quantities
  // are negative and are printed as they stand, so -1 shows as "(-1)".
  const LineItemModel requestA =
      Line(20, 7, -1, 1).cancel().atTable(table(3, QStringLiteral("Bàn 3"))).name(QStringLiteral("Phở bò"));
  const LineItemModel requestB =
      Line(21, 7, -2, 1).cancel().atTable(table(4, QStringLiteral("VIP 1"))).name(QStringLiteral("Phở bò"));
  const LineItemModel requestC =
      Line(22, 8, -1, 1).cancel().atTable(table(3, QStringLiteral("Bàn 3"))).name(QStringLiteral("Trà đá"));
  const LineItemModel plain = Line(1, 7, 2, 1);
  // withTwo and withOne are ordinary lines that only hang requests, so their refusal comes from
  // the requestCancel list and not from a cancel flag on the line itself.
  const LineItemModel withTwo = Line(2, 7, 3, 1).requests({requestA, requestB});
  const LineItemModel withOne = Line(3, 8, 1, 1).requests({requestC});
  // Flagged cancel but carrying no requests; the expected refusal is the head text with no detail
  // lines.
  const LineItemModel cancelLine = Line(4, 7, -1, 1).cancel();

  // Across the rows: follow mode always refuses with one message; otherwise any request or cancel
  // line refuses with one combined message; empty or plain selections are allowed silently.
  // Details follow selection order, then list order inside a line, so withTwo gives A then B
  // before withOne gives C.
  const SelectCase cases[] = {
      {"following refuses even nothing", {}, true, false, {kFollowText}},
      {"following refuses plain lines", {plain}, true, false, {kFollowText}},
      {"nothing selected", {}, false, true, {}},
      {"plain lines", {plain, plain}, false, true, {}},
      {"requests listed line by line",
       {plain, withTwo, withOne},
       false,
       false,
       {kCancelText + QStringLiteral("- Bàn [Bàn 3] yêu cầu huỷ (-1) Phở bò\n"
                                     "- Bàn [VIP 1] yêu cầu huỷ (-2) Phở bò\n"
                                     "- Bàn [Bàn 3] yêu cầu huỷ (-1) Trà đá\n")}},
      {"a cancel line without requests of its own", {plain, cancelLine}, false, false, {kCancelText}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList shown;
    // Collecting every message lets the comparison below check both that a refusal raised exactly
    // one message and that an allowed selection raised none.
    const auto refuse = [&shown](const QString& message) { shown << message; };
    EXPECT_EQ(OrderTimeUtil::checkDishDashboardSelect(refuse, c.items, c.follow), c.allowed);
    EXPECT_EQ(shown, c.messages);
  }
}

// An empty callback still yields the verdict, so the checker answers without anything to show the
// message on.
TEST(CheckDishDashboardSelect, AnswersWithoutAScreen) {
  EXPECT_FALSE(OrderTimeUtil::checkDishDashboardSelect({}, {Line(1, 7, 1, 1).cancel()}, false));
  EXPECT_TRUE(OrderTimeUtil::checkDishDashboardSelect({}, {Line(1, 7, 1, 1)}, false));
}

// Each test gets its own store root in a temporary folder, so a login stored by one test cannot
// change the colour seen by another.
class DelayColour : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The store must be initialised before setDataLogin or the colour lookup reads it.
    LocalStorage::initialize(dir_.path());
  }
  // Without a wish the login has no restaurant, which is the "no restaurant" row; with one,
  // restaurant 27 carries the wish as timeOfWish.
  static LoginResponse loginWithWish(std::optional<qint64> wish) {
    LoginResponse login;
    login.token = QStringLiteral("t");
    if (wish) login.restaurant = RestaurantModel{.id = 27, .timeOfWish = *wish};
    return login;
  }
  QTemporaryDir dir_;
};

// Rows with nothing stored or no restaurant behave as a 10-minute wish: 659 s is 10 whole minutes
// and stays green, 660 s is 11 and turns red.
TEST_F(DelayColour, TurnsRedOnlyAfterMoreWholeMinutesThanWished) {
  const DateTime created = DateTime::fromUtc(2024, 12, 6, 8, 0);
  // Converts seconds to the microseconds addMicroseconds takes, e.g. 660 s becomes 660 000 000 µs.
  auto after = [&](qint64 seconds) { return created.addMicroseconds(seconds * 1'000'000); };
  const QRgb green = AppColors::titleOrderTimeNewColor;
  const QRgb red = AppColors::titleOrderTimeDelayColor;
  struct Case {
    const char* what;
    std::optional<std::optional<qint64>> stored;  // none: nothing stored; inner none: no restaurant
    qint64 elapsedSeconds;
    QRgb colour;
  };
  // Worked boundaries: wish 15 at 959 s is 15 whole minutes, not over, green; 960 s is 16, red.
  // Wish 0 at 59 s is 0 minutes, green; 60 s is 1, red. A creation time an hour ahead gives
  // negative elapsed time and stays green.
  const Case cases[] = {
      {"nothing stored, 10 min", std::nullopt, 600, green},
      {"nothing stored, 10 min 59 s", std::nullopt, 659, green},
      {"nothing stored, 11 min", std::nullopt, 660, red},
      {"no restaurant, 10 min", std::optional<qint64>{}, 600, green},
      {"no restaurant, 11 min", std::optional<qint64>{}, 660, red},
      {"wish 15, 15 min 59 s", std::optional<qint64>{15}, 959, green},
      {"wish 15, 16 min", std::optional<qint64>{15}, 960, red},
      {"wish 0, 59 s", std::optional<qint64>{0}, 59, green},
      {"wish 0, 1 min", std::optional<qint64>{0}, 60, red},
      {"created in the future", std::nullopt, -3600, green},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh store per row keeps the previous row's login from lingering, which the "nothing
    // stored" rows depend on.
    QTemporaryDir fresh;
    ASSERT_TRUE(fresh.isValid());
    LocalStorage::initialize(fresh.path());
    // Only rows with an outer value store a login; an empty inner value stores a login without
    // restaurant.
    if (c.stored) LocalStorage::setDataLogin(loginWithWish(*c.stored));
    EXPECT_EQ(OrderTimeUtil::getColorDelayOrderTime(created, after(c.elapsedSeconds)), c.colour);
  }
}

// The wish is not cached: the same 12 minutes is red under the default, green once wish 20 is
// stored, and red again after wish 5.
TEST_F(DelayColour, ReadsTheStoredWishAtEveryCall) {
  const DateTime created = DateTime::fromUtc(2024, 12, 6, 8, 0);
  // 12 × 60 000 000 µs = 720 000 000 µs, twelve minutes; the LL suffix keeps the product 64-bit.
  const DateTime now = created.addMicroseconds(12 * 60'000'000LL);
  EXPECT_EQ(OrderTimeUtil::getColorDelayOrderTime(created, now), AppColors::titleOrderTimeDelayColor);
  LocalStorage::setDataLogin(loginWithWish(20));
  EXPECT_EQ(OrderTimeUtil::getColorDelayOrderTime(created, now), AppColors::titleOrderTimeNewColor);
  LocalStorage::setDataLogin(loginWithWish(5));
  EXPECT_EQ(OrderTimeUtil::getColorDelayOrderTime(created, now), AppColors::titleOrderTimeDelayColor);
}

// The one-argument form measures against the current time; 9 and 12 minutes sit far enough either
// side of the 10-minute default that test run time cannot flip the result.
TEST_F(DelayColour, MeasuresFromNowWhenNoTimeIsGiven) {
  EXPECT_EQ(OrderTimeUtil::getColorDelayOrderTime(DateTime::now().addMicroseconds(-9 * 60'000'000LL)),
            AppColors::titleOrderTimeNewColor);
  EXPECT_EQ(OrderTimeUtil::getColorDelayOrderTime(DateTime::now().addMicroseconds(-12 * 60'000'000LL)),
            AppColors::titleOrderTimeDelayColor);
}

// The description text is a JSON array of part objects; id is kept as given, number or text, a
// missing quantity becomes 1, and the expected parts set only id, name and quantity.
TEST(GetComboDescription, ReadsTheComboPartsFromTheDescriptionText) {
  ProductModel product;
  product.description =
      R"([{"id": 101, "name": "Phở bò tái", "image": "", "quantity": 2}, {"id": "x7", "name": "Trà đá"}])";
  const auto parts = ProductHelper::getComboDescription(product);
  ASSERT_TRUE(parts.has_value());
  ASSERT_EQ(parts->size(), 2);
  EXPECT_EQ((*parts)[0], (ComboItemModel{.id = 101, .name = QStringLiteral("Phở bò tái"), .quantity = 2}));
  EXPECT_EQ((*parts)[1], (ComboItemModel{.id = "x7", .name = QStringLiteral("Trà đá"), .quantity = 1}));

  // An empty array text is a combo with no parts, which is distinct from no combo at all.
  product.description = "[]";
  EXPECT_EQ(ProductHelper::getComboDescription(product), QList<ComboItemModel>{});
}

// Every other shape gives nullopt: empty text, plain words, an object, non-object elements, a
// fractional quantity, a null element, broken JSON, and a description that already holds a JSON
// array or number instead of text.
TEST(GetComboDescription, AnythingElseIsNoCombo) {
  const Json descriptions[] = {
      "",
      "Món ngon",
      R"({"id": 1})",
      "[1, 2]",
      R"([{"id": 1, "quantity": 1.5}])",
      R"([{"id": 1}, null])",
      "[{",
      Json::array({Json{{"id", 1}}}),  // an array, not a text
      Json(3),
  };
  for (const auto& description : descriptions) {
    // The dumped JSON names the failing description in the trace.
    SCOPED_TRACE(description.dump());
    ProductModel product;
    product.description = description;
    EXPECT_FALSE(ProductHelper::getComboDescription(product).has_value());
  }
}
