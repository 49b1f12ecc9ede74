/*
 * Serves a fake restaurant back end from JSON held in memory. DemoPos keeps the order calls
 * (calls_), the cooked portions waiting in the kitchen (kitchenDone_), out-of-stock flags and the
 * tables seen, all seeded from DemoData, and serve() registers handlers for them on a
 * FakePosServer. Handlers read request bodies through Body, change that JSON in place and call
 * publish_ with an event name after a change. addActivity and the other generators add order calls
 * and cancel requests by drawing from the seeded engine, and they clear settled or old calls. Line
 * lookups walk calls_ through forEachLine, which visits each line and then its combo parts
 * together with their parent.
 */
#include "demo_pos.h"

#include "models/order_time_model.h"
#include "models/record/date_time.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace qzx {

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// The answer body holds only the message, unlike ok(), which wraps data together with status 200.
FakeAnswer message(int status, const char* text) { return FakeAnswer::json(Json{{"message", text}}, status); }

FakeAnswer ok(const Json& data) {
  return FakeAnswer::json(Json{{"status", 200}, {"message", "Thành công"}, {"data", data}});
}

FakeAnswer invalid() { return message(422, "Dữ liệu không hợp lệ"); }

// A request body, or an entry of one, read member by member. A body is outside input: each read
// gives the member only when the value is an object holding it with the type asked for, so no
// read goes past an object's end and no type error leaves a handler. Text that is not JSON reads
// as a value without members.
class Body {
 public:
  // A body that does not parse leaves value_ null, so every read below returns none.
  explicit Body(const FakeRequest& request) {
    try {
      value_ = request.json();
    } catch (const std::exception&) {
    }
  }
  explicit Body(const Json& value) : value_(value) {}

  std::optional<qint64> integer(const char* key) const {
    const Json* m = member(key, &Json::is_number_integer);
    // Only JSON integers count: 2.5 or "2" give none.
    return m ? std::optional(m->get<qint64>()) : std::nullopt;
  }
  std::optional<bool> boolean(const char* key) const {
    const Json* m = member(key, &Json::is_boolean);
    return m ? std::optional(m->get<bool>()) : std::nullopt;
  }
  const std::string* text(const char* key) const {
    const Json* m = member(key, &Json::is_string);
    // The pointer points into value_ and is valid only while this Body lives.
    return m ? m->get_ptr<const std::string*>() : nullptr;
  }
  const Json* array(const char* key) const { return member(key, &Json::is_array); }
  const Json* object(const char* key) const { return member(key, &Json::is_object); }
  // A member the body may leave out: there is none, or it is null.
  bool absent(const char* key) const {
    const Json* m = find(key);
    return !m || m->is_null();
  }

 private:
  const Json* find(const char* key) const {
    // A value that is not an object (an array, or null after a failed parse) has no members.
    if (!value_.is_object()) return nullptr;
    const auto it = value_.find(key);
    return it != value_.end() ? &*it : nullptr;
  }
  // is names the type test to apply, for example &Json::is_string. A member of another type reads
  // as missing.
  const Json* member(const char* key, bool (Json::*is)() const noexcept) const {
    const Json* m = find(key);
    return m && (m->*is)() ? m : nullptr;
  }

  Json value_;
};

// A missing member or a non-integer value gives the fallback, which defaults to 0.
qint64 intOf(const Json& value, qint64 fallback = 0) {
  return value.is_number_integer() ? value.get<qint64>() : fallback;
}

// The integers of a list, or nothing when an entry is something else.
std::optional<QList<qint64>> integers(const Json* list) {
  // A null pointer means the member was missing or was not an array. An empty array gives an empty
  // list.
  if (!list) return std::nullopt;
  QList<qint64> out;
  for (const auto& entry : *list) {
    if (!entry.is_number_integer()) return std::nullopt;
    out << entry.get<qint64>();
  }
  return out;
}

// For example, quantity 3 with quantity_cancel 1 leaves 2. A cancel request line, whose quantity
// is -1, gives a negative result.
qint64 left(const Json& line) { return intOf(line["quantity"]) - intOf(line["quantity_cancel"]); }

