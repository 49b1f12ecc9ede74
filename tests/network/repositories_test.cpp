/*
 * Runs every repository operation against the fake POS server. It checks what each operation
 * sends, how answers become results or user-facing error texts, and which diagnostic records land
 * in the fixture's logs. The Operation table gives each of the ten calls its method, path, good
 * answer and the fields its failure record must hold, so the table-driven tests apply the same
 * checks to all of them. Later tests pin down the bodies, queries and headers of single
 * operations. Each case sets answers on the server before calling, and clears the request log and
 * the records between cases.
 */
#include "network_fixture.h"

#include "cores/network/answer_bound.h"
#include "cores/network/repositories/kitchen_done_repository.h"
#include "cores/network/repositories/line_item_repository.h"
#include "cores/network/repositories/order_time_repository.h"
#include "cores/network/repositories/printer_repository.h"
#include "cores/network/repositories/product_repository.h"
#include "cores/network/repositories/user_repository.h"

#include <chrono>
#include <functional>

using namespace qzx;

using namespace std::chrono_literals;

namespace {

// The start of the text shown when a 200 answer does not have the expected shape.
const QString kFormatError = QStringLiteral("Lỗi định dạng dữ liệu");
const QString kProductStatusFailed = QStringLiteral("Cập nhật trạng thái món thất bại.\nVui lòng thử lại!");

// Builds a line item with status 2 and a fixed name; passing a parentId makes it a part of that
// combo, as the update-status cases use it.
LineItemModel line(qint64 id, qint64 itemId = 100, qint64 quantity = 1, qint64 quantityCancel = 0,
                   std::optional<qint64> parentId = std::nullopt) {
  LineItemModel l;
  l.id = id;
  l.itemId = itemId;
  l.name = QStringLiteral("Phở bò");
  l.quantity = quantity;
  l.quantityCancel = quantityCancel;
  l.status = 2;
  l.parentId = parentId;
  return l;
}

ProductModel product(qint64 id) {
  ProductModel p;
  p.id = id;
  p.name = QStringLiteral("Gỏi cuốn");
  return p;
}

// A good getData answer with one order time holding one line item, and one kitchen-done entry; the
// parsed result is later compared with this same JSON.
Json orderTimeAnswer() {
  return Json::parse(R"({
    "message": "ok",
    "data": [{
      "id": 501, "created_at": "2024-12-06T08:05:00.000", "notes": "Ít cay",
      "table_order": {"id": 3, "name": "Bàn 3"},
      "waiter": {"user_name": "tuan", "full_name": "Nguyễn Tuấn"},
      "line_items": [{"id": 11, "item_id": 100, "name": "Phở bò", "quantity": 2, "status": 1, "order_time_id": 501}]
    }],
    "kitchen_done": [{"id": 9, "menu_item_id": 100, "name": "Phở bò", "time": "2024-12-06T08:20:00.000", "type": 2}]
  })");
}

// A good login answer; its token and restaurant name let the login test check what the record
// drops and what it keeps.
Json loginAnswer() {
  return Json::parse(R"({
    "status": 200, "message": "ok",
    "data": {"id": 5, "name": "Bếp 1", "email": "bep1"},
    "token": "T0K3N", "restaurant": {"id": 7, "name": "Quán Ngon", "qzx_status": true},
    "waiter_id": 12, "manager": true, "redis_port": 6380
  })");
}

// Stores a login holding only a restaurant id, which getData then sends as restaurant_id; before
// any is stored the query carries null.
void storeRestaurant(qint64 id) {
  LoginResponse login;
  RestaurantModel restaurant;
  restaurant.id = id;
  login.restaurant = restaurant;
  LocalStorage::setDataLogin(login);
}

// Every operation, with what it sends and what a good answer looks like.
struct Operation {
  const char* name;
  QString method;
  QString path;
  // Builds a fresh repository inside the coroutine each time, so every run depends only on stored
  // settings and the server's answers.
  std::function<QCoro::Task<>()> call;
  Json okAnswer;                     // null: an empty body
  std::optional<QString> action;     // none: no diagnostic record
  // Whether the operation sends a body, and so whether its failure record must carry a request.
  bool hasBody;
  // The model-interface text its failure record must carry, or none when the record must have
  // none.
  std::optional<QString> modelInterface;
};

