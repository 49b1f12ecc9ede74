// The demo POS server tool as the display meets it over the wire: its one account, the token on
// every other call, the status filter of the order query, and the data changing with status
// updates, cancel answers, sold-out changes and kitchen-done cancels, each change announced on
// its Redis channel with the words the display listens for.

#include "demo_server.h"

#include "cores/async/owned_clock.h"
#include "models/record/json_value.h"
#include "support/deep_json.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

using namespace qzx;

namespace {

// One call's outcome. A status of 0 means no HTTP reply came, since a reply without a status code
// attribute converts to 0; the body is a null Json when the reply carried no bytes.
struct Answer {
  int status = 0;
  Json body;
};

// Each test gets a fresh demo server in a new temporary settings folder and a Redis connection
// already subscribed to item-channel, so changes made by one test never reach another.
class DemoDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settings.isValid());
    // The demo stores its API address in the temporary settings folder, and extraArguments lets a
    // derived fixture append switches to the command line.
    demo = std::make_unique<DemoServer>(settings.path(), extraArguments());
    ASSERT_TRUE(demo->waitReady()) << demo->output().toStdString();
    // Three seconds bounds both the connect and, through redisSetTimeout, every later read, so a
    // read that sees no message fails instead of blocking the test.
    const timeval limit{3, 0};
    channel = redisConnectWithTimeout("127.0.0.1", demo->redisPort, limit);
    ASSERT_TRUE(channel && !channel->err);
    redisSetTimeout(channel, limit);
    // Reading the subscribe confirmation here keeps it from being taken as the first message by
    // nextMessage.
    auto* reply = static_cast<redisReply*>(redisCommand(channel, "SUBSCRIBE item-channel"));
    ASSERT_NE(reply, nullptr);
    freeReplyObject(reply);
  }
  void TearDown() override {
    if (channel) redisFree(channel);
    demo.reset();
  }
  virtual QStringList extraArguments() const { return {}; }

  // A missing body is sent as "{}"; for GET the bytes are dropped, because send only posts them
  // for other methods.
  Answer call(const QString& method, const QString& path, const std::optional<Json>& body = std::nullopt,
              bool signedIn = true) {
    return send(method, path, QByteArray::fromStdString(body.value_or(Json::object()).dump()), signedIn);
  }
  // The body as these bytes, JSON or not.
  Answer send(const QString& method, const QString& path, const QByteArray& body, bool signedIn = true) {
    // Every method name other than "GET" is sent as a POST.
    QNetworkRequest request(QUrl(demo->address + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // With signedIn false the Authorization header is left out, which the login cases and the 401
    // checks rely on.
    if (signedIn) request.setRawHeader("Authorization", "Bearer demo-token-sen-vang");
    request.setRawHeader("x-status-order", "2");
    QNetworkReply* reply = method == QLatin1String("GET") ? network.get(request) : network.post(request, body);
    // Waits for the answer itself, not in polling steps: the broken-body table makes hundreds of calls.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply has not finished after ten seconds, the clock quits the loop; the unfinished
    // reply then fails the expectation below and yields status 0.
    startOwnedClock(&loop, std::chrono::seconds(10), [&loop] { loop.quit(); });
    // A reply that already finished has emitted finished, so entering the loop would only wait for
    // the clock.
    if (!reply->isFinished()) loop.exec();
    EXPECT_TRUE(reply->isFinished());
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = reply->readAll();
    answer.body = bytes.isEmpty() ? Json() : rec::parseJson(bytes.toStdString());
    // The reply belongs to the network manager, so it is released through deleteLater rather than
    // deleted while its signals may still be pending.
    reply->deleteLater();
    return answer;
  }

  // The lines of the order query for these statuses, by id.
  std::map<qint64, Json> lines(const QString& statuses) {
    // FullyEncoded percent-encodes the brackets and spaces, so "[1]" travels as %5B1%5D, the same
    // form the hand-written URLs below use.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("status"), statuses);
    query.addQueryItem(QStringLiteral("restaurant_id"), QStringLiteral("27"));
    const Answer answer = call(QStringLiteral("GET"), QStringLiteral("/v1/order-time?") + query.toString(QUrl::FullyEncoded));
    EXPECT_EQ(answer.status, 200);
    std::map<qint64, Json> out;
    // Each "data" entry is an order call holding its line_items. Lines from all calls are merged
    // by id, and a repeated id keeps the last one seen.
    for (const auto& call : answer.body["data"])
      for (const auto& line : call["line_items"]) out[line["id"].get<qint64>()] = line;
    return out;
  }
  // Counts the kitchen_done entries for one menu item. After a line of quantity 3 moves to status
  // 4, the test below expects this count to rise by 3.
  int cooked(qint64 dishId) {
    const Answer answer = call(QStringLiteral("GET"), QStringLiteral("/v1/order-time?status=%5B4%5D&restaurant_id=27"));
    int n = 0;
    for (const auto& done : answer.body["kitchen_done"])
      if (done["menu_item_id"] == dishId) ++n;
    return n;
  }
  // The "data" -> "data" text of the next message on the channel; empty when none comes.
  QString nextMessage() {
    // A failed or timed-out read, or a reply that is not a three-element array, gives an empty
    // text. A pub/sub message arrives as an array of "message", the channel name and the payload,
    // and the payload is parsed as JSON.
    void* raw = nullptr;
    if (redisGetReply(channel, &raw) != REDIS_OK || !raw) return QString();
    auto* reply = static_cast<redisReply*>(raw);
    QString text;
    if (reply->type == REDIS_REPLY_ARRAY && reply->elements == 3)
      text = QString::fromStdString(rec::parseJson(std::string(reply->element[2]->str, reply->element[2]->len))["data"]["data"]
                                        .get<std::string>());
    freeReplyObject(reply);
    return text;
  }

  QTemporaryDir settings;
  std::unique_ptr<DemoServer> demo;
  redisContext* channel = nullptr;
  QNetworkAccessManager network;
};

// A wrong value in any of the three members gives 401, while a password of the wrong JSON type
// gives 422.
TEST_F(DemoDataTest, AcceptsItsOneAccountAndWantsItsTokenEverywhereElse) {
  struct Case {
    const char* what;
    Json body;
    int status;
  };
  const Case cases[] = {
      {"kitchen role", Json{{"email", "bep@senvang.vn"}, {"password", "123456"}, {"role", 8}}, 200},
      {"bar role", Json{{"email", "bep@senvang.vn"}, {"password", "123456"}, {"role", 9}}, 200},
      {"wrong password", Json{{"email", "bep@senvang.vn"}, {"password", "12345"}, {"role", 8}}, 401},
      {"other account", Json{{"email", "thu@senvang.vn"}, {"password", "123456"}, {"role", 8}}, 401},
      {"other role", Json{{"email", "bep@senvang.vn"}, {"password", "123456"}, {"role", 7}}, 401},
      {"password as a number", Json{{"email", "bep@senvang.vn"}, {"password", 123456}, {"role", 8}}, 422},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer answer = call(QStringLiteral("POST"), QStringLiteral("/v1/login"), c.body, false);
    EXPECT_EQ(answer.status, c.status);
    if (c.status == 200) {
      EXPECT_EQ(answer.body["token"], "demo-token-sen-vang");
      // The port returned at login must match the one parsed from the demo's ready line.
      EXPECT_EQ(answer.body["redis_port"], demo->redisPort) << "the display's channel goes to the demo's Redis";
    }
  }
  // The same route answers 401 without the token and 200 with it.
  EXPECT_EQ(call(QStringLiteral("GET"), QStringLiteral("/v1/printer-main"), std::nullopt, false).status, 401);
  EXPECT_EQ(call(QStringLiteral("GET"), QStringLiteral("/v1/printer-main")).status, 200);
}

// A line counts as asked for when its own status or the status of any of its combo parts is in the
// filter. A combo can therefore appear with parts in other statuses.
TEST_F(DemoDataTest, TheOrderQueryAnswersTheStatusesAskedFor) {
  struct Case {
    QString statuses;
    QSet<qint64> allowed;
  };
  const Case cases[] = {{QStringLiteral("[1, 2, 3, 4, 5]"), {1, 2, 3, 4, 5}},
                        {QStringLiteral("[1, 2, 3, 6]"), {1, 2, 3, 6}},
                        {QStringLiteral("[1]"), {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statuses.toStdString());
    const auto answer = lines(c.statuses);
    EXPECT_FALSE(answer.empty());
    for (const auto& [id, line] : answer) {
      bool wanted = c.allowed.contains(line["status"].get<qint64>());
      for (const auto& part : line["combo_items"]) wanted = wanted || c.allowed.contains(part["status"].get<qint64>());
      EXPECT_TRUE(wanted) << id;
    }
  }
  // Only restaurant 27 holds orders, so asking for restaurant 5 gives an empty "data".
  EXPECT_TRUE(call(QStringLiteral("GET"), QStringLiteral("/v1/order-time?status=%5B1%5D&restaurant_id=5")).body["data"].empty())
      << "another restaurant has no orders here";
}

TEST_F(DemoDataTest, StatusChangesMoveLinesAndCookedPortions) {
  // Bia Hà Nội x3 on Bàn 1, new.
  const auto before = lines(QStringLiteral("[1]"));
  ASSERT_TRUE(before.count(7004));
  ASSERT_EQ(before.at(7004)["item_id"], 307);
  const int stock = cooked(307);

  Answer answer = call(QStringLiteral("POST"), QStringLiteral("/v1/update-status-item"),
                       Json{{"line_item_ids", {{"7004", "[]"}}}, {"status", 4}, {"location_id", nullptr}});
  EXPECT_EQ(answer.status, 200);
  EXPECT_TRUE(answer.body["data"].is_string()) << "the display reads \"data\" as a text";
  EXPECT_TRUE(nextMessage().contains(QLatin1String("finish")));
  EXPECT_FALSE(lines(QStringLiteral("[1]")).count(7004));
  EXPECT_EQ(lines(QStringLiteral("[4]")).at(7004)["status"], 4);
  EXPECT_EQ(cooked(307), stock + 3) << "three cooked portions wait to be handed back";

  // Handed back: status 6 with the portions taken from the kitchen.
  answer = call(QStringLiteral("POST"), QStringLiteral("/v1/update-status-item"),
                Json{{"line_item_ids", {{"7004", "[]"}}},
                     {"status", 6},
                     {"kitchens", Json::array({{{"menu_item_id", 307}, {"quantity", 3}}})},
                     {"location_id", nullptr}});
  // line_item_ids maps each line id, as a string, to the text of a JSON array of combo part ids,
  // where "[]" means none.
  EXPECT_EQ(answer.status, 200);
  const QString returned = nextMessage();
  // A hand-back is announced with neither word, so the display does not treat it as a cancel or a
  // finished dish.
  EXPECT_FALSE(returned.contains(QLatin1String("cancel")) || returned.contains(QLatin1String("finish"))) << returned.toStdString();
  EXPECT_EQ(cooked(307), stock);
  EXPECT_FALSE(lines(QStringLiteral("[1, 2, 3, 4, 5]")).count(7004));
  EXPECT_EQ(lines(QStringLiteral("[6]")).at(7004)["status"], 6);

  // Combo parts by their parent, with a kitchen location for a line that had no printer.
  answer = call(QStringLiteral("POST"), QStringLiteral("/v1/update-status-item"),
                Json{{"line_item_ids", {{"7006", "[7007, 7008]"}}}, {"status", 3}, {"location_id", 2}});
  // Only parts 7007 and 7008 are named, so part 7009 is skipped in the check. The message is read
  // only so it does not linger for later reads.
  EXPECT_EQ(answer.status, 200);
  nextMessage();
  const Json combo = lines(QStringLiteral("[3]")).at(7006);
  for (const auto& part : combo["combo_items"]) {
    if (part["id"] == 7009) continue;
    EXPECT_EQ(part["status"], 3);
    EXPECT_EQ(part["printer"]["name"], "Máy in bếp lạnh");
  }
  // An unknown line id is answered with 404.
  EXPECT_EQ(call(QStringLiteral("POST"), QStringLiteral("/v1/update-status-item"),
                 Json{{"line_item_ids", {{"999999", "[]"}}}, {"status", 3}, {"location_id", nullptr}})
                .status,
            404);
}

TEST_F(DemoDataTest, CancelAnswersTakeTheDishOffOrLeaveIt) {
  // Bàn 2 asks to take one Cà phê sữa đá (7011) off line 7010; Bàn 3 asks for five beers (7017).
  auto before = lines(QStringLiteral("[1]"));
  ASSERT_TRUE(before.count(7011) && before.count(7017));
  ASSERT_EQ(before.at(7010)["quantity_cancel"], 0);

  EXPECT_EQ(call(QStringLiteral("POST"), QStringLiteral("/v1/confirm-cancel-line-item"),
                 Json{{"cancel_line_item_id", 7011}, {"confirm", true}})
                .status,
            200);
  const QString accepted = nextMessage();
  EXPECT_FALSE(accepted.contains(QLatin1String("cancel"))) << "an answer is no new cancel request";
  EXPECT_EQ(call(QStringLiteral("POST"), QStringLiteral("/v1/confirm-cancel-line-item"),
                 Json{{"cancel_line_item_id", 7017}, {"confirm", false}})
                .status,
            200);
  nextMessage();
  const auto after = lines(QStringLiteral("[1]"));
  EXPECT_FALSE(after.count(7011));
  EXPECT_EQ(after.at(7010)["quantity_cancel"], 1);
  EXPECT_FALSE(after.count(7017));
  EXPECT_EQ(after.at(7014)["quantity_cancel"], 0) << "a refused request changes nothing";
  // Once answered, a request is gone, so a second answer finds nothing and gets 404.
  EXPECT_EQ(call(QStringLiteral("POST"), QStringLiteral("/v1/confirm-cancel-line-item"),
                 Json{{"cancel_line_item_id", 7011}, {"confirm", true}})
                .status,
            404)
      << "answered once";
}

TEST_F(DemoDataTest, SoldOutChangesAndKitchenDoneCancelsStick) {
  // An empty category asks for every product, and products are keyed by id from "data" -> "data".
  const auto productsOf = [&](const QString& category) {
    std::map<qint64, Json> out;
    const Answer answer = call(QStringLiteral("GET"), QStringLiteral("/v1/make-menu-search?category=") + category);
    for (const auto& p : answer.body["data"]["data"]) out[p["id"].get<qint64>()] = p;
    return out;
  };
  EXPECT_EQ(productsOf(QString()).at(101)["out_of_stock"], false);
  const Answer answer = call(QStringLiteral("POST"), QStringLiteral("/v1/update-out-of-stock"),
                             Json{{"product_ids", {101, 305}}, {"status", true}});
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body["data"], true) << "the display accepts only the boolean true";
  nextMessage();
  const auto all = productsOf(QString());
  EXPECT_EQ(all.at(101)["out_of_stock"], true);
  EXPECT_EQ(all.at(305)["out_of_stock"], true);
  EXPECT_EQ(all.at(102)["out_of_stock"], false);
  // A category holds the dishes of its subcategories.
  const auto mains = productsOf(QStringLiteral("1"));
  EXPECT_FALSE(mains.empty());
  // Category 1 is expected to hold only dishes from itself and from categories 11 to 14.
  for (const auto& [id, p] : mains) EXPECT_TRUE(QSet<qint64>({1, 11, 12, 13, 14}).contains(p["category_id"].get<qint64>())) << id;

  // Kitchen-done entry 9001 is assumed to be one cooked portion of product 101. Cancelling it
  // drops the count by one, and a repeat finds nothing and gets 404.
  const int stock = cooked(101);
  ASSERT_GT(stock, 0);
  EXPECT_EQ(call(QStringLiteral("POST"), QStringLiteral("/v1/cancel-kitchen-done"), Json{{"ids", {9001}}}).status, 200);
  nextMessage();
  EXPECT_EQ(cooked(101), stock - 1);
  EXPECT_EQ(call(QStringLiteral("POST"), QStringLiteral("/v1/cancel-kitchen-done"), Json{{"ids", {9001}}}).status, 404);
}

// Each value inside a good body left out (a member), null, emptied (an object), and in turn of
// each other JSON type.
std::vector<std::pair<std::string, Json>> brokenForms(const Json& good) {
  // Signed and unsigned integers count as one kind, so an integer value is never swapped for 7,
  // and a string value is never swapped for "7".
  const auto kind = [](const Json& v) { return v.is_number_integer() ? Json::value_t::number_integer : v.type(); };
  const Json others[] = {7, 7.5, "7", true, Json::array(), Json::object()};
  std::vector<Json::json_pointer> places;
  // Visits children before pushing their parent, so places run deepest first. The root, with an
  // empty pointer, is never a place.
  const std::function<void(const Json&, const Json::json_pointer&)> collect = [&](const Json& v,
                                                                                  const Json::json_pointer& at) {
    if (v.is_object())
      for (const auto& [key, member] : v.items()) collect(member, at / key);
    if (v.is_array())
      for (std::size_t i = 0; i < v.size(); ++i) collect(v[i], at / i);
    if (!at.empty()) places.push_back(at);
  };
  collect(good, Json::json_pointer());
  std::vector<std::pair<std::string, Json>> out;
  for (const auto& at : places) {
    const Json& value = good[at];
    // Only object members can be left out; array elements get the other forms only. For the login
    // body, each of its three members yields seven forms: left out, null, and the five other-typed
    // values, which makes 21 bodies.
    if (good[at.parent_pointer()].is_object()) {
      Json body = good;
      body[at.parent_pointer()].erase(at.back());
      out.emplace_back(at.to_string() + " left out", body);
    }
    // One copy is reused for all the remaining forms of this place. Each assignment overwrites the
    // same spot, so every emitted body differs from the good one at exactly one place.
    Json body = good;
    body[at] = nullptr;
    out.emplace_back(at.to_string() + " null", body);
    if (value.is_object()) {
      body[at] = Json::object();
      out.emplace_back(at.to_string() + " emptied", body);
    }
    for (const Json& other : others) {
      if (kind(other) == kind(value)) continue;
      body[at] = other;
      out.emplace_back(at.to_string() + " as " + other.dump(), body);
    }
  }
  return out;
}

// Every request body the display sends, broken in every place, and bodies that are not JSON
// objects: each is answered with a status, a refused one changes nothing of the data set, and
// the server still takes the good body and its account afterwards.
TEST_F(DemoDataTest, BrokenBodiesAreRefusedAndChangeNothing) {
  // The accepted map is keyed by the exact names that brokenForms produces, such as "/location_id
  // null".
  struct Endpoint {
    const char* path;
    Json good;
    // Forms still accepted (optional members), with their status; every other form gets 422.
    std::map<std::string, int> accepted;
  };
  const Endpoint endpoints[] = {
      {"/v1/login", Json{{"email", "bep@senvang.vn"}, {"password", "123456"}, {"role", 8}}, {}},
      {"/v1/update-status-item",
       Json{{"line_item_ids", {{"7004", "[]"}}},
            {"status", 6},
            {"kitchens", Json::array({{{"menu_item_id", 307}, {"quantity", 3}}})},
            {"location_id", 2}},
       {{"/location_id left out", 200},
        {"/location_id null", 200},
        {"/kitchens left out", 200},
        {"/kitchens null", 200},
        {"/line_item_ids emptied", 404},
        {"/line_item_ids/7004 left out", 404}}},
      {"/v1/confirm-cancel-line-item", Json{{"cancel_line_item_id", 7011}, {"confirm", true}}, {}},
      {"/v1/cancel-kitchen-done", Json{{"ids", {9001}}}, {}},
      {"/v1/update-out-of-stock", Json{{"product_ids", {101}}, {"status", true}}, {}},
  };
  const QByteArray notObjects[] = {"", "{", "{\"status\": 6", "nonsense", "null", "[]", "[{}]", "1", "\"text\""};
  // Bodies nested 100,000 deep, as a whole and in a member, are malformed JSON like the others.
  const std::string deep = deep_json::arrays(100000);
  // The document-wide nesting and the member-level nesting, built below from the good body's first
  // member, are both expected to be refused with 422.
  const QByteArray tooDeep[] = {deep_json::bytes(deep), deep_json::bytes(deep_json::objects(100000))};
  // What the display can see of the data set.
  const auto dataSet = [&] {
    return std::pair(call(QStringLiteral("GET"), QStringLiteral("/v1/order-time?restaurant_id=27")).body,
                     call(QStringLiteral("GET"), QStringLiteral("/v1/make-menu-search")).body);
  };
  auto seen = dataSet();

  for (const Endpoint& e : endpoints) {
    const QString path = QString::fromLatin1(e.path);
    // Login is the only endpoint posted without the token.
    const bool signedIn = path != QLatin1String("/v1/login");
    std::vector<std::tuple<std::string, QByteArray, int>> cases;
    for (const auto& [what, body] : brokenForms(e.good)) {
      const auto it = e.accepted.find(what);
      cases.emplace_back(what, QByteArray::fromStdString(body.dump()), it == e.accepted.end() ? 422 : it->second);
    }
    for (const QByteArray& text : notObjects) cases.emplace_back("body " + text.toStdString(), text, 422);
    for (const QByteArray& text : tooDeep) cases.emplace_back("body " + text.left(20).toStdString() + "...", text, 422);
    // Replaces the value of the good body's first member with the deep nesting, keeping the rest
    // of the body intact.
    const std::string first = e.good.begin().key();
    cases.emplace_back("/" + first + " nested 100,000 deep",
                       deep_json::bytes(deep_json::replacing(e.good, Json::json_pointer("/" + first), deep)), 422);
    for (const auto& [what, body, status] : cases) {
      SCOPED_TRACE(std::string(e.path) + " " + what);
      const Answer answer = send(QStringLiteral("POST"), path, body, signedIn);
      // Status 0 means the server gave no answer, and every later case would fail the same way, so
      // the test stops here with the server's log.
      ASSERT_NE(answer.status, 0) << "no answer: the server ended\n" << demo->output().toStdString();
      EXPECT_EQ(answer.status, status) << answer.body.dump();
      const auto now = dataSet();
      if (status == 422) {
        EXPECT_TRUE(answer.body.contains("message")) << answer.body.dump();
        EXPECT_EQ(now, seen) << "a refused request changed the data set";
      }
      seen = now;
    }
    // Refused forms must leave the endpoint usable, so the good body still succeeds after the
    // whole table.
    EXPECT_EQ(call(QStringLiteral("POST"), path, e.good, signedIn).status, 200) << e.path << " with its good body";
    seen = dataSet();
  }
  // Checks that login still succeeds at the end, after every endpoint's table has run.
  EXPECT_EQ(call(QStringLiteral("POST"), QStringLiteral("/v1/login"), endpoints[0].good, false).status, 200);
}

class DemoActivityTest : public DemoDataTest {
  // Appended to the server's fixed arguments, this switch passes 1 to --new-order-every.
  QStringList extraArguments() const override { return {QStringLiteral("--new-order-every"), QStringLiteral("1")}; }
};

TEST_F(DemoActivityTest, NewOrderCallsAndCancelRequestsArriveOnTheirOwn) {
  const auto before = lines(QStringLiteral("[1]"));
  QStringList messages;
  // Each read either takes a message or gives up after the three-second limit, so the four reads
  // bound how long the test waits.
  for (int i = 0; i < 4; ++i) messages << nextMessage();
  EXPECT_TRUE(messages.contains(QStringLiteral("new-order"))) << messages.join(QLatin1Char(',')).toStdString();
  EXPECT_TRUE(messages.contains(QStringLiteral("cancel-request"))) << messages.join(QLatin1Char(',')).toStdString();
  const auto after = lines(QStringLiteral("[1]"));
  int requests = 0;
  int added = 0;
  for (const auto& [id, line] : after) {
    if (before.count(id)) continue;
    ++added;
    EXPECT_EQ(line["status"], 1);
    // New lines are expected to be new, with status 1. Those that are cancel requests carry a
    // negative quantity, and at least one line added must be an order rather than a request.
    if (line["cancel"] == true) {
      ++requests;
      EXPECT_LT(line["quantity"].get<qint64>(), 0);
    }
  }
  EXPECT_GT(added, requests);
  EXPECT_GE(requests, 1);
}

TEST_F(DemoActivityTest, ACallWhoseDishesAreAllHandedBackLeavesSoon) {
  // Bàn 1's first call: 7001, 7002 cooked, 7003 done; all handed back.
  ASSERT_EQ(call(QStringLiteral("POST"), QStringLiteral("/v1/update-status-item"),
                 Json{{"line_item_ids", {{"7001", "[]"}, {"7002", "[]"}, {"7003", "[]"}}}, {"status", 6},
                      {"location_id", nullptr}})
                .status,
            200);
  // Right after the hand-back, the three lines are still listed under status 6.
  EXPECT_TRUE(lines(QStringLiteral("[6]")).count(7001)) << "still listed at first";
  // The reads serve as a wait of at most about twelve seconds while the server's own activity
  // runs.
  for (int i = 0; i < 4; ++i) nextMessage();
  const auto now = lines(QStringLiteral("[1, 2, 3, 4, 5, 6]"));
  EXPECT_FALSE(now.count(7001) || now.count(7002) || now.count(7003));
  EXPECT_TRUE(now.count(7004)) << "the table's other call stays";
}

}  // namespace