// "[1, 2, 3]" (the status filter and the combo parts of "line_item_ids").
QList<qint64> numberList(const QString& text) {
  QList<qint64> out;
  // Every signed integer in the text is taken, so brackets, commas and spaces do not matter. "[1,
  // -2]" gives {1, -2}, and text without digits gives an empty list.
  static const QRegularExpression number(QStringLiteral("-?\\d+"));
  for (auto it = number.globalMatch(text); it.hasNext();) out << it.next().captured().toLongLong();
  return out;
}

// newLine stores this as the line's status_cook.
bool isDrink(const DemoData::Dish& d) { return d.categoryId >= 31 && d.categoryId <= 33; }

// Each entry is a user name and a full name; placeOrderCall reads [0] and [1].
const QList<QString> kWaiters[] = {
    {QStringLiteral("lan.nt"), QStringLiteral("Nguyễn Thị Lan")},
    {QStringLiteral("hung.pv"), QStringLiteral("Phạm Văn Hùng")},
    {QStringLiteral("mai.tt"), QStringLiteral("Trần Thị Mai")},
};

// Two of the five entries are empty, so a random line gets no note two times in five.
const QStringList kNotes = {QString(), QString(), QStringLiteral("Ít cay"), QStringLiteral("Không hành"),
                            QStringLiteral("Mang ra trước")};

}  // namespace

// The engine is seeded from options_.seed, so the same seed repeats the same sequence of random
// choices. tables_ keeps each table once, in the order calls name it.
DemoPos::DemoPos(Options options, Publisher publish)
    : options_(std::move(options)), publish_(std::move(publish)), random_(options_.seed) {
  const Json answer = DemoData::orderTimeAnswer(DateTime::now(), options_.printers);
  calls_ = answer["data"];
  kitchenDone_ = answer["kitchen_done"];
  for (const auto& d : DemoData::menu()) outOfStock_.insert(d.id, d.outOfStock);
  QList<qint64> seenTables;
  for (const auto& call : calls_) {
    // Counters start one past the seeded maximum: call ids 1..4 make nextCallId_ 5.
    nextCallId_ = std::max(nextCallId_, intOf(call["id"]) + 1);
    const qint64 table = intOf(call["table_order"]["id"]);
    if (!seenTables.contains(table)) {
      seenTables << table;
      tables_.push_back(call["table_order"]);
    }
  }
  // Combo parts are included, so new line ids never collide with part ids.
  forEachLine([this](Json& line, Json*) { nextLineId_ = std::max(nextLineId_, intOf(line["id"]) + 1); });
  for (const auto& done : kitchenDone_) nextDoneId_ = std::max(nextDoneId_, intOf(done["id"]) + 1);
}

void DemoPos::serve(FakePosServer& server) {
  // The bearer token that requests must carry is the one that login hands out.
  const QString token = QString::fromStdString(DemoData::loginAnswer(options_.login)["token"].get<std::string>());
  const auto route = [&server, token, this](const char* method, const char* path, FakePosServer::Handler handler,
                                            bool signedIn = true) {
    server.setHandler(QString::fromLatin1(method), QString::fromLatin1(path),
                      [handler = std::move(handler), token, signedIn, this](const FakeRequest& request) {
                        // The answer is preset to 500, so a handler that throws still answers with
                        // it.
                        FakeAnswer answer = message(500, "Lỗi máy chủ");
                        // A handler that throws fails its request, not the server.
                        try {
                          // A missing Authorization header compares as an empty string and gets
                          // 401. Routes registered with signedIn false skip the check.
                          answer = signedIn && request.header("Authorization").value_or(QString()) !=
                                                   QStringLiteral("Bearer ") + token
                                       ? message(401, "Unauthenticated.")
                                       : handler(request);
                        } catch (const std::exception& e) {
                          qWarning("%s %s failed: %s", qPrintable(request.method), qPrintable(request.path), e.what());
                        } catch (...) {
                          qWarning("%s %s failed", qPrintable(request.method), qPrintable(request.path));
                        }
                        // alter runs after authentication and the handler, so it may rewrite any
                        // answer, including a 401 or 500. log sees the final status.
                        if (options_.alter) options_.alter(request, answer);
                        if (options_.log) options_.log(request, answer.status);
                        return answer;
                      });
  };
  route("POST", "/v1/login", [this](const FakeRequest& r) { return login(r); }, false);
  route("GET", "/v1/order-time", [this](const FakeRequest& r) { return getOrderTime(r); });
  route("POST", "/v1/update-status-item", [this](const FakeRequest& r) { return updateStatus(r); });
  route("POST", "/v1/confirm-cancel-line-item", [this](const FakeRequest& r) { return confirmCancel(r); });
  route("GET", "/v1/printer-main",
        [this](const FakeRequest&) { return FakeAnswer::json(DemoData::printerMainAnswer(options_.printers)); });
  route("GET", "/v1/printer-location",
        [this](const FakeRequest&) { return FakeAnswer::json(DemoData::printerLocationAnswer(options_.printers)); });
  route("POST", "/v1/cancel-kitchen-done", [this](const FakeRequest& r) { return cancelKitchenDone(r); });
  route("GET", "/v1/make-waiter-restaurant-category", [this](const FakeRequest& r) { return getCategory(r); });
  route("GET", "/v1/make-menu-search", [this](const FakeRequest& r) { return getProducts(r); });
  route("POST", "/v1/update-out-of-stock", [this](const FakeRequest& r) { return updateOutOfStock(r); });
}

