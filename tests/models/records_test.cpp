/*
 * Checks how records read from and write to JSON. Reading is tried on a minimal line item with one
 * key changed or removed: absent or null optional keys give defaults or none, while absent
 * required keys and values of the wrong JSON kind throw errors whose text contains "is not a
 * subtype of type" and names the kind found. Writing is checked for key count and order and for
 * round trips through the document and through text, and equality and hashing are checked field by
 * field, open JSON values included. The remaining tests cover response envelopes, the login text
 * form, the error log's keys, and the settings' stored form, named values and colours.
 */
#include "cores/network/responses/responses.h"
#include "models/app_settings.h"
#include "models/error_log_model.h"
#include "models/order_time_model.h"
#include "models/product_model.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qzx;

namespace {

// Uses nlohmann's own parser, so test inputs reach the readers without going through
// rec::parseJson.
Json J(const char* text) { return Json::parse(text); }

// Holds only the five keys the required-key test removes one by one, so every other field shows
// its default.
const char* kLine = R"({"id": 11, "item_id": 7, "name": "Phở bò", "quantity": 2, "status": 1})";

// Works on a fresh copy of kLine on each call; passing nullptr stores an explicit JSON null rather
// than removing the key, which is what lineWithout does.
Json lineWith(const char* key, Json value) {
  Json j = J(kLine);
  j[key] = std::move(value);
  return j;
}

// Erasing by key removes the member itself; nlohmann returns a count, so erasing a key kLine lacks
// changes nothing and raises no error.
Json lineWithout(const char* key) {
  Json j = J(kLine);
  j.erase(key);
  return j;
}

// Runs the reader and returns the error text, or "" when it succeeded.
template <class R>
std::string readError(const Json& j) {
  // Catches anything derived from std::exception and returns its message; an empty result means
  // the read succeeded, which the unknown-key and UpdateStatusItemResponse checks rely on.
  try {
    (void)R::fromJson(j);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(RecordReader, MissingAndNullKeysTakeDefaultsOrNone) {
  // Every check runs twice, with printer absent and with it null, so both must take the same
  // default path.
  for (const Json& j : {J(kLine), lineWith("printer", nullptr)}) {
    const auto line = LineItemModel::fromJson(j);
    EXPECT_EQ(line.printer, PrinterModel{});
    EXPECT_EQ(line.printer.infoPrinter(), "-  ()");
    EXPECT_EQ(line.timesOrder, -1);
    EXPECT_EQ(line.quantityCancel, 0);
    EXPECT_FALSE(line.ignore.has_value());
    EXPECT_FALSE(line.parentId.has_value());
    EXPECT_TRUE(line.comboItems.isEmpty());
    EXPECT_TRUE(line.requestCancel.isEmpty());
  }
  // For both list fields, null and an empty array each read as an empty list.
  for (const Json& combo : {Json(nullptr), Json::array()}) {
    EXPECT_TRUE(LineItemModel::fromJson(lineWith("combo_items", combo)).comboItems.isEmpty());
    EXPECT_TRUE(LineItemModel::fromJson(lineWith("request_cancel", combo)).requestCancel.isEmpty());
  }
}

TEST(RecordReader, RequiredKeysFailWithTheNullTypeError) {
  for (const char* key : {"id", "item_id", "name", "quantity", "status"}) {
    // A removed key must quote 'Null' as the type found, so absence is reported as if the value
    // were null; an explicit null only has to match the common phrase.
    EXPECT_NE(readError<LineItemModel>(lineWithout(key)).find("type 'Null' is not a subtype of type"),
              std::string::npos)
        << key;
    EXPECT_NE(readError<LineItemModel>(lineWith(key, nullptr)).find("is not a subtype of type"), std::string::npos)
        << key;
  }
  // The same rule on other records: UserModel fails on {}, RestaurantModel fails on name alone
  // though it reads from id alone further down, and OrderTimeModel fails without line_items, which
  // the defaults test supplies.
  EXPECT_NE(readError<UserModel>(J("{}")).find("is not a subtype of type"), std::string::npos);
  EXPECT_NE(readError<RestaurantModel>(J(R"({"name": "A"})")).find("is not a subtype of type"), std::string::npos);
  EXPECT_NE(readError<OrderTimeModel>(J(R"({"id": 1, "created_at": "2024-12-06", "table_order": {"id": 1, "name": "B"}})"))
                .find("is not a subtype of type"),
            std::string::npos);
}

TEST(RecordReader, WrongJsonTypesFailAndNeverFallBackToDefaults) {
  struct Case {
    const char* key;
    Json value;
    const char* found;
  };
  // Each case pairs a key with a value of the wrong JSON kind and the kind name the error must
  // quote. 2.0 counts as 'double' although it is integral, so integer fields take no floats; the
  // string "2" is never coerced; arrays and objects are quoted with a 'List and '_Map prefix.
  const Case cases[] = {
      {"quantity", Json(2.0), "'double'"},      {"quantity", Json("2"), "'String'"},
      {"quantity", Json(1.5), "'double'"},      {"name", Json(5), "'int'"},
      {"status_cook", Json(0), "'int'"},        {"status_cook", Json("true"), "'String'"},
      {"printer", Json::array(), "'List"},      {"combo_items", Json::object(), "'_Map"},
      {"combo_items", J("[1]"), "'int'"},       {"time", Json(20241206), "'int'"},
      {"parent_id", Json(true), "'bool'"},      {"unit", Json::array(), "'List"},
  };
  for (const auto& c : cases) {
    const std::string error = readError<LineItemModel>(lineWith(c.key, c.value));
    EXPECT_NE(error.find("is not a subtype of type"), std::string::npos) << c.key << " " << c.value.dump();
    // Checking the quoted kind on its own catches an error that keeps the common phrase but names
    // the wrong kind.
    EXPECT_NE(error.find(c.found), std::string::npos) << error;
  }
  // Nested failures fail the whole read.
  Json combo = lineWith("combo_items", Json::array({lineWith("quantity", 1.5)}));
  EXPECT_NE(readError<LineItemModel>(combo).find("is not a subtype of type"), std::string::npos);
  // Unknown keys are ignored.
  EXPECT_EQ(readError<LineItemModel>(lineWith("something_new", Json::array())), "");
}

TEST(RecordReader, DateTimeTextsFollowIso8601) {
  const auto local = LineItemModel::fromJson(lineWith("time", "2024-12-06 08:05:00"));
  // A date and time with a space and no zone reads as local time.
  EXPECT_EQ(local.time, DateTime::fromLocal(2024, 12, 6, 8, 5));
  // With T and Z it reads as UTC; the six fractional digits are all zero, so it equals a
  // whole-minute time.
  const auto utc = LineItemModel::fromJson(lineWith("time", "2024-12-06T01:05:00.000000Z"));
  EXPECT_EQ(utc.time, DateTime::fromUtc(2024, 12, 6, 1, 5));
  // A text that is not ISO 8601 throws FormatError, not the type error given for wrong kinds.
  EXPECT_THROW(LineItemModel::fromJson(lineWith("time", "06/12/2024")), rec::FormatError);

  LineItemModel written;
  written.time = DateTime::fromLocal(2024, 12, 6, 8, 5);
  // Written back with T and three fractional digits; a local time gets no suffix, and a UTC time
  // ends in Z.
  EXPECT_EQ(written.toJson()["time"], "2024-12-06T08:05:00.000");
  written.time = DateTime::fromUtc(2024, 12, 6, 1, 5);
  EXPECT_EQ(written.toJson()["time"], "2024-12-06T01:05:00.000Z");
}

TEST(RecordWriter, LineItemWritesAll23KeysInOrderAndRoundTrips) {
  const char* keys[] = {"id",          "item_id",       "name",           "quantity",    "status",
                        "status_cook", "printer",       "unit",           "notes",       "description",
                        "cancel",      "combo_items",   "quantity_cancel", "parent_id",  "times_order",
                        "ignore",      "request_cancel", "time",          "note_order_time", "category_name",
                        "quantity_join", "table",       "order_time_id"};
  // Even a minimal input writes all 23 keys.
  const Json written = LineItemModel::fromJson(J(kLine)).toJson();
  ASSERT_EQ(written.size(), std::size(keys));
  std::size_t i = 0;
  // Keys are compared position by position, so the order is checked as well as the set of keys.
  for (auto it = written.begin(); it != written.end(); ++it, ++i) EXPECT_EQ(it.key(), keys[i]);

  // A full line with nested records, none fields and microseconds survives the round trip.
  Json full = lineWith("combo_items", Json::array({lineWith("parent_id", 11)}));
  full["request_cancel"] = Json::array({lineWith("cancel", true)});
  full["time"] = "2024-12-06T08:05:00.123456";
  full["table"] = J(R"({"id": 3, "name": "Bàn 3", "total_items": [], "order_times": null})");
  full["printer"] = J(R"({"name": "Bếp", "ip": "10.0.0.5", "port": 9100})");
  full["ignore"] = false;
  // Both lines must read back equal, first straight from the written document and then after
  // dumping it to text and parsing that, so the text path round-trips too.
  for (const Json& source : {J(kLine), full}) {
    const auto line = LineItemModel::fromJson(source);
    EXPECT_EQ(LineItemModel::fromJson(line.toJson()), line);
    EXPECT_EQ(LineItemModel::fromJson(rec::parseJson(rec::dumpJson(line.toJson()))), line);
  }
}

TEST(RecordEquality, ComparesEveryFieldDeeply) {
  const auto base = LineItemModel::fromJson(J(kLine));
  auto ignoreFalse = base;
  ignoreFalse.ignore = false;
  EXPECT_NE(base, ignoreFalse);  // none versus false

  // Two combo lists read separately from identical JSON compare equal and hash alike, so equality
  // and qHash descend into nested lines.
  auto withCombo = base;
  withCombo.comboItems = {LineItemModel::fromJson(lineWith("id", 12))};
  auto sameCombo = base;
  sameCombo.comboItems = {LineItemModel::fromJson(lineWith("id", 12))};
  EXPECT_EQ(withCombo, sameCombo);
  EXPECT_EQ(qHash(withCombo), qHash(sameCombo));

  auto changedStatus = base;
  changedStatus.status = 2;
  EXPECT_NE(base, changedStatus);
  const QList<LineItemModel> selected{base};
  // QList::contains uses operator==, so a selection misses the line after any field changes and
  // finds a freshly read copy of the same JSON.
  EXPECT_FALSE(selected.contains(changedStatus));
  EXPECT_TRUE(selected.contains(LineItemModel::fromJson(J(kLine))));

  // Open JSON values: objects regardless of key order, arrays in order.
  ProductModel a, b;
  a.description = J(R"({"x": [1, {"p": 1, "q": 2}], "y": null})");
  b.description = J(R"({"y": null, "x": [1, {"q": 2, "p": 1}]})");
  EXPECT_EQ(a, b);
  // The hash must ignore object key order too, or equal values would hash differently.
  EXPECT_EQ(qHash(a), qHash(b));
  b.description = J(R"({"y": null, "x": [{"q": 2, "p": 1}, 1]})");
  EXPECT_NE(a, b);

  // OrderTimeParam compares its list in order: the same four ids reversed are unequal.
  EXPECT_EQ((OrderTimeParam{{1, 2, 3, 6}}), (OrderTimeParam{{1, 2, 3, 6}}));
  EXPECT_NE((OrderTimeParam{{1, 2, 3, 6}}), (OrderTimeParam{{6, 3, 2, 1}}));
}

TEST(RecordDefaults, EveryRecordFromAnEmptyObjectOrMinimalInput) {
  // The result is 2 here because nothing was cancelled.
  EXPECT_EQ(LineItemModel::fromJson(J(kLine)).quantityFinal(), 2);
  auto line = LineItemModel::fromJson(J(kLine));
  line.quantity = 3;
  line.quantityCancel = 4;
  // With 3 ordered and 4 cancelled the result is -1, consistent with quantity minus quantityCancel
  // and not clamped at zero.
  EXPECT_EQ(line.quantityFinal(), -1);

  const auto call = OrderTimeModel::fromJson(
      J(R"({"id": 1, "line_items": [], "created_at": "2024-12-06", "table_order": {"id": 1, "name": "B1"}})"));
  // created_at here is a bare date, and the record still reads.
  EXPECT_EQ(call.waiter, WaiterModel{});
  EXPECT_EQ(call.timesOrder, -1);
  EXPECT_EQ(call.notes, "");

  EXPECT_EQ(KitchenDoneDataModel::fromJson(J(R"({"id": 1, "menu_item_id": 2, "name": "x", "time": "2024-12-06"})")).type, 0);

  const auto restaurant = RestaurantModel::fromJson(J(R"({"id": 4})"));
  // With only id given, qzxStatus is false and timeOfWish 10, yet 15.5 is refused, so that field
  // takes whole numbers only.
  EXPECT_FALSE(restaurant.qzxStatus);
  EXPECT_EQ(restaurant.timeOfWish, 10);
  EXPECT_NE(readError<RestaurantModel>(J(R"({"id": 4, "time_of_wish": 15.5})")).find("is not a subtype"),
            std::string::npos);

  const auto product = ProductModel::fromJson(J("{}"));
  EXPECT_EQ(product.id, -1);
  EXPECT_EQ(product.categoryId, -1);
  EXPECT_FALSE(product.outOfStock);
  // An absent description reads as an empty JSON string rather than JSON null.
  EXPECT_EQ(product.description, Json(""));
  const auto combo = ComboItemModel::fromJson(J(R"({"id": "a7"})"));
  EXPECT_EQ(combo.quantity, 1);
  // ComboItemModel's id keeps whatever JSON it is given, here a string, and defaults to the number
  // -1.
  EXPECT_EQ(combo.id, Json("a7"));
  EXPECT_EQ(ComboItemModel::fromJson(J("{}")).id, Json(-1));
  EXPECT_TRUE(CategoryModel::fromJson(J(R"({"id": 2})")).children.isEmpty());
  // children holds records, so a bare number inside it is refused.
  EXPECT_NE(readError<CategoryModel>(J(R"({"children": [3]})")).find("is not a subtype"), std::string::npos);

  const auto login = LoginResponse::fromJson(J("{}"));
  // Absent, manager is false, redisPort 80 and data none; a number for manager is refused, so it
  // reads booleans only.
  EXPECT_FALSE(login.manager);
  EXPECT_EQ(login.redisPort, 80);
  EXPECT_FALSE(login.data.has_value());
  EXPECT_NE(readError<LoginResponse>(J(R"({"manager": 1})")).find("is not a subtype"), std::string::npos);

  EXPECT_FALSE(DataRemoteModel::fromJson(J("{}")).styleId.has_value());
  // style_id reads as none when absent, but a number is refused.
  EXPECT_NE(readError<DataRemoteModel>(J(R"({"style_id": 3})")).find("is not a subtype"), std::string::npos);
}

TEST(RecordDefaults, ProductDescriptionKeepsAnyJsonAndRoundTrips) {
  // The first description is a JSON string whose contents look like JSON; it must stay a string
  // rather than be parsed, and every kind must survive toJson and fromJson.
  for (const char* description : {R"("[{\"id\": 1}]")", "[1, 2]", "{\"a\": true}", "7", "true"}) {
    Json j = J(R"({"id": 5, "name": "Combo"})");
    j["description"] = J(description);
    const auto product = ProductModel::fromJson(j);
    EXPECT_EQ(product.description, J(description));
    EXPECT_EQ(ProductModel::fromJson(product.toJson()), product);
  }
}

TEST(Responses, EnvelopesReadAsTheServerSendsThem) {
  const char* call = R"({"id": 1, "created_at": "2024-12-06 08:05:00", "table_order": {"id": 1, "name": "B1"},
                         "line_items": [{"id": 11, "item_id": 7, "name": "x", "quantity": 1, "status": 1}]})";
  Json answer = Json::object();
  answer["data"] = Json::array({J(call)});
  // One order call under data reads as one entry with kitchenDoneData empty; an object holding
  // only kitchen_done fails, so data is required, and a bad quantity deep inside fails the whole
  // answer.
  EXPECT_TRUE(OrderTimeResponse::fromJson(answer).kitchenDoneData.isEmpty());
  EXPECT_EQ(OrderTimeResponse::fromJson(answer).orderTimes.size(), 1);
  EXPECT_TRUE(OrderTimeResponse::fromJson(J(R"({"data": []})")).orderTimes.isEmpty());
  EXPECT_NE(readError<OrderTimeResponse>(J(R"({"kitchen_done": []})")).find("is not a subtype"), std::string::npos);
  answer["data"][0]["line_items"][0]["quantity"] = 1.5;
  EXPECT_NE(readError<OrderTimeResponse>(answer).find("is not a subtype"), std::string::npos);

  // UpdateStatusItemResponse takes a string as data; true, null and an absent key all fail.
  EXPECT_EQ(readError<UpdateStatusItemResponse>(J(R"({"data": "ok"})")), "");
  for (const char* bad : {R"({"data": true})", R"({"data": null})", "{}"})
    EXPECT_NE(readError<UpdateStatusItemResponse>(J(bad)).find("is not a subtype"), std::string::npos) << bad;

  // ProductResponse reads {"data":{"status":1}} with an empty inner list, while an inner object
  // holding only data:[] and a data array both fail.
  EXPECT_TRUE(ProductResponse::fromJson(J(R"({"data": {"status": 1}})")).data.data.isEmpty());
  EXPECT_NE(readError<ProductResponse>(J(R"({"data": {"data": []}})")).find("is not a subtype"), std::string::npos);
  EXPECT_NE(readError<ProductResponse>(J(R"({"data": []})")).find("is not a subtype"), std::string::npos);
  EXPECT_NE(readError<CategoryResponse>(J(R"({"data": {}})")).find("is not a subtype"), std::string::npos);

  // CommonResponse keeps data as open JSON of any kind.
  for (const char* data : {"true", "3", "[1]", "{\"a\": 1}"}) {
    Json j = Json::object();
    j["data"] = J(data);
    EXPECT_EQ(CommonResponse::fromJson(j).data, J(data));
  }
  // The text is fixed: status marked required, message optional, ending in a newline and indent.
  EXPECT_EQ(CommonResponse::getModelInterface(), "required int? status,\n    String? message,\n    ");
}

TEST(Responses, LoginTextFormLeavesTheTokenOut) {
  const auto login = LoginResponse::fromJson(
      J(R"({"status": 1, "token": "secret-token-123", "data": {"id": 3, "name": "Bếp 1"}, "redis_port": 6380})"));
  EXPECT_EQ(login.token, QString("secret-token-123"));
  // The text form leaves out the token entirely, key name included.
  EXPECT_FALSE(login.toString().contains("secret-token-123"));
  EXPECT_FALSE(login.toString().contains("token"));
  // An absent message prints as null in the text form.
  EXPECT_TRUE(login.toString().startsWith("LoginResponse(status: 1, message: null, data: UserModel(id: 3"));
  EXPECT_EQ(login.toJson()["token"], "secret-token-123");  // the stored form keeps it
  // Because toJson keeps the token, the stored form reads back equal.
  EXPECT_EQ(LoginResponse::fromJson(login.toJson()), login);
}

TEST(Diagnostics, ErrorLogWritesFifteenKeys) {
  ErrorLogModel log{.action = "getData OrderTime"};
  const Json j = log.toJson();
  // Only action is set, so it is written first and the other fourteen keys are all null, createAt
  // included until it is set.
  ASSERT_EQ(j.size(), 15u);
  EXPECT_EQ(j.begin().key(), "action");
  int nulls = 0;
  for (const auto& value : j) nulls += value.is_null();
  EXPECT_EQ(nulls, 14);
  auto later = log;
  later.createAt = DateTime::now();
  // Setting createAt makes the logs unequal, so that field takes part in equality.
  EXPECT_NE(log, later);
}

TEST(Settings, DefaultsWriteTheStoredForm) {
  const AppSettings defaults;
  // Reading an empty object must give exactly the default-constructed settings.
  EXPECT_EQ(AppSettings::fromJson(J("{}")), defaults);
  const std::string expected =
      R"({"notice_kitchen_cancel":true,"notice_kitchen_done":true,"notice_kitchen_confirm_location":true,)"
      R"("box_size_view":300.0,"bill_return_type":"normal","audio_dish_cancel":"notice_default",)"
      R"("audio_dish_confirm_location":"notice_default","audio_kitchen_done":"order_default",)"
      R"("background_color":{"value":4294309365,"opacity":1.0},"line_select_color":{"value":4294749975,"opacity":0.15},)"
      R"("app_printer_type":"normal","bill_html_setting":{"paperSize":"mm80","fontSize":16,"messageReturn":""}})";
  // dump() is compact with keys in a fixed order; doubles keep a fractional part (300.0, 1.0) and
  // colour values are plain integers, so the stored text matches byte for byte.
  EXPECT_EQ(defaults.toJson().dump(), expected);
}

TEST(Settings, ReaderRules) {
  // An integer 450 is taken for the double box size, but the text "450" is refused.
  EXPECT_EQ(AppSettings::fromJson(J(R"({"box_size_view": 450})")).boxSizeView, 450.0);
  EXPECT_NE(readError<AppSettings>(J(R"({"box_size_view": "450"})")).find("is not a subtype"), std::string::npos);
  // A null bill_return_type falls back to normal.
  EXPECT_EQ(AppSettings::fromJson(J(R"({"bill_return_type": null})")).billReturnType, BillReturnItemType::normal);
  EXPECT_EQ(AppSettings::fromJson(J(R"({"bill_return_type": "byHeight"})")).billReturnType,
            BillReturnItemType::byHeight);
  // Names are matched exactly, so "ByHeight" fails on case; numbers are not accepted as names;
  // nested settings follow the same rule. Each case throws ArgumentError rather than a type error.
  for (const char* bad : {R"({"bill_return_type": "ByHeight"})", R"({"bill_return_type": 2})",
                          R"({"app_printer_type": "html"})", R"({"bill_html_setting": {"paperSize": "MM58"}})"}) {
    try {
      AppSettings::fromJson(J(bad));
      ADD_FAILURE() << bad;
    } catch (const rec::ArgumentError& e) {
      EXPECT_NE(std::string(e.what()).find(", "), std::string::npos) << e.what();  // lists the supported names
    }
  }
  // Missing members inside a nested setting take their own defaults: an empty colour gets the
  // value and opacity below, and a paper size alone keeps font size 16 and an empty message.
  const auto emptyColour = AppSettings::fromJson(J(R"({"background_color": {}})"));
  EXPECT_EQ(emptyColour.backgroundColor, (ColorSetting{0xFF000000, 1.0}));
  const auto paperOnly = AppSettings::fromJson(J(R"({"bill_html_setting": {"paperSize": "mm58"}})"));
  EXPECT_EQ(paperOnly.billHtmlSetting, (BillHtmlSetting{PaperSizeSetting::mm58, 16, ""}));

  AppSettings changed;
  changed.boxSizeView = 512.5;
  changed.appPrinterType = AppPrinterSettingType::withHtml;
  changed.lineSelectColor = {0xFF2196F3, 0.5};
  changed.billHtmlSetting.fontSize = 27;
  // Changed settings, including an enum, a colour and a nested font size, survive the text round
  // trip.
  EXPECT_EQ(AppSettings::fromJson(rec::parseJson(rec::dumpJson(changed.toJson()))), changed);
}

TEST(Settings, ColourAlphaComesFromOpacity) {
  struct Case {
    double opacity;
    int alpha;
  };
  // Alpha is opacity times 255, rounded: 0.15 gives 38.25, so 38, and 0.5 gives 127.5, so 128; the
  // low 24 colour bits stay as stored.
  for (const Case c : {Case{0.15, 38}, Case{0.5, 128}, Case{0.0, 0}, Case{1.0, 255}}) {
    const QRgb colour = ColorSetting{0xFFFCAF17, c.opacity}.getColor();
    EXPECT_EQ(qAlpha(colour), c.alpha) << c.opacity;
    EXPECT_EQ(colour & 0xFFFFFF, 0xFCAF17u);
  }
  EXPECT_EQ((ColorSetting{0x00F5F5F5, 1.0}.getColor()), 0xFFF5F5F5u);  // the stored alpha byte is ignored
}
