// Every way JSON text reaches the program from outside, given a value nested one level past the
// readers' limit and one nested 100,000 deep: each takes it as it takes its ordinary malformed
// form (a cut-off answer, a message that is not JSON), the program goes on, and the next good
// input does its work. Each input holds the value where a reader without the limit would take
// it and do something else (a type error instead of a format error, a reload, a file read, a
// part kept), so every row sees the limit at work, not only the absence of a crash.

#include "home_fixture.h"

#include "cores/network/app_exception.h"
#include "cores/network/repositories/order_time_repository.h"
#include "cores/network/repositories/printer_repository.h"
#include "cores/network/repositories/product_repository.h"
#include "cores/network/repositories/user_repository.h"
#include "support/deep_json.h"
#include "utils/app_printer/html_to_image.h"
#include "utils/order_time_util.h"
#include "utils/product_helper.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <limits>

using namespace qzx;

namespace {

const QByteArray kItemChannel = QByteArrayLiteral("item-channel");

// What is left of a reader's error once the parser's own words (where it stopped) are cut.
QString errorKind(const QString& text) {
  const qsizetype at = text.indexOf(QLatin1String("FormatException"));
  return at < 0 ? text : text.left(at + 15);
}

std::string cutOff(const Json& good) {
  const std::string text = good.dump();
  return text.substr(0, text.size() / 2);
}

class OutsideInputTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    redis.start();
    storeLogin(redis.port());
  }
  void TearDown() override {
    LocalStorage::setProblemListener(nullptr);
    HtmlToImage::instance().shutdown();
    HtmlToImage::instance().setBrowserProgram(std::nullopt);
    HomeTest::TearDown();
  }

  // The error an operation ends with, as the screens show it.
  template <class T>
  QString failureOf(QCoro::Task<T> task) {
    try {
      run(std::move(task));
    } catch (const AppException& e) {
      return errorKind(e.messageError());
    }
    return QStringLiteral("no error");
  }

  // The store started again from a settings file of these bytes, or of these values.
  QString restartWithFile(const std::string& bytes) {
    QFile file(QDir(settingsFolder()).filePath(QStringLiteral("settings.json")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::fromStdString(bytes));
    file.close();
    return restart();
  }
  QString restartWith(const Json& values) { return restartWithFile(values.dump()); }
  // The store opened again; the problems it told of.
  QString restart() {
    QStringList problems;
    LocalStorage::setProblemListener([&](const StorageProblem& p) { problems << QString::number(int(p.kind)); });
    LocalStorage::initialize(settingsFolder());
    LocalStorage::setProblemListener(nullptr);
    return problems.isEmpty() ? QStringLiteral("read") : QStringLiteral("unreadable, kind ") + problems.join(',');
  }
  // What the other cases need of the store: the server, its token, the login naming Redis.
  void restoreStore() {
    LocalStorage::setApiUrl(server->baseUrl());
    LocalStorage::setToken(QStringLiteral("token-home"));
    storeLogin(redis.port());
  }

  // The error of reading a stored value, "read" when it could be read.
  template <class Read>
  static QString readError(Read read) {
    try {
      read();
    } catch (const std::exception& e) {
      return errorKind(QString::fromUtf8(e.what()));
    }
    return QStringLiteral("read");
  }

  // A browser that sends `message` first (its "@id@" made the id of the first command), then
  // answers that command and refuses the rest; it writes down each command's method. Whether a
  // bill was drawn, and the methods the program sent while drawing it.
  QString browserGets(const std::string& message) {
    const QString folder = settingsFolder();
    const QString messageFile = folder + QStringLiteral("/browser-message.json");
    const QString log = folder + QStringLiteral("/browser-commands.txt");
    const QString script = folder + QStringLiteral("/browser.sh");
    QFile::remove(log);
    QFile m(messageFile);
    EXPECT_TRUE(m.open(QIODevice::WriteOnly | QIODevice::Truncate));
    m.write(QByteArray::fromStdString(message));
    m.close();
    QFile s(script);
    EXPECT_TRUE(s.open(QIODevice::WriteOnly | QIODevice::Truncate));
    s.write(
        QStringLiteral("#!/bin/bash\n"
                       "first=1\n"
                       "while IFS= read -r -d '' command <&3; do\n"
                       "  [[ $command =~ \\\"id\\\":([0-9]+) ]] && id=${BASH_REMATCH[1]}\n"
                       "  [[ $command =~ \\\"method\\\":\\\"([^\\\"]+)\\\" ]] && echo \"${BASH_REMATCH[1]}\" >> '%1'\n"
                       "  if [[ $first ]]; then\n"
                       "    first=\n"
                       "    sed \"s/@id@/$id/\" '%2' >&4; printf '\\0' >&4\n"
                       "    printf '{\"id\":%s,\"result\":{\"product\":\"Headless/1\"}}\\0' \"$id\" >&4\n"
                       "  else\n"
                       "    printf '{\"id\":%s,\"error\":{\"code\":-32000,\"message\":\"no\"}}\\0' \"$id\" >&4\n"
                       "  fi\n"
                       "done\n")
            .arg(log, messageFile)
            .toUtf8());
    s.close();
    s.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    HtmlToImage& renderer = HtmlToImage::instance();
    renderer.shutdown();
    renderer.setBrowserProgram(script);
    const QByteArray picture = run(renderer.render(QStringLiteral("<html><body>Bàn 5</body></html>")));
    renderer.shutdown();
    QFile commands(log);
    EXPECT_TRUE(commands.open(QIODevice::ReadOnly));
    const QString methods =
        QString::fromUtf8(commands.readAll()).trimmed().replace(QLatin1Char('\n'), QLatin1Char(' '));
    return (picture.isEmpty() ? QStringLiteral("no picture; ") : QStringLiteral("a picture; ")) + methods;
  }

  RedisFixture redis;
};

