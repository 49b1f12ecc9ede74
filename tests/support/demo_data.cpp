/*
 * Builds the canned answers a POS server would send for a demo restaurant: login, the open order
 * calls with kitchen-done portions, printer locations, main printers, categories and products.
 * Everything comes from fixed tables kept here (categories, locations, tables, menu, scenario,
 * done portions); only times, printer addresses and a few login fields come from the caller.
 * `orderTimeAnswer` turns each call's line specs into line-item JSON through one `LineWriter`,
 * whose counter gives every line and combo part an id unique across the answer. Lookups of unknown
 * dishes, tables or locations throw `std::logic_error`, so every id in the tables must resolve.
 */
#include "support/demo_data.h"

#include <QStringList>

#include <stdexcept>

namespace qzx {

namespace DemoData {

namespace {

// Converts to the `std::string` the Json values take, through `toStdString` (UTF-8).
std::string s(const QString& text) { return text.toStdString(); }

struct Category {
  qint64 id;
  QString title;
  QList<std::pair<qint64, QString>> children;
};

// Built once on first call as a function-local static; `categoryName` and `categoryAnswer` both
// read it.
const QList<Category>& categories() {
  static const QList<Category> list = {
      {1, QStringLiteral("Món chính"),
       {{11, QStringLiteral("Món nước")}, {12, QStringLiteral("Món xào")}, {13, QStringLiteral("Món nướng")},
        {14, QStringLiteral("Cơm")}}},
      {2, QStringLiteral("Khai vị"), {{21, QStringLiteral("Món cuốn")}, {22, QStringLiteral("Món trộn")}}},
      {3, QStringLiteral("Đồ uống"),
       {{31, QStringLiteral("Cà phê & trà")}, {32, QStringLiteral("Nước ép & sinh tố")}, {33, QStringLiteral("Bia")}}},
      {4, QStringLiteral("Tráng miệng"), {}},
      {5, QStringLiteral("Combo"), {}},
  };
  return list;
}

// Checks each top-level title before that category's children, so 4 gives "Tráng miệng" and 12
// gives "Món xào". An id found nowhere, such as dish 901's category 90, gives an empty string,
// which `plain` writes as an empty `category_name`.
QString categoryName(qint64 id) {
  for (const auto& c : categories()) {
    if (c.id == id) return c.title;
    for (const auto& [childId, title] : c.children)
      if (childId == id) return title;
  }
  return QString();
}

// Their order is the order of `printerLocationAnswer`'s entries; `kitchenPrinter` takes the
// location name from here.
const QList<std::pair<qint64, QString>> kLocations = {
    {kHotKitchen, QStringLiteral("Bếp nóng")},
    {kColdKitchen, QStringLiteral("Bếp lạnh")},
    {kBar, QStringLiteral("Quầy bar")},
    {kGrill, QStringLiteral("Bếp nướng")},
};

// Indexed by `mainPrinter` through `at`.
const QList<QString> kMainPrinterNames = {QStringLiteral("Máy in thu ngân"), QStringLiteral("Máy in quầy lễ tân")};

struct Table {
  qint64 id;
  QString name;
};

// Named as a POS server names them: the screens put "Bàn" in front themselves.
const QList<Table> kTables = {
    {1, QStringLiteral("1")}, {2, QStringLiteral("2")}, {3, QStringLiteral("3")},
    {4, QStringLiteral("4")}, {5, QStringLiteral("5")}, {6, QStringLiteral("6")},
    {7, QStringLiteral("7")}, {8, QStringLiteral("8")}, {9, QStringLiteral("VIP 1")},
    {10, QStringLiteral("Sân vườn")},
};

// Every `tableId` in the scenario must be one of the ids in `kTables`, or building the answer
// throws.
Json tableJson(qint64 tableId) {
  for (const auto& t : kTables)
    if (t.id == tableId) return Json{{"id", t.id}, {"name", s(t.name)}};
  throw std::logic_error("unknown demo table");
}

// Only name, address and port go out; other `PrinterModel` fields are not written.
Json printerJson(const PrinterModel& p) { return Json{{"name", s(p.name)}, {"ip", s(p.ip)}, {"port", p.port}}; }

// One ordered line of the scenario. For a combo, partStatuses gives the status of each part.
struct LineSpec {
  // Looked up through `dish`, so it must be on the menu.
  qint64 dishId;
  // Negative in cancel requests: -2 takes two portions off.
  qint64 quantity;
  qint64 status;
  QString notes = {};
  // Written as `quantity_cancel`; in the scenario only call 1508's grilled chicken sets it, to 1.
  qint64 quantityCancel = 0;
  bool cancel = false;
  // Used for the line itself only; combo parts get theirs from `isDrink` instead.
  bool statusCook = false;
  QList<qint64> partStatuses = {};
};

// One order call. `minutesAgo` becomes `created_at`, and `timesOrder` goes on the call and on each
// of its lines.
struct CallSpec {
  qint64 id;
  qint64 tableId;
  qint64 minutesAgo;
  qint64 timesOrder;
  QString notes;
  QString waiterUser;
  QString waiterName;
  QList<LineSpec> lines;
};

// Drinks go out without cooking, so they leave the kitchen page at once.
bool isDrink(const Dish& d) { return d.categoryId >= 31 && d.categoryId <= 33; }

// Keeps a reference to the setup, so the setup must outlive the writer. One writer serves a whole
// answer so that `nextId_` keeps running across calls.
class LineWriter {
 public:
  LineWriter(const PrinterSetup& setup) : setup_(setup) {}