QList<Operation> operations() {
  // The model-interface text for operations whose failure record uses CommonResponse; cancel,
  // updateStatus and confirmCancel expect it.
  const QString common = CommonResponse::getModelInterface();
  return {
      {"getData", "GET", "/v1/order-time",
       []() -> QCoro::Task<> {
         OrderTimeRepositoryImpl repo;
         const QList<qint64> statuses{1, 2, 3, 4, 5};  // braced lists inside co_await trip g++ 12
         co_await repo.getData(statuses);
       },
       orderTimeAnswer(), QStringLiteral("getData OrderTime"), false, std::nullopt},
      {"getPrinterMain", "GET", "/v1/printer-main",
       []() -> QCoro::Task<> {
         PrinterRepositoryImpl repo;
         co_await repo.getPrinterMain();
       },
       Json{{"data", Json::array()}}, QStringLiteral("QZX - getPrinterMain"), false, std::nullopt},
      {"getPrinterLocation", "GET", "/v1/printer-location",
       []() -> QCoro::Task<> {
         PrinterRepositoryImpl repo;
         co_await repo.getPrinterLocation();
       },
       Json{{"data", Json::array()}}, std::nullopt, false, std::nullopt},
      {"cancel", "POST", "/v1/cancel-kitchen-done",
       []() -> QCoro::Task<> {
         KitchenDoneRepositoryImpl repo;
         const QList<qint64> ids{4, 5};
         co_await repo.cancel(ids);
       },
       Json{{"status", 200}}, QStringLiteral("KitchenDone cancel"), true, common},
      {"getCategory", "GET", "/v1/make-waiter-restaurant-category",
       []() -> QCoro::Task<> {
         ProductRepositoryImpl repo;
         co_await repo.getCategory();
       },
       Json{{"data", {{"status", 200}}}}, QStringLiteral("getCategory"), false, std::nullopt},
      {"getProductByCategory", "GET", "/v1/make-menu-search",
       []() -> QCoro::Task<> {
         ProductRepositoryImpl repo;
         co_await repo.getProductByCategory();
       },
       Json{{"data", {{"status", 200}}}}, QStringLiteral("getProductByCategory"), false, std::nullopt},
      {"updateProductStatus", "POST", "/v1/update-out-of-stock",
       []() -> QCoro::Task<> {
         ProductRepositoryImpl repo;
         const QList<ProductModel> products{product(3)};
         co_await repo.updateProductStatus(products, true);
       },
       Json{{"data", true}}, QStringLiteral("updateProductStatus"), true, std::nullopt},
      {"updateStatus", "POST", "/v1/update-status-item",
       []() -> QCoro::Task<> {
         LineItemRepositoryImpl repo;
         const QList<LineItemModel> lines{line(11)};
         co_await repo.updateStatus(lines, 3);
       },
       Json{{"data", "ok"}}, QStringLiteral("updateStatus"), true, common},
      {"confirmCancel", "POST", "/v1/confirm-cancel-line-item",
       []() -> QCoro::Task<> {
         LineItemRepositoryImpl repo;
         co_await repo.confirmCancel(77, true);
       },
       Json(), QStringLiteral("confirmCancel"), true, common},
      {"login", "POST", "/v1/login",
       []() -> QCoro::Task<> {
         UserRepositoryImpl repo;
         co_await repo.login("bep1", "s3cret", 8);
       },
       loginAnswer(), QStringLiteral("Login"), true, UserRepository::modelInterface()},
  };
}

// confirmCancel is the only operation with a null okAnswer, so it gets an empty 200 body that
// still declares a JSON content type.
FakeAnswer okAnswerOf(const Operation& op) {
  return op.okAnswer.is_null() ? FakeAnswer::raw({}, 200, QByteArray("application/json")) : FakeAnswer::json(op.okAnswer);
}

}  // namespace

// Each operation gets its good answer; exactly one request must reach its path, and no record may
// appear except the login's success record.
TEST_F(NetworkTest, EveryOperationSucceedsOnlyOn200AndLogsOnlyItsFailures) {
  for (const Operation& op : operations()) {
    SCOPED_TRACE(op.name);
    server->clearRequests();
    logs.clear();
    server->setAnswer(op.method, op.path, okAnswerOf(op));
    EXPECT_NO_THROW(run(op.call()));
    ASSERT_EQ(server->requestsTo(op.method, op.path).size(), 1);
    // Only the login reports a success.
    EXPECT_EQ(logs.size(), QString(op.name) == "login" ? 1 : 0);
  }
}