FakeAnswer DemoPos::login(const FakeRequest& request) const {
  const Body body(request);
  const std::string* email = body.text("email");
  const std::string* password = body.text("password");
  const std::optional<qint64> role = body.integer("role");
  if (!email || !password || !role) return invalid();
  // Any role other than 8 or 9 is refused in the same way as a wrong password.
  if (*email != kEmail || *password != kPassword || (*role != 8 && *role != 9))
    return message(401, "Sai tài khoản hoặc mật khẩu");
  return FakeAnswer::json(DemoData::loginAnswer(options_.login));
}

// Works on copies, so calls_ is unchanged. An empty filter keeps every line, a combo stays when
// any of its parts matches, and calls left with no lines are dropped.
Json DemoPos::orderTimes(const QList<qint64>& statuses) const {
  const auto wanted = [&statuses](const Json& line) {
    if (statuses.isEmpty() || statuses.contains(intOf(line["status"]))) return true;
    for (const auto& part : line["combo_items"])
      if (statuses.contains(intOf(part["status"]))) return true;
    return false;
  };
  Json out = Json::array();
  for (const auto& call : calls_) {
    Json lines = Json::array();
    for (const auto& line : call["line_items"])
      if (wanted(line)) lines.push_back(line);
    if (lines.empty()) continue;
    Json copy = call;
    copy["line_items"] = std::move(lines);
    out.push_back(std::move(copy));
  }
  return out;
}

FakeAnswer DemoPos::getOrderTime(const FakeRequest& request) const {
  // The query looks like "[1,2]". A missing status gives an empty list, which keeps every line.
  const QList<qint64> statuses = numberList(request.queryValue(QStringLiteral("status")).value_or(QString()));
  // A missing or different restaurant_id gets empty data and kitchen_done rather than an error.
  const bool ours =
      request.queryValue(QStringLiteral("restaurant_id")) == QString::number(DemoData::kRestaurantId);
  return FakeAnswer::json(Json{{"message", "Thành công"},
                               {"data", ours ? orderTimes(statuses) : Json::array()},
                               {"kitchen_done", ours ? kitchenDone_ : Json::array()}});
}

// f receives references into calls_ and may change lines. The parent is null for top-level lines
// and points to the owning line for combo parts.
template <class F>
void DemoPos::forEachLine(F&& f) {
  for (auto& call : calls_) {
    for (auto& line : call["line_items"]) {
      f(line, static_cast<Json*>(nullptr));
      for (auto& part : line["combo_items"]) f(part, &line);
    }
  }
}

// Returns the first line or part with this id. *parent is written only when one is found. The
// pointer points into calls_ and lasts only until its arrays are erased from or grown.
Json* DemoPos::findLine(qint64 id, Json** parent) {
  Json* found = nullptr;
  forEachLine([&](Json& line, Json* owner) {
    if (!found && intOf(line["id"]) == id) {
      found = &line;
      if (parent) *parent = owner;
    }
  });
  return found;
}