TEST_F(OutsideInputTest, AValueNestedTooDeepIsTakenAsMalformedAndTheNextGoodInputWorks) {
  // The input with `value` in place of its member at `at`.
  const auto replaced = [](const Json& good, const char* at) {
    return [good, at](const std::string& value) { return deep_json::replacing(good, Json::json_pointer(at), value); };
  };
  const auto serve = [this](const char* method, const char* path, const std::string& body) {
    server->setAnswer(
        QString::fromLatin1(method), QString::fromLatin1(path),
        FakeAnswer::raw(QByteArray::fromStdString(body), 200, QByteArrayLiteral("application/json; charset=utf-8")));
  };

  const Json orders = DemoData::orderTimeAnswer(clock);
  const Json login = DemoData::loginAnswer(DemoData::LoginSetup{.redisPort = redis.port()});
  const Json printers = DemoData::printerMainAnswer();
  const Json menu = DemoData::productAnswer();
  const Json firstLine = LineItemModel::fromJson(orders["data"][0]["line_items"][0]).toJson();
  const Json settings = AppSettings{}.toJson();

  auto orderCalls = std::make_shared<CountingOrderTimeRepository>();
  openShell(orderCalls);
  ASSERT_TRUE(waitForChannel(kConnected));
  // Messages arrive in order, and the plain notice after the message reloads the overview once
  // more. A reload the message asked for may still be on its way when the notice comes, and the
  // notice's then follows it: the count is read once a window after the first has passed. The
  // message is expected to reload the overview `reloads` times.
  const auto reloadsAfter = [&](const std::string& message, int reloads) {
    orderCalls->overviewLoads = 0;
    EXPECT_EQ(redis.publish(kItemChannel, QByteArray::fromStdString(message)), 1);
    EXPECT_EQ(redis.publish(kItemChannel, notice("new_order")), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return orderCalls->overviewLoads >= reloads + 1; }, 10000));
    QTest::qWait(500);
    return QStringLiteral("reloads %1 times").arg(orderCalls->overviewLoads - 1);
  };
  const auto ignored = [&](const std::string& message) { return reloadsAfter(message, 0); };
  // A settings value given as the text: how the store opened on it, and how the value then read.
  const auto storedAs = [&](const char* key, std::function<void()> read) {
    return [&, key, read](const std::string& text) {
      const QString opened = restartWith(Json{{key, text}});  // before the read: `+` orders neither side
      return opened + QStringLiteral("; ") + readError(read);
    };
  };
  QString lastBrowser;

  struct Input {
    const char* what;
    std::function<std::string(const std::string&)> holding;  // the input holding a deep value
    std::string malformed;                            // the control: the input cut off, or no JSON
    std::function<QString(const std::string&)> take;  // what the program makes of it
    std::function<void()> next;                       // a good input afterwards does its work
  };
  const Input inputs[] = {
      {"the order answer (a line's notes)", replaced(orders, "/data/0/line_items/0/notes"), cutOff(orders),
       [&](const std::string& body) {
         serve("GET", "/v1/order-time", body);
         return failureOf(OrderTimeRepositoryImpl().getData(QList<qint64>{1, 2, 3, 4, 5}));
       },
       [&] {
         serve("GET", "/v1/order-time", orders.dump());
         const OrderTimeResponse read = run(OrderTimeRepositoryImpl().getData(QList<qint64>{1, 2, 3, 4, 5}));
         ASSERT_FALSE(read.orderTimes.isEmpty());
         EXPECT_EQ(read.orderTimes[0].items[0].name,
                   QString::fromStdString(orders["data"][0]["line_items"][0]["name"]));
       }},
      {"the login answer", replaced(login, "/restaurant/name"), cutOff(login),
       [&](const std::string& body) {
         serve("POST", "/v1/login", body);
         return failureOf(
             UserRepositoryImpl().login(QStringLiteral("bep@senvang.vn"), QStringLiteral("mat-khau-bep"), 8));
       },
       [&] {
         serve("POST", "/v1/login", login.dump());
         const LoginResponse read =
             run(UserRepositoryImpl().login(QStringLiteral("bep@senvang.vn"), QStringLiteral("mat-khau-bep"), 8));
         ASSERT_TRUE(read.restaurant);
         EXPECT_EQ(read.restaurant->id, DemoData::kRestaurantId);
       }},
      {"a printer answer", replaced(printers, "/data/0/name"), cutOff(printers),
       [&](const std::string& body) {
         serve("GET", "/v1/printer-main", body);
         return failureOf(PrinterRepositoryImpl().getPrinterMain());
       },
       [&] {
         serve("GET", "/v1/printer-main", printers.dump());
         EXPECT_EQ(run(PrinterRepositoryImpl().getPrinterMain()).printers.size(), DemoData::kMainPrinterCount);
       }},
      {"the menu answer (a product's open description)", replaced(menu, "/data/data/0/description"), cutOff(menu),
       [&](const std::string& body) {
         serve("GET", "/v1/make-menu-search", body);
         return failureOf(ProductRepositoryImpl().getProductByCategory());
       },
       [&] {
         serve("GET", "/v1/make-menu-search", menu.dump());
         EXPECT_EQ(run(ProductRepositoryImpl().getProductByCategory()).size(), qsizetype(DemoData::menu().size()));
       }},
      {"a channel message's data", replaced(Json{{"data", {{"data", "cancel"}}}}, "/data/data"),
       "{\"data\":{\"data\":\"cancel\"", ignored,
       [&] { EXPECT_EQ(reloadsAfter(notice("cancel").toStdString(), 1), "reloads 1 times"); }},
      {"a channel message (a value beside its data)",
       replaced(Json{{"data", {{"data", "finish"}}}, {"sent_by", "pos"}}, "/sent_by"), "cancel finish {", ignored,
       [&] { EXPECT_EQ(reloadsAfter(notice("finish").toStdString(), 1), "reloads 1 times"); }},
      {"the settings file", replaced(Json{{"qzx.api_url_config", "http://10.0.0.5"}}, "/qzx.api_url_config"),
       R"({"qzx.api_url_config": "http://10.0)", [&](const std::string& file) { return restartWithFile(file); },
       [&] {
         restoreStore();
         EXPECT_EQ(restart(), "read");
         EXPECT_EQ(LocalStorage::getApiUrl(), server->baseUrl());
       }},
      {"the stored login", replaced(login, "/data/name"), cutOff(login),
       storedAs("qzx.data_login", [] { LocalStorage::getDataLogin(); }),
       [&] {
         restoreStore();
         ASSERT_TRUE(LocalStorage::getDataLogin());
         EXPECT_EQ(LocalStorage::getPortRedis(), redis.port());
       }},
      {"the stored settings", replaced(settings, "/background_color"), cutOff(settings),
       storedAs("qzx.settings", [] { LocalStorage::getAppSettings(); }),
       [&] {
         AppSettings changed;
         changed.boxSizeView = 360;
         LocalStorage::setAppSettings(changed);
         EXPECT_EQ(LocalStorage::getAppSettings(), changed);
         restoreStore();
       }},
      {"the print-error list (a line's notes)", replaced(Json::array({firstLine}), "/0/notes"), "[" + cutOff(firstLine),
       storedAs("qzx.items_print_error", [] { LocalStorage::getItemsPrintError(); }),
       [&] {
         restartWith(Json{{"qzx.items_print_error", "[" + firstLine.dump() + "]"}});
         restoreStore();
         EXPECT_EQ(LocalStorage::getItemsPrintError(), QList<LineItemModel>{LineItemModel::fromJson(firstLine)});
       }},
      // A request the page makes, with a value nested too deep beside it, sent before the answer
      // to the browser's first command: taken, the program would refuse the request to the browser.
      {"a browser message",
       [](const std::string& value) {
         return R"({"method":"Fetch.requestPaused","params":{"requestId":"r1"},"data":)" + value + "}";
       },
       R"({"method": "Fetch.requestPaused", "params": {"requestId": "r)",
       [&](const std::string& message) { return lastBrowser = browserGets(message); },
       // The answer after the message was taken: the program went on to open a page.
       [&] {
         EXPECT_TRUE(lastBrowser.contains(QLatin1String("Browser.getVersion Target.createTarget")))
             << lastBrowser.toStdString();
       }},
      // A part's id is kept whatever its form.
      {"a product's combo contents", [](const std::string& value) { return "[{\"id\":" + value + ",\"name\":\"Nem\"}]"; },
       "[{\"id\":1,\"name\":",
       [](const std::string& text) {
         ProductModel combo;
         combo.description = text;
         const auto parts = ProductHelper::getComboDescription(combo);
         return parts ? QStringLiteral("%1 parts").arg(parts->size()) : QStringLiteral("none");
       },
       [] {
         ProductModel combo;
         combo.description = R"([{"id": 101, "name": "Phở bò tái", "quantity": 2}])";
         const auto parts = ProductHelper::getComboDescription(combo);
         ASSERT_TRUE(parts);
         ASSERT_EQ(parts->size(), 1);
         EXPECT_EQ(parts->at(0).quantity, 2);
       }},
  };
  const std::pair<const char*, std::string> values[] = {
      {"one level past the limit", deep_json::arrays(rec::kJsonDepthLimit + 1)},
      {"100,000 deep", deep_json::arrays(100000)},
  };
  for (const auto& [how, value] : values) {
    for (const Input& input : inputs) {
      SCOPED_TRACE(std::string(input.what) + ", " + how);
      const std::string text = input.holding(value);
      ASSERT_GT(deep_json::depthOf(text), rec::kJsonDepthLimit);
      const std::string control = input.take(input.malformed).toStdString();
      EXPECT_EQ(input.take(text).toStdString(), control);
      EXPECT_FALSE(control.empty());
      input.next();
    }
  }
}

}  // namespace