TEST_F(NetworkTest, EveryOperationMapsErrorStatusesToTheirTexts) {
  struct StatusCase {
    int status;
    QString text;
  };
  // 201 and 204 are not 200, so they take the generic text like any other unmapped status; only
  // 204 is sent without a body.
  const StatusCase cases[] = {
      {400, "Yêu cầu xấu."},
      {401, "Lỗi xác thực"},
      {404, "Không có dữ liệu"},
      {408, "Kết nối quá hạn"},
      {500, "500 - Lỗi máy chủ nội bộ"},
      {503, "Yêu cầu không có sẵn"},
      {201, "Có lỗi xảy ra, vui lòng thử lại!"},
      {204, "Có lỗi xảy ra, vui lòng thử lại!"},
  };
  for (const Operation& op : operations()) {
    for (const StatusCase& c : cases) {
      SCOPED_TRACE(std::string(op.name) + " " + std::to_string(c.status));
      logs.clear();
      server->clearRequests();
      // The message in the body is never what the user reads: the expected texts come only from
      // the status.
      const QByteArray body = c.status == 204 ? QByteArray() : QByteArrayLiteral("{\"message\":\"Bếp lỗi\"}");
      server->setAnswer(op.method, op.path, FakeAnswer::raw(body, c.status, QByteArray("application/json; charset=utf-8")));
      // getData alone adds a session-expired line to the 401 text.
      const QString expected = (QString(op.name) == "getData" && c.status == 401)
                                   ? QStringLiteral("Lỗi xác thực\nPhiên đăng nhập đã hết hạn!")
                                   : c.text;
      EXPECT_EQ(appErrorOf(op.call()), expected);

      // Operations without an action write no failure record at all.
      if (!op.action) {
        EXPECT_TRUE(logs.isEmpty());
        continue;
      }
      ASSERT_EQ(logs.size(), 1);
      const ErrorLogModel& log = logs[0];
      const FakeRequest sent = server->requestsTo(op.method, op.path).value(0);
      EXPECT_EQ(log.action, *op.action);
      ASSERT_TRUE(log.api.has_value());
      // The recorded address starts with the full URL and may carry the query after it, as
      // getData's record does.
      EXPECT_TRUE(log.api->startsWith(server->baseUrl() + op.path));
      // The record keeps the status with the raw body text, so a 204 is recorded with an empty
      // string.
      EXPECT_EQ(log.response, Json::array({c.status, QString::fromUtf8(body).toStdString()}));
      EXPECT_EQ(log.errorMessage, expected);
      EXPECT_TRUE(log.createAt.has_value());
      EXPECT_EQ(log.request.has_value(), op.hasBody);
      // The login's recorded body masks the password, so it cannot equal the sent text and is
      // checked in its own test.
      if (op.hasBody && QString(op.name) != "login") {
        EXPECT_EQ(log.request, Json(sent.bodyText().toStdString()));
      }
      EXPECT_EQ(log.modelInterface.has_value(), op.modelInterface.has_value());
      if (op.modelInterface) {
        EXPECT_EQ(log.modelInterface, Json(op.modelInterface->toStdString()));
      }
      // Only the login's success record names a waiter.
      EXPECT_FALSE(log.waiter.has_value());
    }
  }
}