void DemoPos::addCooked(qint64 dishId, qint64 portions) {
  const DateTime now = DateTime::now();
  // Adds one entry per portion: 3 portions add 3 entries with consecutive ids.
  for (qint64 i = 0; i < portions; ++i)
    kitchenDone_.push_back(Json{{"id", nextDoneId_++},
                                {"menu_item_id", dishId},
                                {"name", s(DemoData::dish(dishId).name)},
                                {"time", s(DemoData::serverTime(now))},
                                {"type", 0}});
}

// Removes up to portions entries for the dish, oldest first. If fewer are waiting, all of them go.
void DemoPos::removeCooked(qint64 dishId, qint64 portions) {
  for (auto it = kitchenDone_.begin(); portions > 0 && it != kitchenDone_.end();) {
    if (intOf((*it)["menu_item_id"]) == dishId) {
      it = kitchenDone_.erase(it);
      --portions;
    } else {
      ++it;
    }
  }
}

FakeAnswer DemoPos::updateStatus(const FakeRequest& request) {
  const Body body(request);
  const Json* ids = body.object("line_item_ids");
  const std::optional<qint64> status = body.integer("status");
  const std::optional<qint64> location = body.integer("location_id");
  const Json* kitchens = body.array("kitchens");
  // location_id and kitchens may be left out, but if present with the wrong type the request is
  // rejected.
  if (!ids || !status || (!location && !body.absent("location_id")) || (!kitchens && !body.absent("kitchens")))
    return invalid();
  // The status also indexes kTexts when the event is published.
  if (*status < LineStatus::newOrder || *status > LineStatus::returned) return message(422, "Trạng thái không hợp lệ");
  std::optional<PrinterModel> printer;
  if (location) {
    if (!DemoData::kLocationIds.contains(*location)) return message(422, "Khu vực không tồn tại");
    printer = DemoData::kitchenPrinter(*location, options_.printers);
  }
  // The portions handed back, each a dish and a quantity.
  QList<std::pair<qint64, qint64>> handedBack;
  // A bad kitchens entry rejects the whole request before any line is changed.
  if (kitchens) {
    for (const Json& entry : *kitchens) {
      const Body kitchen(entry);
      const std::optional<qint64> dish = kitchen.integer("menu_item_id");
      const std::optional<qint64> quantity = kitchen.integer("quantity");
      if (!dish || !quantity) return invalid();
      handedBack.append({*dish, *quantity});
    }
  }

  // The lines named: a plain line by its own id, combo parts by their parent's id and the list.
  QList<Json*> lines;
  QList<Json*> parents;
  for (const auto& [key, value] : ids->items()) {
    if (!value.is_string()) return invalid();
    const qint64 id = QString::fromStdString(key).toLongLong();
    const QList<qint64> parts = numberList(QString::fromStdString(value.get<std::string>()));
    Json* line = findLine(id);
    // Unknown ids are skipped; 404 comes only when nothing at all was found.
    if (!line) continue;
    if (parts.isEmpty()) {
      lines << line;
      continue;
    }
    parents << line;
    for (auto& part : (*line)["combo_items"])
      if (parts.contains(intOf(part["id"]))) lines << &part;
  }
  if (lines.isEmpty()) return message(404, "Không tìm thấy món");

  for (Json* line : lines) {
    (*line)["status"] = *status;
    // The printer is set only when a location_id was given; otherwise the line keeps its printer.
    if (printer) (*line)["printer"] = Json{{"name", s(printer->name)}, {"ip", s(printer->ip)}, {"port", printer->port}};
    // Cooked portions wait in the kitchen until they are handed back.
    if (*status == LineStatus::cooked) addCooked(intOf((*line)["item_id"]), std::max<qint64>(0, left(*line)));
  }
  // Handed-back portions leave the kitchen only with the returned status, after every named line
  // has been updated.
  if (*status == LineStatus::returned)
    for (const auto& [dish, quantity] : handedBack) removeCooked(dish, quantity);
  // A combo stands where its least advanced part stands.
  for (Json* parent : parents) {
    // Starting from returned, parts at 2 and 4 give the combo 2.
    qint64 lowest = LineStatus::returned;
    for (const auto& part : (*parent)["combo_items"]) lowest = std::min(lowest, intOf(part["status"]));
    (*parent)["status"] = lowest;
  }

  // Indexed by status; entry 0 has no text.
  static const char* const kTexts[] = {"", "update-status new", "update-status send-kitchen",
                                       "update-status cooking", "update-status finish", "update-status",
                                       "update-status return"};
  publish_(QString::fromLatin1(kTexts[*status]));
  return FakeAnswer::json(Json{{"status", 200}, {"message", "Thành công"}, {"data", "Cập nhật thành công"}});
}