  // The combo takes its id before its parts do. Tracing the scenario: call 1503's combo 501 gets
  // 7006 and its parts 7007 to 7009, with quantities 2, 1 and 2 (count per combo times 1) and
  // statuses 3, 2 and 4 from `partStatuses`.
  Json line(const CallSpec& call, const LineSpec& shape) {
    const Dish& d = dish(shape.dishId);
    const qint64 id = nextId_++;
    Json parts = Json::array();
    if (!d.parts.isEmpty()) {
      for (qsizetype i = 0; i < d.parts.size(); ++i) {
        const auto& [partId, perCombo] = d.parts[i];
        // A shorter or empty `partStatuses` leaves the remaining parts with the line's own status.
        const qint64 status = i < shape.partStatuses.size() ? shape.partStatuses[i] : shape.status;
        // Parts carry no notes and no cancel, and point back to the combo through `parent_id`;
        // their quantity scales with the combo's, so call 1509's two office combos give parts of 2
        // each.
        parts.push_back(plain(call, dish(partId), nextId_++, perCombo * shape.quantity, status, QString(), 0, false,
                              isDrink(dish(partId)), id));
      }
    }
    // `plain` always writes an empty `combo_items`; it is overwritten below with the parts, which
    // stay empty for a plain dish.
    Json out = plain(call, d, id, shape.quantity, shape.status, shape.notes, shape.quantityCancel, shape.cancel,
                     shape.statusCook, std::nullopt);
    out["combo_items"] = parts;
    return out;
  }

 private:
  Json plain(const CallSpec& call, const Dish& d, qint64 id, qint64 quantity, qint64 status, const QString& notes,
             qint64 quantityCancel, bool cancel, bool statusCook, std::optional<qint64> parentId) {
    Json out = Json::object();
    out["id"] = id;
    out["item_id"] = d.id;
    out["name"] = s(d.name);
    out["quantity"] = quantity;
    out["status"] = status;
    out["status_cook"] = statusCook;
    // Combos and dishes without a location (0, as for bánh xèo) get a null printer. Combo parts
    // are dishes with their own locations, so they do get one. A location missing from
    // `kLocations` makes `kitchenPrinter` throw.
    if (d.location != 0 && d.parts.isEmpty()) out["printer"] = printerJson(kitchenPrinter(d.location, setup_));
    else out["printer"] = nullptr;
    out["unit"] = s(d.unit);
    out["notes"] = s(notes);
    out["description"] = "";
    out["cancel"] = cancel;
    out["combo_items"] = Json::array();
    out["quantity_cancel"] = quantityCancel;
    // Null for top-level lines; set only for combo parts.
    out["parent_id"] = parentId ? Json(*parentId) : Json(nullptr);
    out["times_order"] = call.timesOrder;
    out["category_name"] = s(categoryName(d.categoryId));
    out["table"] = tableJson(call.tableId);
    out["order_time_id"] = call.id;
    return out;
  }