TEST_F(NetworkTest, ARedirectIsAnErrorStatusAndIsNotFollowed) {
  // The address it points at answers every operation's success: following it would report one.
  server->setDefaultHandler([](const FakeRequest& r) {
    return r.path == QLatin1String("/elsewhere") ? FakeAnswer::json(Json{{"data", "ok"}})
                                                 : FakeAnswer::json(Json::object(), 404);
  });
  for (const Operation& op : operations()) {
    for (const int status : {301, 302, 303, 307, 308}) {
      SCOPED_TRACE(std::string(op.name) + " " + std::to_string(status));
      server->clearRequests();
      logs.clear();
      FakeAnswer moved = FakeAnswer::json(Json{{"data", "ok"}}, status);
      // Location points at /elsewhere on the same server, which the default handler answers with
      // success.
      moved.headers << qMakePair(QByteArrayLiteral("Location"), (server->baseUrl() + "/elsewhere").toUtf8());
      server->setAnswer(op.method, op.path, moved);
      EXPECT_EQ(appErrorOf(op.call()), "Có lỗi xảy ra, vui lòng thử lại!");
      // Only the first request reaches the server, which shows the client did not follow the
      // redirect.
      EXPECT_EQ(server->requests().size(), 1) << "nothing is sent to the new address";
      if (op.action) {
        ASSERT_EQ(logs.size(), 1);
        // The record keeps the redirect's own status and body as they arrived.
        EXPECT_EQ(logs[0].response, Json::array({status, "{\"data\":\"ok\"}"}));
      }
    }
  }
}

TEST_F(NetworkTest, EveryOperationShowsTimeOutWhenTheServerNeverAnswers) {
  // A short time limit keeps the loop quick; TearDown restores both limits to their defaults.
  restClient().setTimeLimit(200ms);
  for (const Operation& op : operations()) {
    SCOPED_TRACE(op.name);
    // The server holds the request without answering, so only the client's time limit ends the
    // call.
    server->setAnswer(op.method, op.path, FakeAnswer::never());
    EXPECT_EQ(appErrorOf(op.call()), "Kết nối quá hạn");
  }
  server->answerHeld(FakeAnswer::json(Json::object()));
}

TEST_F(NetworkTest, EveryOperationShowsConnectionFailedWhenRefused) {
  // Points the API base at a loopback port with nothing listening, so every connection is refused.
  ApiConfig::changeApi(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
  for (const Operation& op : operations()) {
    SCOPED_TRACE(op.name);
    logs.clear();
    EXPECT_EQ(appErrorOf(op.call()), kConnectionFailed);
    if (!op.action) {
      EXPECT_TRUE(logs.isEmpty());
      continue;
    }
    ASSERT_EQ(logs.size(), 1);
    ASSERT_TRUE(logs[0].errorMessage.has_value());
    // The record keeps the system's error text, while the user sees only the fixed
    // connection-failed text.
    EXPECT_TRUE(logs[0].errorMessage->contains("Connection refused"));
    EXPECT_FALSE(logs[0].response.has_value());  // no answer arrived
  }
}

TEST_F(NetworkTest, AnswersOfTheWrongShapeFailWithTheFormatOrGenericText) {
  struct Case {
    const char* op;
    QByteArray body;
    QString expectedStart;
  };
  // Errors outside the format errors get this prefix followed by their cause, so the cases compare
  // only the start of the text.
  const QString unexpected = QStringLiteral("Có lỗi không mong muốn xảy ra. Vui lòng thử lại!\nSự cố: ");
  // A quantity of 1.5 where a whole number is expected fails as a format error, as do missing keys
  // and data of the wrong kind; a body that is no JSON at all, or empty, falls to the generic
  // text.
  const Case cases[] = {
      {"getData", R"({"message":"no data key"})", kFormatError},
      {"getData", R"([])", kFormatError},
      {"getData", R"({"data":[{"id":1,"line_items":[{"id":1,"item_id":1,"name":"a","quantity":1.5,"status":1}],)"
                  R"("created_at":"2024-12-06T08:05:00.000","table_order":{"id":1,"name":"B1"}}]})",
       kFormatError},
      {"getPrinterMain", R"({"data":{}})", kFormatError},
      {"getPrinterLocation", R"({"data":[{"id":1,"name":"Bếp"}]})", kFormatError},
      {"getCategory", R"({"data":[]})", kFormatError},
      {"getProductByCategory", R"({"data":{"data":[]}})", kFormatError},
      {"updateStatus", R"({"data":null})", kFormatError},
      {"updateStatus", R"({})", kFormatError},
      {"updateStatus", R"({"data":true})", kFormatError},
      {"login", R"({"manager":1})", kFormatError},
      {"cancel", "<html>Bad Gateway</html>", unexpected},
      {"getPrinterMain", "", unexpected},
  };
  const auto ops = operations();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + c.body.toStdString());
    // Finds the operation by name; the ASSERT catches a case naming an operation that is not in
    // the table.
    const auto op = std::find_if(ops.begin(), ops.end(), [&](const Operation& o) { return QString(o.name) == c.op; });
    ASSERT_NE(op, ops.end());
    server->setAnswer(op->method, op->path, FakeAnswer::raw(c.body, 200, QByteArray("application/json; charset=utf-8")));
    EXPECT_TRUE(appErrorOf(op->call()).startsWith(c.expectedStart));
  }
}