FakeAnswer DemoPos::confirmCancel(const FakeRequest& request) {
  const Body body(request);
  const std::optional<qint64> cancelId = body.integer("cancel_line_item_id");
  const std::optional<bool> answer = body.boolean("confirm");
  if (!cancelId || !answer) return invalid();
  const qint64 id = *cancelId;
  const bool confirm = *answer;
  Json* named = findLine(id);
  // The named line is either a cancel request itself or the dish line the requests refer to.
  if (!named) return message(404, "Không tìm thấy yêu cầu huỷ");

  // The request lines: the one named, or those waiting for the dish named.
  const qint64 itemId = intOf((*named)["item_id"]);
  // Tables are compared as whole JSON objects, not only by id.
  const Json table = (*named)["table"];
  QList<qint64> requests;
  // When a dish line is named, every pending request for that dish at that table is settled at
  // once.
  if ((*named)["cancel"] == true) {
    requests << id;
  } else {
    forEachLine([&](Json& line, Json* parent) {
      if (!parent && line["cancel"] == true && intOf(line["item_id"]) == itemId && line["table"] == table)
        requests << intOf(line["id"]);
    });
  }
  if (requests.isEmpty()) return message(404, "Không tìm thấy yêu cầu huỷ");

  for (const qint64 requestId : requests) {
    // Request quantities are negative, so a request of -1 takes 1 portion.
    const qint64 taken = -intOf((*findLine(requestId))["quantity"]);
    if (confirm) {
      // Taken off the first new line of the dish at that table that still has enough left.
      bool applied = false;
      // Consider a new plain line of quantity 3, quantity_cancel 0, and taken 1: it becomes
      // quantity_cancel 1 with 2 left. If no line has enough left, nothing is taken, but the
      // request is still removed.
      forEachLine([&](Json& line, Json* parent) {
        if (applied || parent || line["cancel"] == true || intOf(line["status"]) != LineStatus::newOrder ||
            intOf(line["item_id"]) != itemId || line["table"] != table || left(line) < taken)
          return;
        line["quantity_cancel"] = intOf(line["quantity_cancel"]) + taken;
        applied = true;
      });
    }
    // The request line goes whether it was confirmed or refused. Only top-level lines are
    // searched.
    for (auto& call : calls_) {
      Json& items = call["line_items"];
      for (auto it = items.begin(); it != items.end(); ++it)
        if (intOf((*it)["id"]) == requestId) {
          items.erase(it);
          break;
        }
    }
  }
  // Lines with nothing left to cook and calls with no lines leave the order list.
  for (auto& call : calls_) {
    Json& items = call["line_items"];
    for (auto it = items.begin(); it != items.end();)
      it = (*it)["cancel"] != true && (*it)["combo_items"].empty() && left(*it) <= 0 ? items.erase(it) : it + 1;
  }
  for (auto it = calls_.begin(); it != calls_.end();) it = (*it)["line_items"].empty() ? calls_.erase(it) : it + 1;

  publish_(confirm ? QStringLiteral("request-accepted") : QStringLiteral("request-refused"));
  return ok(true);
}

FakeAnswer DemoPos::cancelKitchenDone(const FakeRequest& request) {
  // Any entry that is not an integer rejects the request. Ids may repeat or be unknown.
  const std::optional<QList<qint64>> ids = integers(Body(request).array("ids"));
  if (!ids) return invalid();
  const auto before = kitchenDone_.size();
  for (auto it = kitchenDone_.begin(); it != kitchenDone_.end();)
    it = ids->contains(intOf((*it)["id"])) ? kitchenDone_.erase(it) : it + 1;
  // 404 means no id matched anything.
  if (kitchenDone_.size() == before) return message(404, "Không tìm thấy món bếp chờ");
  publish_(QStringLiteral("kitchen-done removed"));
  return ok(true);
}