  const PrinterSetup& setup_;
  // Starts at 7001, apart from the 9001 to 9010 ids of the done portions.
  qint64 nextId_ = 7001;
};

// The open order calls. Cancel requests come in later calls with the negative quantity to take
// off: the ones on Bàn 2, Bàn 3 (rau muống) and VIP 1 (bánh flan) fit their status-1 lines, the
// beer on Bàn 3 asks for more than is left and the shrimp on VIP 1 is already cooking.
const QList<CallSpec>& scenario() {
  // Fields follow `CallSpec` and `LineSpec` in order: `{302, 2, 5, QString(), 0, false, true}` is
  // two of dish 302 at status 5 with `statusCook` set.
  static const QList<CallSpec> calls = {
      {1501, 1, 42, 1, QString(), QStringLiteral("lan.nt"), QStringLiteral("Nguyễn Thị Lan"),
       {{101, 2, 4}, {115, 1, 4}, {302, 2, 5, QString(), 0, false, true}}},
      {1502, 1, 9, 2, QStringLiteral("Khách quen"), QStringLiteral("lan.nt"), QStringLiteral("Nguyễn Thị Lan"),
       {{307, 3, 1}, {108, 1, 1, QStringLiteral("Chấm tương ớt")}}},
      {1503, 2, 25, 1, QString(), QStringLiteral("hung.pv"), QStringLiteral("Phạm Văn Hùng"),
       {{501, 1, 1, QString(), 0, false, false, {3, 2, 4}}, {301, 2, 1, QStringLiteral("Ít đá")}}},
      {1504, 2, 4, 2, QString(), QStringLiteral("hung.pv"), QStringLiteral("Phạm Văn Hùng"),
       {{301, -1, 1, QStringLiteral("Khách đổi ý"), 0, true}}},
      {1505, 3, 16, 1, QStringLiteral("Sinh nhật, mang bánh ra sau"), QStringLiteral("mai.tt"),
       QStringLiteral("Trần Thị Mai"),
       {{105, 1, 1, QStringLiteral("Ít cay")}, {110, 2, 1}, {307, 4, 1}, {113, 4, 1}}},
      {1506, 3, 2, 2, QString(), QStringLiteral("mai.tt"), QStringLiteral("Trần Thị Mai"),
       {{110, -2, 1, QStringLiteral("Gọi nhầm"), 0, true}, {307, -5, 1, QString(), 0, true}}},
      {1507, 4, 12, 1, QString(), QStringLiteral("hung.pv"), QStringLiteral("Phạm Văn Hùng"),
       {{102, 3, 2}, {103, 1, 2, QStringLiteral("Không hành")}, {116, 1, 3}, {304, 2, 2, QString(), 0, false, true}}},
      {1508, 5, 55, 1, QString(), QStringLiteral("lan.nt"), QStringLiteral("Nguyễn Thị Lan"),
       {{104, 2, 6, QString(), 1}, {112, 1, 6}, {109, 1, 4}}},
      {1509, 6, 7, 1, QString(), QStringLiteral("mai.tt"), QStringLiteral("Trần Thị Mai"),
       {{502, 2, 1, QStringLiteral("Một suất không cay"), 0, false, false, {1, 1, 1}}, {114, 2, 1}}},
      {1510, 7, 11, 1, QString(), QStringLiteral("hung.pv"), QStringLiteral("Phạm Văn Hùng"),
       {{107, 1, 3}, {203, 1, 2, QStringLiteral("Sốt riêng")}, {305, 1, 3, QString(), 0, false, true}}},
      {1511, 8, 11, 1, QString(), QStringLiteral("lan.nt"), QStringLiteral("Nguyễn Thị Lan"),
       {{201, 3, 1}, {202, 1, 1}, {106, 1, 1, QStringLiteral("Kho nhạt")}}},
      {1512, 9, 30, 1, QStringLiteral("Khách VIP - phục vụ nhanh"), QStringLiteral("mai.tt"),
       QStringLiteral("Trần Thị Mai"),
       {{503, 1, 2, QString(), 0, false, false, {2, 3, 4}}, {112, 2, 3}, {401, 4, 1}, {402, 2, 1}}},
      {1513, 9, 6, 2, QString(), QStringLiteral("mai.tt"), QStringLiteral("Trần Thị Mai"),
       {{401, -2, 1, QString(), 0, true}, {112, -1, 1, QStringLiteral("Khách chờ lâu"), 0, true}}},
      {1514, 10, 20, 1, QString(), QStringLiteral("lan.nt"), QStringLiteral("Nguyễn Thị Lan"),
       {{111, 1, 5}, {306, 3, 4}, {106, 1, 2}}},
      {1515, 10, 1, 2, QStringLiteral("Thêm món"), QStringLiteral("lan.nt"), QStringLiteral("Nguyễn Thị Lan"),
       {{101, 1, 1, QStringLiteral("Không hành")}, {302, 1, 1}}},
  };
  return calls;
}

// `minutesAgo` becomes the entry's `time` the same way a call's becomes `created_at`.
struct DoneSpec {
  qint64 id;
  qint64 dishId;
  qint64 minutesAgo;
  qint64 type;
};

// Cooked portions waiting to go back to their tables; type 2 marks a dish cancelled after cooking.
const QList<DoneSpec> kKitchenDone = {
    {9001, 101, 38, 0}, {9002, 101, 37, 0}, {9003, 115, 36, 0}, {9004, 109, 30, 0}, {9005, 306, 15, 0},
    {9006, 306, 15, 0}, {9007, 306, 14, 0}, {9008, 108, 20, 2}, {9009, 104, 45, 2}, {9010, 307, 8, 0},
};

// Fields not named here take their default initial values.
PrinterModel printerAt(const QString& name, const PrinterAddress& address) {
  return PrinterModel{.name = name, .ip = address.ip, .port = address.port};
}

}  // namespace

// Each entry gives id, name, unit, category id and location; combos have location 0 and list their
// parts as (dish id, count per combo) pairs. Dish 901's category 90 is absent from `categories()`,
// so `categoryAnswer` lists no category for it.
const QList<Dish>& menu() {
  static const QList<Dish> dishes = {
      {101, QStringLiteral("Phở bò tái"), QStringLiteral("bát"), 11, kHotKitchen},
      {102, QStringLiteral("Bún chả Hà Nội"), QStringLiteral("suất"), 13, kGrill},
      {103, QStringLiteral("Cơm rang dưa bò"), QStringLiteral("đĩa"), 14, kHotKitchen},
      {104, QStringLiteral("Gà nướng mật ong"), QStringLiteral("đĩa"), 13, kGrill},
      {105, QStringLiteral("Lẩu thái hải sản"), QStringLiteral("nồi"), 11, kHotKitchen},
      {106, QStringLiteral("Cá kho tộ"), QStringLiteral("niêu"), 14, kHotKitchen},
      {107, QStringLiteral("Bò lúc lắc"), QStringLiteral("đĩa"), 12, kHotKitchen},
      {108, QStringLiteral("Mực chiên giòn"), QStringLiteral("đĩa"), 12, kHotKitchen},
      {109, QStringLiteral("Canh chua cá lóc"), QStringLiteral("bát"), 11, kHotKitchen},
      {110, QStringLiteral("Rau muống xào tỏi"), QStringLiteral("đĩa"), 12, kHotKitchen},
      {111, QStringLiteral("Đậu phụ sốt cà chua"), QStringLiteral("đĩa"), 12, kHotKitchen},
      {112, QStringLiteral("Tôm rang muối"), QStringLiteral("đĩa"), 12, kHotKitchen},
      {113, QStringLiteral("Cơm trắng"), QStringLiteral("bát"), 14, kHotKitchen},
      {114, QStringLiteral("Bánh xèo"), QStringLiteral("cái"), 12, 0},
      {115, QStringLiteral("Nem rán"), QStringLiteral("đĩa"), 21, kHotKitchen},
      {116, QStringLiteral("Chả cá Lã Vọng"), QStringLiteral("suất"), 13, kGrill, {}, true},
      {201, QStringLiteral("Gỏi cuốn tôm thịt"), QStringLiteral("cuốn"), 21, kColdKitchen},
      {202, QStringLiteral("Nộm đu đủ bò khô"), QStringLiteral("đĩa"), 22, kColdKitchen},
      {203, QStringLiteral("Salad rau trộn"), QStringLiteral("đĩa"), 22, kColdKitchen},
      {301, QStringLiteral("Cà phê sữa đá"), QStringLiteral("cốc"), 31, kBar},
      {302, QStringLiteral("Trà đá"), QStringLiteral("cốc"), 31, kBar},
      {303, QStringLiteral("Trà chanh"), QStringLiteral("cốc"), 31, kBar},
      {304, QStringLiteral("Nước cam ép"), QStringLiteral("cốc"), 32, kBar},
      {305, QStringLiteral("Sinh tố bơ"), QStringLiteral("cốc"), 32, kBar, {}, true},
      {306, QStringLiteral("Nước dừa"), QStringLiteral("quả"), 32, kBar},
      {307, QStringLiteral("Bia Hà Nội"), QStringLiteral("chai"), 33, kBar},
      {401, QStringLiteral("Bánh flan"), QStringLiteral("cốc"), 4, kColdKitchen},
      {402, QStringLiteral("Chè ba màu"), QStringLiteral("cốc"), 4, kColdKitchen},
      {501, QStringLiteral("Combo Hà Nội 2 người"), QStringLiteral("suất"), 5, 0, {{101, 2}, {115, 1}, {302, 2}}},
      {502, QStringLiteral("Combo Trưa văn phòng"), QStringLiteral("suất"), 5, 0, {{103, 1}, {109, 1}, {303, 1}}},
      {503, QStringLiteral("Combo Lẩu 4 người"), QStringLiteral("suất"), 5, 0, {{105, 1}, {110, 1}, {307, 4}}},
      // Still on the menu of a category the restaurant has removed.
      {901, QStringLiteral("Món thử nghiệm"), QStringLiteral("đĩa"), 90, kHotKitchen},
  };
  return dishes;
}

// Linear search; an id not on the menu throws, so every dish id in the scenario, the done portions
// and the combo parts must be listed.
const Dish& dish(qint64 id) {
  for (const auto& d : menu())
    if (d.id == id) return d;
  throw std::logic_error("unknown demo dish");
}

// The name is "Máy in " and the lowercased location name, so "Quầy bar" gives "Máy in quầy bar".
// The address is the setup's entry for that location if present, otherwise the setup host at
// `basePort + locationId - 1`, e.g. port 9102 for location 3 with base 9100.
PrinterModel kitchenPrinter(qint64 locationId, const PrinterSetup& setup) {
  QString name;
  for (const auto& [id, location] : kLocations)
    if (id == locationId) name = QStringLiteral("Máy in ") + location.toLower();
  if (name.isEmpty()) throw std::logic_error("unknown demo location");
  return printerAt(name, setup.kitchen.value(locationId, PrinterAddress{setup.host, setup.basePort + locationId - 1}));
}

// Without an entry in `setup.main`, index 1 with base port 9100 gives port 9111, ten above the
// kitchen ports' range start.
PrinterModel mainPrinter(int index, const PrinterSetup& setup) {
  return printerAt(kMainPrinterNames.at(index),
                   setup.main.value(index, PrinterAddress{setup.host, setup.basePort + 10 + index}));
}

// Writes UTC with six fractional digits: the milliseconds from the `QDateTime` text, then the
// microsecond within the millisecond padded to three digits, so 12 s, 345 ms and 678 µs give
// "12.345678Z".
QString serverTime(const DateTime& time) {
  const DateTime utc = time.toUtc();
  return utc.toQDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
         QStringLiteral("%1Z").arg(utc.microsecondOfMillisecond(), 3, 10, QLatin1Char('0'));
}

// A fixed account and restaurant; only `qzx_status`, `time_of_wish`, `manager` and `redis_port`
// come from the setup.
Json loginAnswer(const LoginSetup& setup) {
  return Json{
      {"status", 200},
      {"message", "Đăng nhập thành công"},
      {"data",
       {{"id", 12},
        {"name", "Nguyễn Văn Minh"},
        {"email", "bep@senvang.vn"},
        {"phone", "0912345678"},
        {"username", "bep.senvang"},
        {"image", nullptr},
        {"address", "Hoàn Kiếm, Hà Nội"},
        {"status", 1},
        {"applied", 1},
        {"myrole", "kitchen"},
        {"mystatus", "active"}}},
      {"token", "demo-token-sen-vang"},
      {"restaurant",
       {{"id", kRestaurantId},
        {"name", "Nhà hàng Sen Vàng"},
        {"description", "Ẩm thực Việt truyền thống"},
        {"address", "12 Lý Thường Kiệt, Hoàn Kiếm, Hà Nội"},
        {"table_status", 1},
        {"current_status", "open"},
        {"image", nullptr},
        {"logo", nullptr},
        {"qzx_status", setup.qzxStatus},
        {"time_of_wish", setup.timeOfWish}}},
      {"waiter_id", 12},
      {"manager", setup.manager},
      {"redis_port", setup.redisPort},
  };
}

// Times count back from `now` at 60,000,000 microseconds a minute, so a call placed 42 minutes ago
// is `now` minus 2,520,000,000 µs.
Json orderTimeAnswer(const DateTime& now, const PrinterSetup& setup) {
  LineWriter writer(setup);
  Json calls = Json::array();
  for (const auto& call : scenario()) {
    Json lines = Json::array();
    for (const auto& shape : call.lines) lines.push_back(writer.line(call, shape));
    calls.push_back(Json{
        {"id", call.id},
        {"line_items", lines},
        {"created_at", s(serverTime(now.addMicroseconds(-call.minutesAgo * 60'000'000)))},
        {"table_order", tableJson(call.tableId)},
        {"waiter", {{"user_name", s(call.waiterUser)}, {"full_name", s(call.waiterName)}}},
        {"notes", s(call.notes)},
        {"times_order", call.timesOrder},
    });
  }
  Json done = Json::array();
  for (const auto& d : kKitchenDone) {
    done.push_back(Json{{"id", d.id},
                        {"menu_item_id", d.dishId},
                        {"name", s(dish(d.dishId).name)},
                        {"time", s(serverTime(now.addMicroseconds(-d.minutesAgo * 60'000'000)))},
                        {"type", d.type}});
  }
  return Json{{"message", "Thành công"}, {"data", calls}, {"kitchen_done", done}};
}

// Uses `kitchenPrinter` as the line items do, so each location's printer matches the `printer` on
// its lines.
Json printerLocationAnswer(const PrinterSetup& setup) {
  Json data = Json::array();
  for (const auto& [id, name] : kLocations)
    data.push_back(Json{{"id", id}, {"name", s(name)}, {"printer", printerJson(kitchenPrinter(id, setup))}});
  return Json{{"data", data}};
}

Json printerMainAnswer(const PrinterSetup& setup) {
  Json data = Json::array();
  // One entry per index from 0 to `kMainPrinterCount - 1`, each through `mainPrinter`.
  for (int i = 0; i < kMainPrinterCount; ++i) data.push_back(printerJson(mainPrinter(i, setup)));
  return Json{{"data", data}};
}

// The list sits two levels down, under `data` and then `data` beside `status` 200; categories
// without children get an empty `children` array.
Json categoryAnswer() {
  Json data = Json::array();
  for (const auto& c : categories()) {
    Json children = Json::array();
    for (const auto& [id, title] : c.children) children.push_back(Json{{"id", id}, {"title", s(title)}});
    data.push_back(Json{{"id", c.id}, {"title", s(c.title)}, {"children", children}});
  }
  return Json{{"data", {{"status", 200}, {"data", data}}}};
}

// `description` is an empty string for plain dishes; for a combo it is the dumped JSON text of its
// parts, a string rather than a nested array, with quantities per combo (2, 1 and 2 for combo
// 501).
Json productAnswer() {
  Json data = Json::array();
  for (const auto& d : menu()) {
    Json description = "";
    if (!d.parts.isEmpty()) {
      Json parts = Json::array();
      for (const auto& [partId, quantity] : d.parts)
        parts.push_back(Json{{"id", partId}, {"name", s(dish(partId).name)}, {"image", ""}, {"quantity", quantity}});
      description = parts.dump();
    }
    data.push_back(Json{{"id", d.id},
                        {"name", s(d.name)},
                        {"image", ""},
                        {"unit", s(d.unit)},
                        {"category_id", d.categoryId},
                        {"out_of_stock", d.outOfStock},
                        {"description", description}});
  }
  return Json{{"data", {{"status", 200}, {"data", data}}}};
}

}  // namespace DemoData

}  // namespace qzx