TEST_F(NetworkTest, EveryOperationShowsTheBrokenAnswerTextForAnAnswerOverTheSizeBound) {
  // What a user reads for an answer that breaks off.
  const QString broken = QStringLiteral(
      "Có lỗi liên quan đến hệ điều hành, vui lòng thoát phần mềm và vào lại!\nSự cố: Connection reset by peer "
      "(Connection closed)");
  for (const Operation& op : operations()) {
    SCOPED_TRACE(op.name);
    logs.clear();
    // Streams an answer one byte longer than kAnswerLimit; the client gives up with the
    // broken-connection text and keeps no response in its record.
    server->setAnswer(op.method, op.path, FakeAnswer::streamed(kAnswerLimit + 1, false));
    EXPECT_EQ(appErrorOf(op.call()), broken);
    if (!op.action) continue;
    ASSERT_EQ(logs.size(), 1);
    EXPECT_FALSE(logs[0].response.has_value()) << "no answer was taken";
  }
}

TEST_F(NetworkTest, GetDataAsksForTheStatusesAndTheStoredRestaurant) {
  server->setAnswer("GET", "/v1/order-time", FakeAnswer::json(orderTimeAnswer()));
  OrderTimeRepositoryImpl repo;

  // Called before any restaurant is stored, so restaurant_id goes out as null.
  const OrderTimeResponse before = run(repo.getData({1, 2, 3, 4, 5}));
  storeRestaurant(7);
  run(repo.getData({1, 2, 3, 6}));

  const auto requests = server->requestsTo("GET", "/v1/order-time");
  ASSERT_EQ(requests.size(), 2);
  // The status list is sent as a single bracketed text with brackets and spaces percent-encoded,
  // so [1, 2, 3, 4, 5] becomes %5B1,%202,%203,%204,%205%5D; the commas stay as they are.
  EXPECT_EQ(requests[0].rawQuery, "status=%5B1,%202,%203,%204,%205%5D&restaurant_id=null");
  EXPECT_EQ(requests[1].rawQuery, "status=%5B1,%202,%203,%206%5D&restaurant_id=7");

  EXPECT_EQ(before, OrderTimeResponse::fromJson(orderTimeAnswer()));
  ASSERT_EQ(before.orderTimes.size(), 1);
  EXPECT_EQ(before.orderTimes[0].items[0].name, "Phở bò");
  EXPECT_EQ(before.kitchenDoneData.size(), 1);
}

TEST_F(NetworkTest, GetDataFailureRecordNamesTheFullAddress) {
  storeRestaurant(7);
  server->setAnswer("GET", "/v1/order-time", FakeAnswer::raw("{}", 401, QByteArray("application/json")));
  OrderTimeRepositoryImpl repo;
  EXPECT_EQ(appErrorOf(repo.getData({1, 2, 3, 4, 5})), "Lỗi xác thực\nPhiên đăng nhập đã hết hạn!");
  ASSERT_EQ(logs.size(), 1);
  // Unlike the sent query, the recorded address shows the list with its brackets and spaces
  // unencoded.
  EXPECT_EQ(logs[0].api, server->baseUrl() + "/v1/order-time?status=[1, 2, 3, 4, 5]&restaurant_id=7");
}