FakeAnswer DemoPos::getCategory(const FakeRequest&) const { return FakeAnswer::json(DemoData::categoryAnswer()); }

FakeAnswer DemoPos::getProducts(const FakeRequest& request) const {
  Json answer = DemoData::productAnswer();
  const QString category = request.queryValue(QStringLiteral("category")).value_or(QString());
  // A category holds its own dishes and those of its subcategories.
  QList<qint64> categories;
  if (!category.isEmpty()) {
    categories << category.toLongLong();
    const Json tree = DemoData::categoryAnswer();
    for (const auto& c : tree["data"]["data"])
      if (intOf(c["id"]) == category.toLongLong())
        for (const auto& child : c["children"]) categories << intOf(child["id"]);
  }
  Json kept = Json::array();
  for (auto& product : answer["data"]["data"]) {
    if (!categories.isEmpty() && !categories.contains(intOf(product["category_id"]))) continue;
    // Dishes unknown to outOfStock_ read as in stock.
    product["out_of_stock"] = outOfStock_.value(intOf(product["id"]));
    kept.push_back(product);
  }
  answer["data"]["data"] = std::move(kept);
  return FakeAnswer::json(answer);
}

FakeAnswer DemoPos::updateOutOfStock(const FakeRequest& request) {
  const Body body(request);
  const std::optional<QList<qint64>> ids = integers(body.array("product_ids"));
  const std::optional<bool> soldOut = body.boolean("status");
  if (!ids || !soldOut) return invalid();
  // Unknown ids are ignored, and the event is published even when nothing changed.
  for (const qint64 id : *ids)
    if (outOfStock_.contains(id)) outOfStock_[id] = *soldOut;
  publish_(QStringLiteral("update-out-of-stock"));
  return FakeAnswer::json(Json{{"status", 200}, {"data", true}});
}

// Returns 1 for a table with no calls, otherwise one more than its highest times_order.
qint64 DemoPos::nextTimesOrder(qint64 tableId) const {
  qint64 times = 0;
  for (const auto& call : calls_)
    if (intOf(call["table_order"]["id"]) == tableId) times = std::max(times, intOf(call["times_order"]));
  return times + 1;
}

// Builds a new-order line. Combo parts are built recursively with perCombo * quantity and the
// combo's id as parent, each taking its own id after the parent's. For example, a combo of
// quantity 2 with one part per combo gets a part of quantity 2.
Json DemoPos::newLine(const DemoData::Dish& dish, qint64 quantity, qint64 callId, qint64 tableId, qint64 timesOrder,
                      const QString& notes, bool cancel, std::optional<qint64> parentId) {
  QString category;
  const Json categories = DemoData::categoryAnswer();
  // A later match overwrites an earlier one, so a child title wins over a parent with the same id.
  for (const auto& c : categories["data"]["data"]) {
    if (intOf(c["id"]) == dish.categoryId) category = QString::fromStdString(c["title"].get<std::string>());
    for (const auto& child : c["children"])
      if (intOf(child["id"]) == dish.categoryId) category = QString::fromStdString(child["title"].get<std::string>());
  }
  // A table id not in tables_ leaves the line's table null.
  Json table;
  for (const auto& t : tables_)
    if (intOf(t["id"]) == tableId) table = t;
  const qint64 id = nextLineId_++;
  Json line = Json::object();
  line["id"] = id;
  line["item_id"] = dish.id;
  line["name"] = s(dish.name);
  line["quantity"] = quantity;
  line["status"] = LineStatus::newOrder;
  line["status_cook"] = isDrink(dish);
  // Combos, and dishes with location 0, get a null printer.
  if (dish.location != 0 && dish.parts.isEmpty()) {
    const PrinterModel p = DemoData::kitchenPrinter(dish.location, options_.printers);
    line["printer"] = Json{{"name", s(p.name)}, {"ip", s(p.ip)}, {"port", p.port}};
  } else {
    line["printer"] = nullptr;
  }
  line["unit"] = s(dish.unit);
  line["notes"] = s(notes);
  line["description"] = "";
  line["cancel"] = cancel;
  line["combo_items"] = Json::array();
  line["quantity_cancel"] = 0;
  line["parent_id"] = parentId ? Json(*parentId) : Json(nullptr);
  line["times_order"] = timesOrder;
  line["category_name"] = s(category);
  line["table"] = table;
  line["order_time_id"] = callId;
  for (const auto& [partId, perCombo] : dish.parts)
    line["combo_items"].push_back(newLine(DemoData::dish(partId), perCombo * quantity, callId, tableId, timesOrder,
                                          QString(), false, id));
  return line;
}