namespace {

// Numbers from the server at the ends of their range, through the repository, the reshaping and
// every view: a date past what the program's time holds is as unreadable as a malformed one (not
// a date of another year), and quantities that add up past the largest count stop there.
TEST_F(OutsideInputTest, NumbersAtTheEndsOfTheirRangeAreReadWithoutOverflow) {
  constexpr qint64 kMost = std::numeric_limits<qint64>::max();
  constexpr qint64 kLeast = std::numeric_limits<qint64>::min();
  const Json orders = DemoData::orderTimeAnswer(clock);
  const auto loadOf = [this](const Json& answer) {
    server->setAnswer("GET", "/v1/order-time", FakeAnswer::json(answer));
    return failureOf(OrderTimeRepositoryImpl().getData(QList<qint64>{1, 2, 3, 4, 5}));
  };

  Json malformedDate = orders;
  malformedDate["data"][0]["created_at"] = "2024-13-45 99:00:00";
  const QString unreadable = loadOf(malformedDate);
  ASSERT_NE(unreadable, "no error");
  for (const char* date : {"+999999-01-01T00:00:00Z", "-999999-12-31 23:59:59", "+300000-06-01T12:00:00+07:00",
                           "+148108-07-06T14:00:27.387905Z"}) {
    SCOPED_TRACE(date);
    Json answer = orders;
    answer["data"][0]["created_at"] = date;
    EXPECT_EQ(loadOf(answer).toStdString(), unreadable.toStdString());
  }

  // Two dishes of their own, cooking: one ordered twice at the largest count (once with a
  // portion "cancelled" the other way), one at the least count with a portion cancelled.
  Json answer = orders;
  Json& lines = answer["data"][0]["line_items"];
  Json dish = lines[0];
  dish["status"] = 3;
  dish["combo_items"] = Json::array();
  dish["cancel"] = false;
  struct Line {
    qint64 itemId, quantity, cancelled;
  };
  const Line added[] = {{880001, kMost, 0}, {880001, kMost, -1}, {880002, kLeast, 1}};
  qint64 id = 990001;
  for (const Line& line : added) {
    dish["id"] = id++;
    dish["item_id"] = line.itemId;
    dish["quantity"] = line.quantity;
    dish["quantity_cancel"] = line.cancelled;
    lines.push_back(dish);
  }
  server->setAnswer("GET", "/v1/order-time", FakeAnswer::json(answer));
  const OrderTimeResponse shaped =
      OrderTimeUtil::compressDataAPI(run(OrderTimeRepositoryImpl().getData(QList<qint64>{1, 2, 3, 4, 5})));
  QHash<qint64, qint64> joined;
  for (const DataByDishKey key : {DataByDishKey::dashboard, DataByDishKey::cookingStart, DataByDishKey::cookingFinish,
                                  DataByDishKey::finish}) {
    const auto [sources, merged] = OrderTimeUtil::getDataViewByDish(key, shaped.orderTimes);
    if (key == DataByDishKey::finish)
      for (const LineItemModel& line : merged) joined.insert(line.itemId, line.quantityJoin.value_or(0));
  }
  EXPECT_EQ(joined.value(880001), kMost);
  EXPECT_EQ(joined.value(880002), kLeast);
  EXPECT_FALSE(OrderTimeUtil::getDataViewByTable(shaped.orderTimes).isEmpty());
  OrderTimeUtil::getRequestCancelByTable(shaped.orderTimes);
}

}  // namespace