TEST_F(NetworkTest, UpdateStatusSendsTheIdMapAndKitchensOnlyForTheReturn) {
  struct Case {
    const char* name;
    QList<LineItemModel> lines;
    qint64 status;
    std::optional<qint64> locationId;
    QString body;
    LineItemIdMap map;
  };
  const Case cases[] = {
      {"two plain lines", {line(11), line(12)}, 3, std::nullopt,
       R"({"line_item_ids":{"11":"[]","12":"[]"},"status":3,"location_id":null})",
       {{"11", "[]"}, {"12", "[]"}}},
      {"parts of one combo", {line(31, 200, 1, 0, 30), line(32, 201, 1, 0, 30)}, 2, 5,
       R"({"line_item_ids":{"30":"[31, 32]"},"status":2,"location_id":5})",
       {{"30", "[31, 32]"}}},
      {"groups in the order they first occur",
       {line(31, 200, 1, 0, 30), line(11), line(41, 300, 1, 0, 40), line(32, 201, 1, 0, 30), line(12)}, 4, std::nullopt,
       R"({"line_item_ids":{"30":"[31, 32]","11":"[]","12":"[]","40":"[41]"},"status":4,"location_id":null})",
       {{"30", "[31, 32]"}, {"11", "[]"}, {"12", "[]"}, {"40", "[41]"}}},
      {"return lists the remaining quantities", {line(11, 100, 3, 1), line(12, 101, 2, 2)}, 6, std::nullopt,
       R"({"line_item_ids":{"11":"[]","12":"[]"},"status":6,)"
       R"("kitchens":[{"menu_item_id":100,"quantity":2},{"menu_item_id":101,"quantity":0}],"location_id":null})",
       {{"11", "[]"}, {"12", "[]"}}},
      // A combo's entry replaces a plain line with the combo's id, in place, so that line is not returned.
      {"a combo id equal to a plain line's", {line(30, 100, 1), line(31, 200, 2, 0, 30), line(32, 201, 1, 1, 30)}, 6, 9,
       R"({"line_item_ids":{"30":"[31, 32]"},"status":6,)"
       R"("kitchens":[{"menu_item_id":200,"quantity":2},{"menu_item_id":201,"quantity":0}],"location_id":9})",
       {{"30", "[31, 32]"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->clearRequests();
    server->setAnswer("POST", "/v1/update-status-item", FakeAnswer::json(Json{{"data", "Cập nhật thành công"}}));
    LineItemRepositoryImpl repo;
    // The result carries the exact body that was sent, the id map, and the status paired with the
    // raw answer, so a caller can record all three.
    const UpdateStatusResult result = run(repo.updateStatus(c.lines, c.status, c.locationId));

    ASSERT_EQ(server->requests().size(), 1);
    EXPECT_EQ(server->requests()[0].bodyText(), c.body);
    EXPECT_EQ(result.requestBody, c.body);
    EXPECT_EQ(result.dataMap, c.map);
    EXPECT_EQ(result.responseBody, Json::array({200, "{\"data\":\"Cập nhật thành công\"}"}));
  }
}

TEST_F(NetworkTest, ConfirmCancelAndKitchenDoneCancelSendTheirBodies) {
  // An empty 200 body is enough for confirmCancel to succeed.
  server->setAnswer("POST", "/v1/confirm-cancel-line-item", FakeAnswer::raw({}, 200));
  server->setAnswer("POST", "/v1/cancel-kitchen-done",
                    FakeAnswer::json(Json{{"status", 200}, {"message", "ok"}, {"data", {1, 2}}}));
  LineItemRepositoryImpl lines;
  KitchenDoneRepositoryImpl kitchen;

  run(lines.confirmCancel(77, false));
  run(lines.confirmCancel(78, true));
  // The ids are sent in the given order, 6, 4, 5, not sorted.
  const CommonResponse cancelled = run(kitchen.cancel({6, 4, 5}));

  const auto confirms = server->requestsTo("POST", "/v1/confirm-cancel-line-item");
  ASSERT_EQ(confirms.size(), 2);
  EXPECT_EQ(confirms[0].bodyText(), R"({"cancel_line_item_id":77,"confirm":false})");
  EXPECT_EQ(confirms[1].bodyText(), R"({"cancel_line_item_id":78,"confirm":true})");
  ASSERT_EQ(server->requestsTo("POST", "/v1/cancel-kitchen-done").size(), 1);
  EXPECT_EQ(server->requestsTo("POST", "/v1/cancel-kitchen-done")[0].bodyText(), R"({"ids":[6,4,5]})");
  EXPECT_EQ(cancelled.status, 200);
  EXPECT_EQ(cancelled.data, Json({1, 2}));
}

TEST_F(NetworkTest, MenuQueriesCarryTheStoredOrderType) {
  server->setAnswer("GET", "/v1/make-waiter-restaurant-category",
                    FakeAnswer::json(Json::parse(R"({"data":{"status":200,"data":[
                      {"id":3,"title":"Món chính","children":[{"id":31,"title":"Gà"}]}]}})")));
  server->setAnswer("GET", "/v1/make-menu-search",
                    FakeAnswer::json(Json::parse(R"({"data":{"status":200,"data":[
                      {"id":9,"name":"Phở bò","unit":"bát","category_id":3,"out_of_stock":true}]}})")));
  ProductRepositoryImpl repo;

  // Both calls are made before any order type is stored, so their header carries 2.
  const QList<CategoryModel> categories = run(repo.getCategory());
  const QList<ProductModel> products = run(repo.getProductByCategory());
  LocalStorage::setTypeOrderWaiter(1);
  run(repo.getCategory());
  run(repo.getProductByCategory(QStringLiteral("a&b=c")));

  ASSERT_EQ(categories.size(), 1);
  EXPECT_EQ(categories[0].children.size(), 1);
  ASSERT_EQ(products.size(), 1);
  EXPECT_TRUE(products[0].outOfStock);

  const auto categoryRequests = server->requestsTo("GET", "/v1/make-waiter-restaurant-category");
  const auto productRequests = server->requestsTo("GET", "/v1/make-menu-search");
  ASSERT_EQ(categoryRequests.size(), 2);
  ASSERT_EQ(productRequests.size(), 2);
  EXPECT_EQ(categoryRequests[0].header("x-status-order"), "2");  // nothing stored
  EXPECT_EQ(productRequests[0].header("x-status-order"), "2");
  // Even with no category given, the parameter is sent, with an empty value.
  EXPECT_EQ(productRequests[0].rawQuery, "category=");
  EXPECT_EQ(categoryRequests[1].header("x-status-order"), "1");
  EXPECT_EQ(productRequests[1].header("x-status-order"), "1");
  // A category text cannot add parameters of its own.
  EXPECT_EQ(productRequests[1].queryValue("category"), "a&b=c");
  EXPECT_FALSE(productRequests[1].queryValue("b").has_value());
  EXPECT_EQ(productRequests[1].header("Accept"), "application/json");
}

TEST_F(NetworkTest, UpdateProductStatusNeedsDataTrue) {
  struct Case {
    QByteArray body;
    bool succeeds;
  };
  // Only a JSON true under data succeeds; the string "true", the number 1, null, false or a
  // missing key all fail with the same text, and extra keys beside data do not matter.
  const Case cases[] = {
      {R"({"data":true})", true},          {R"({"data":true,"message":"x"})", true},
      {R"({"data":false})", false},        {R"({})", false},
      {R"({"data":"true"})", false},       {R"({"data":1})", false},
      {R"({"data":null})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.toStdString());
    server->clearRequests();
    logs.clear();
    server->setAnswer("POST", "/v1/update-out-of-stock", FakeAnswer::raw(c.body, 200, QByteArray("application/json")));
    ProductRepositoryImpl repo;
    if (c.succeeds) {
      EXPECT_NO_THROW(run(repo.updateProductStatus({product(3), product(9)}, false)));
      EXPECT_TRUE(logs.isEmpty());
    } else {
      EXPECT_EQ(appErrorOf(repo.updateProductStatus({product(3), product(9)}, false)), kProductStatusFailed);
      ASSERT_EQ(logs.size(), 1);
      EXPECT_EQ(logs[0].errorMessage, kProductStatusFailed);
    }
    ASSERT_EQ(server->requests().size(), 1);
    // The body is the same whether the call succeeds or not: the product ids in their given order,
    // then the status flag.
    EXPECT_EQ(server->requests()[0].bodyText(), R"({"product_ids":[3,9],"status":false})");
  }
}

TEST_F(NetworkTest, LoginSendsThePasswordButNoRecordHoldsItOrTheToken) {
  server->setAnswer("POST", "/v1/login", FakeAnswer::json(loginAnswer()));
  UserRepositoryImpl repo;
  const LoginResponse answer = run(repo.login("bep1", "s3cret", 9));

  ASSERT_EQ(server->requests().size(), 1);
  const FakeRequest sent = server->requests()[0];
  EXPECT_EQ(sent.bodyText(), R"({"email":"bep1","password":"s3cret","role":9})");
  EXPECT_EQ(sent.header("Authorization")->trimmed(), "Bearer");  // no token stored yet
  EXPECT_EQ(answer, LoginResponse::fromJson(loginAnswer()));
  EXPECT_EQ(answer.token, "T0K3N");

  ASSERT_EQ(logs.size(), 1);
  const ErrorLogModel& log = logs[0];
  EXPECT_EQ(log.action, "Login Success");
  EXPECT_EQ(log.errorMessage, "Đăng nhập mới");
  EXPECT_EQ(log.waiter, answer.data);
  EXPECT_EQ(log.waiterId, 12);
  EXPECT_EQ(log.api, server->baseUrl() + "/v1/login");
  EXPECT_EQ(log.modelInterface, Json(UserRepository::modelInterface().toStdString()));
  ASSERT_TRUE(log.request.has_value());
  // The recorded request is JSON text; parsing it shows the password masked with asterisks while
  // the email and role stay.
  EXPECT_EQ(rec::parseJson(log.request->get<std::string>()),
            Json::parse(R"({"email":"bep1","password":"******","role":9})"));
  ASSERT_TRUE(log.response.has_value());
  EXPECT_EQ((*log.response)[0], 200);
  // Unlike the failure records checked above, this success record carries no createAt.
  EXPECT_FALSE(log.createAt.has_value());
  // Dumping the whole record shows that neither secret hides in any field, while the rest of the
  // answer stays.
  const std::string dumped = log.toJson().dump();
  EXPECT_EQ(dumped.find("s3cret"), std::string::npos);
  EXPECT_EQ(dumped.find("T0K3N"), std::string::npos);
  EXPECT_NE(dumped.find("Quán Ngon"), std::string::npos);  // the rest of the answer is kept
}

TEST_F(NetworkTest, LoginWithoutAUserStillSucceeds) {
  server->setAnswer("POST", "/v1/login", FakeAnswer::json(Json{{"status", 200}, {"token", "T"}}));
  UserRepositoryImpl repo;
  const LoginResponse answer = run(repo.login("bep1", "pw", 8));
  EXPECT_FALSE(answer.data.has_value());
  // The answer has no redis_port, so the parsed response falls back to 80.
  EXPECT_EQ(answer.redisPort, 80);
  ASSERT_EQ(logs.size(), 1);
  EXPECT_EQ(logs[0].action, "Login Success");
  EXPECT_FALSE(logs[0].waiter.has_value());
}

TEST_F(NetworkTest, AFailedLoginRecordHoldsNoPassword) {
  server->setAnswer("POST", "/v1/login", FakeAnswer::raw(R"({"message":"sai mật khẩu"})", 401, QByteArray("application/json")));
  UserRepositoryImpl repo;
  EXPECT_EQ(appErrorOf(repo.login("bep1", "s3cret", 8)), "Lỗi xác thực");
  ASSERT_EQ(logs.size(), 1);
  EXPECT_EQ(logs[0].action, "Login");
  EXPECT_EQ(logs[0].toJson().dump().find("s3cret"), std::string::npos);
  // The server still received the real password; only the record leaves it out.
  EXPECT_EQ(server->requests()[0].json()["password"], "s3cret");
}

TEST_F(NetworkTest, RepositoriesReadTheTokenAndAddressesAtEachCall) {
  // A second fake server, so a change of address shows up as a request reaching a different
  // server.
  FakePosServer other;
  other.setAnswer("GET", "/v1/printer-main", FakeAnswer::json(Json{{"data", Json::array()}}));
  server->setAnswer("GET", "/v1/printer-main", FakeAnswer::json(Json{{"data", Json::array()}}));
  PrinterRepositoryImpl repo;

  LocalStorage::setToken("first");
  run(repo.getPrinterMain());
  // The repository built before the switch follows it, because the base address and the token are
  // read at each call.
  ApiConfig::changeApi(other.baseUrl());
  LocalStorage::setToken("second");
  run(repo.getPrinterMain());

  ASSERT_EQ(server->requests().size(), 1);
  ASSERT_EQ(other.requests().size(), 1);
  EXPECT_EQ(server->requests()[0].header("Authorization"), "Bearer first");
  EXPECT_EQ(other.requests()[0].header("Authorization"), "Bearer second");
}