void DemoPos::addOrderCall() {
  QList<const DemoData::Dish*> dishes;
  // Out-of-stock dishes and dish 901 are never picked.
  for (const auto& d : DemoData::menu())
    if (!outOfStock_.value(d.id) && d.id != 901) dishes << &d;
  // Draws uniformly from 0 to n - 1.
  const auto pick = [this](qsizetype n) { return std::uniform_int_distribution<qsizetype>(0, n - 1)(random_); };
  QList<Portion> portions;
  // Draws 1 to 3 portions, each of quantity 1 to 3, with a random note.
  const qsizetype count = 1 + pick(3);
  for (qsizetype i = 0; i < count; ++i) {
    const DemoData::Dish* dish = dishes[pick(dishes.size())];
    const qint64 quantity = 1 + pick(3);
    portions << Portion{dish, quantity, kNotes[pick(kNotes.size())]};
  }
  placeOrderCall(portions);
}

// One portion of each dish, without notes. Returns the new line ids and their part ids.
QList<qint64> DemoPos::addOrderCallOf(const QList<qint64>& dishIds) {
  QList<Portion> portions;
  for (const qint64 id : dishIds) portions << Portion{&DemoData::dish(id), 1, QString()};
  return placeOrderCall(portions);
}

QList<qint64> DemoPos::placeOrderCall(const QList<Portion>& portions) {
  const auto pick = [this](qsizetype n) { return std::uniform_int_distribution<qsizetype>(0, n - 1)(random_); };
  const Json table = tables_[static_cast<std::size_t>(pick(static_cast<qsizetype>(tables_.size())))];
  const qint64 tableId = intOf(table["id"]);
  const qint64 callId = nextCallId_++;
  const qint64 timesOrder = nextTimesOrder(tableId);
  // pick(3) covers the three entries of kWaiters.
  const QList<QString>& waiter = kWaiters[pick(3)];
  Json lines = Json::array();
  QList<qint64> ids;
  for (const Portion& portion : portions) {
    lines.push_back(
        newLine(*portion.dish, portion.quantity, callId, tableId, timesOrder, portion.notes, false, std::nullopt));
    ids << intOf(lines.back()["id"]);
    // Ids are listed in order: each line, then its combo parts.
    for (const auto& part : lines.back()["combo_items"]) ids << intOf(part["id"]);
  }
  calls_.push_back(Json{{"id", callId},
                        {"line_items", lines},
                        {"created_at", s(DemoData::serverTime(DateTime::now()))},
                        {"table_order", table},
                        {"waiter", {{"user_name", s(waiter[0])}, {"full_name", s(waiter[1])}}},
                        {"notes", ""},
                        {"times_order", timesOrder}});
  publish_(QStringLiteral("new-order"));
  return ids;
}