namespace {

// A server that cuts an emoji in half sends the escape of a lone surrogate in a dish name: the
// overview shows that dish with U+FFFD in its place, and every other dish as the whole answer
// would have it.
TEST_F(OutsideInputTest, ADishNameCutInAnEmojiShowsTheReplacementCharacterAndEveryOtherDishLoads) {
  const Json orders = DemoData::orderTimeAnswer(clock);
  const Json::json_pointer name("/data/1/line_items/0/name");
  const auto overviewOf = [this](const std::string& body) {
    server->setAnswer(
        "GET", "/v1/order-time",
        FakeAnswer::raw(QByteArray::fromStdString(body), 200, QByteArrayLiteral("application/json; charset=utf-8")));
    ProviderContainer source;
    QObject page;
    std::optional<AsyncValue<OrderTimeResponse>> shown;
    source.watch(orderTimeForDashboardAndFinishProvider, &page,
                 [&](const AsyncValue<OrderTimeResponse>& value) { shown = value; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown && !shown->isLoading(); }, 10000));
    return *shown;
  };

  const auto cut = overviewOf(deep_json::replacing(orders, name, R"("G\ud83c cuốn")"));
  ASSERT_FALSE(cut.hasError()) << cut.errorText().toStdString();
  Json replaced = orders;
  replaced[name] = "G\uFFFD cuốn";
  const auto whole = overviewOf(replaced.dump());
  ASSERT_FALSE(whole.hasError()) << whole.errorText().toStdString();
  EXPECT_EQ(cut.value(), whole.value());

  // The dish shows as cut, and every dish of the answer is there.
  QSet<QString> shownNames;
  for (const auto& call : cut.value().orderTimes)
    for (const auto& line : call.items) shownNames << line.name;
  EXPECT_TRUE(shownNames.contains(QStringLiteral("G\uFFFD cuốn")));
  for (const auto& call : replaced["data"])
    for (const auto& line : call["line_items"])
      EXPECT_TRUE(shownNames.contains(QString::fromStdString(line["name"].get<std::string>())))
          << line["name"].get<std::string>();
}

}  // namespace