bool DemoPos::addCancelRequest() {
  // A new plain line that has something left and no request waiting yet.
  QList<Json> candidates;
  for (const auto& call : calls_) {
    for (const auto& line : call["line_items"]) {
      // Only new plain lines with something left can get a request, and only when no request for
      // that dish at that table is already waiting.
      if (line["cancel"] == true || intOf(line["status"]) != LineStatus::newOrder || !line["combo_items"].empty() ||
          left(line) < 1)
        continue;
      bool waiting = false;
      for (const auto& other : calls_)
        for (const auto& o : other["line_items"])
          if (o["cancel"] == true && o["item_id"] == line["item_id"] && o["table"] == line["table"]) waiting = true;
      if (!waiting) candidates << line;
    }
  }
  if (candidates.isEmpty()) return false;
  const Json line = candidates[std::uniform_int_distribution<qsizetype>(0, candidates.size() - 1)(random_)];
  const qint64 tableId = intOf(line["table"]["id"]);
  const qint64 callId = nextCallId_++;
  const qint64 timesOrder = nextTimesOrder(tableId);
  Json lines = Json::array();
  // The request line has quantity -1 and cancel set; confirmCancel later takes that 1 portion off
  // the dish line.
  lines.push_back(newLine(DemoData::dish(intOf(line["item_id"])), -1, callId, tableId, timesOrder,
                          QStringLiteral("Khách đổi ý"), true, std::nullopt));
  calls_.push_back(Json{{"id", callId},
                        {"line_items", lines},
                        {"created_at", s(DemoData::serverTime(DateTime::now()))},
                        {"table_order", line["table"]},
                        {"waiter", {{"user_name", "lan.nt"}, {"full_name", "Nguyễn Thị Lan"}}},
                        {"notes", ""},
                        {"times_order", timesOrder}});
  publish_(QStringLiteral("cancel-request"));
  return true;
}

// Each cooked line or part becomes returned, and its remaining portions leave the kitchen list.
// Combo statuses are then recomputed.
void DemoPos::returnCooked() {
  bool any = false;
  forEachLine([&](Json& line, Json*) {
    if (intOf(line["status"]) != LineStatus::cooked) return;
    line["status"] = LineStatus::returned;
    removeCooked(intOf(line["item_id"]), std::max<qint64>(0, left(line)));
    any = true;
  });
  // A combo stands where its least advanced part stands.
  for (auto& call : calls_)
    for (auto& line : call["line_items"]) {
      if (line["combo_items"].empty()) continue;
      qint64 lowest = LineStatus::returned;
      for (const auto& part : line["combo_items"]) lowest = std::min(lowest, intOf(part["status"]));
      line["status"] = lowest;
    }
  if (any) publish_(QStringLiteral("update-status return"));
}

void DemoPos::closeCallsOlderThan(std::chrono::seconds age) {
  // An age of 3600 s closes calls created more than an hour ago.
  const qint64 limitUs = DateTime::now().microsecondsSinceEpoch() - static_cast<qint64>(age.count()) * 1'000'000;
  const auto before = calls_.size();
  for (auto it = calls_.begin(); it != calls_.end();) {
    const DateTime created = DateTime::parse(QString::fromStdString((*it)["created_at"].get<std::string>()));
    it = created.microsecondsSinceEpoch() < limitUs ? calls_.erase(it) : it + 1;
  }
  // Publishes only when at least one call was closed.
  if (calls_.size() != before) publish_(QStringLiteral("order-closed"));
}

void DemoPos::addActivity() {
  clearSettledCalls();
  // Every third activity tries a cancel request, and falls back to a new order when no line can
  // take one.
  if (++activity_ % 3 == 0 && addCancelRequest()) return;
  addOrderCall();
}

// Works in two passes. A call first found settled is remembered in settled_, and the next pass
// removes it if it is still settled. A call with no lines counts as settled.
void DemoPos::clearSettledCalls() {
  // A call whose dishes are all out (status 5 or 6) leaves with its table one activity later, so
  // a demo that runs all day does not pile them up.
  const auto settled = [](const Json& call) {
    for (const auto& line : call["line_items"]) {
      if (intOf(line["status"]) < LineStatus::checked) return false;
      for (const auto& part : line["combo_items"])
        if (intOf(part["status"]) < LineStatus::checked) return false;
    }
    return true;
  };
  QSet<qint64> seen;
  for (auto it = calls_.begin(); it != calls_.end();) {
    const qint64 id = intOf((*it)["id"]);
    if (!settled(*it)) {
      ++it;
      continue;
    }
    if (settled_.contains(id)) {
      it = calls_.erase(it);
      continue;
    }
    seen.insert(id);
    ++it;
  }
  // Only this pass's newly settled ids are kept, so a call that stops being settled starts over.
  settled_ = seen;
}

}  // namespace qzx
