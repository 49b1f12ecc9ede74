// The application's data sources over a fresh settings store: the login decision and the
// endpoints, the settings-derived values, the device texts, the order data sets (scripted
// repository and the fake POS server), printer locations, the window query and the inert sources.

#include "configs/api_config.h"
#include "cores/network/app_exception.h"
#include "features/providers/app_providers.h"
#include "cores/storage/local_storage.h"
#include "engine/channels.h"
#include "gate.h"
#include "plugins/channels.h"
#include "support/demo_data.h"
#include "support/fake_pos_server.h"
#include "utils/order_time_util.h"

#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace qzx;

namespace {

// A fixed instant, so every call to demoAnswer builds the same demo answer and two separately
// built answers compare equal.
const DateTime kNow = DateTime::fromUtc(2024, 5, 17, 11, 30);

// Each test gets its own temporary directory as the settings store, and a global API address that
// no test stores, so a test can tell whether the code under test applied the stored address.
class DataSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The store starts empty in the fresh directory, so nothing from an earlier test is read.
    LocalStorage::initialize(dir_.path());
    // If a test seeing the configured address got it from this reset and not from the stored
    // value, its check would fail; a leftover address from an earlier test could otherwise pass
    // it.
    ApiConfig::changeApi(QStringLiteral("http://stale.invalid"));
  }

 public:
  // Replaces the store's file with these values (keys as the store writes them) and reopens it,
  // for values no writer of the application produces.
  void writeRawStore(const Json& values) {
    QFile file(LocalStorage::filePath());
    // Truncate drops everything the store wrote before, so only the keys in values exist after the
    // reopen.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const std::string text = values.dump();
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.close();
    // The store is initialized again on the same directory so it reads the file just written.
    LocalStorage::initialize(dir_.path());
  }

  // Saves login data parsed from a demo login answer, so a case sets only the setup fields it
  // needs and leaves the rest at the setup's defaults.
  static void storeLogin(const DemoData::LoginSetup& setup) {
    LocalStorage::setDataLogin(LoginResponse::fromJson(DemoData::loginAnswer(setup)));
  }

 private:
  // The directory and the store file in it are removed when the fixture is destroyed.
  QTemporaryDir dir_;
};

// A scripted repository: it records the status list of every call in calls and answers each call
// with the front entry of answers.
class FakeOrderTimeRepository : public OrderTimeRepository {
 public:
  // Each call takes the next answer: a response, or the text of the AppException it fails with.
  struct Answer {
    OrderTimeResponse response;
    // When set, the call fails with this text and response is ignored.
    std::optional<QString> appError;
  };
  std::deque<Answer> answers;
  QList<QList<qint64>> calls;

  QCoro::Task<OrderTimeResponse> getData(QList<qint64> status) override {
    // The call is recorded before the empty check, so a call with no answer left still shows up in
    // calls.
    calls.append(status);
    // An extra, unscripted load becomes a failed task instead of a default response that a test
    // might accept by mistake.
    if (answers.empty()) throw std::logic_error("no scripted answer left");
    // The answer is copied before pop_front, which would otherwise destroy the entry being read.
    const Answer answer = answers.front();
    answers.pop_front();
    // The throw happens inside the coroutine, so the data source sees a failed task carrying this
    // text.
    if (answer.appError) throw AppException::withText(*answer.appError);
    co_return answer.response;
  }
};

// getPrinterMain always yields an empty response; getPrinterLocation counts each call, then fails
// with failWith if it is set and otherwise yields locations.
class FakePrinterRepository : public PrinterRepository {
 public:
  int locationCalls = 0;
  std::optional<QString> failWith;
  QList<PrinterLocationModel> locations;

  QCoro::Task<PrinterMainResponse> getPrinterMain() override { co_return PrinterMainResponse{}; }
  QCoro::Task<QList<PrinterLocationModel>> getPrinterLocation() override {
    // Failed calls are counted too; the printer test expects 2 calls after one success and one
    // failure.
    ++locationCalls;
    if (failWith) throw AppException::withText(*failWith);
    co_return locations;
  }
};

// Answers with fixed values instead of asking the system; nullopt stands for an unknown address or
// name.
class FakeNetworkInfo : public NetworkInfo {
 public:
  std::optional<QString> address;
  std::optional<QString> name;
  QCoro::Task<std::optional<QString>> wifiAddress() override { co_return address; }
  QCoro::Task<std::optional<QString>> wifiName() override { co_return name; }
};

OrderTimeResponse demoAnswer() { return OrderTimeResponse::fromJson(DemoData::orderTimeAnswer(kNow)); }

// Turns a recorded sequence into states under one refresh mode, so a whole notification sequence
// is checked in a single assertion; under ShowLoading a refreshing value counts as Loading.
template <class T>
std::vector<AsyncState> statesOf(const std::vector<AsyncValue<T>>& values, OnRefresh mode) {
  std::vector<AsyncState> states;
  for (const auto& v : values) states.push_back(v.state(mode));
  return states;
}

// ---- Login decision and configuration gate ------------------------------------------------

TEST_F(DataSourceTest, TheLoginDecisionAppliesTheStoredAddressWhateverTheToken) {
  struct Case {
    const char* name;
    QString token;
    QString address;
    bool loggedIn;
  };
  // The decision is true only when a token is stored, but the address is applied in all four
  // cases; with no address the endpoints become bare paths such as "/v1/order-time".
  const std::vector<Case> cases = {
      {"no token, address stored", "", "http://192.168.1.20:8000/api", false},
      {"token and address", "tok-123", "http://192.168.1.20:8000/api", true},
      {"token, no address", "tok-123", "", true},
      {"nothing stored", "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both keys are written in every case, so a case never inherits the previous case's token or
    // address.
    LocalStorage::setToken(c.token);
    LocalStorage::setApiUrl(c.address);
    // Without this reset, the address applied by the previous case could satisfy this case's
    // checks.
    ApiConfig::changeApi(QStringLiteral("http://stale.invalid"));
    // A new container per case, so the kept login decision is computed again from the store.
    ProviderContainer container;
    const auto decision = container.read(checkLoginProvider);
    EXPECT_EQ(decision.value(), c.loggedIn);
    EXPECT_EQ(ApiConfig::baseUrl, c.address);
    EXPECT_EQ(ApiConfig::orderTime, c.address + "/v1/order-time");
    EXPECT_EQ(ApiConfig::login, c.address + "/v1/login");
  }
}

TEST_F(DataSourceTest, TheRootSeesLoadingOnEveryRefreshOfTheLoginDecisionAndTheAddressIsAppliedAgain) {
  LocalStorage::setApiUrl("http://10.0.0.5");
  LocalStorage::setToken("tok");
  ProviderContainer container;
  QObject root;
  std::vector<AsyncValue<bool>> seen;
  // A watch reports the current value at once, so one entry is recorded before any refresh.
  container.watch(checkLoginProvider, &root, [&](const AsyncValue<bool>& v) { seen.push_back(v); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].value());

  // Logout, with a new address saved meanwhile by the configuration screen.
  LocalStorage::setToken("");
  // This address is saved after the first evaluation, so only the refresh can apply it.
  LocalStorage::setApiUrl("http://10.0.0.9");
  container.refresh(checkLoginProvider);
  // The refresh produces a loading value between the two data values; under ShowLoading it reads
  // as Loading even though a previous value exists.
  EXPECT_EQ(statesOf(seen, OnRefresh::ShowLoading),
            (std::vector<AsyncState>{AsyncState::Data, AsyncState::Loading, AsyncState::Data}));
  EXPECT_FALSE(seen.back().value());
  // The printer endpoint is built from the newly saved address, which shows the refresh applied it
  // again.
  EXPECT_EQ(ApiConfig::printerMain, "http://10.0.0.9/v1/printer-main");
}

TEST_F(DataSourceTest, TheConfigurationCheckIsKeptUntilTheGateRefreshesIt) {
  ProviderContainer container;
  // Nothing is stored in the fresh store, so the first evaluation is false and is then kept.
  EXPECT_FALSE(container.read(checkConfigApiProvider).value());
  LocalStorage::setApiUrl("http://10.0.0.5");
  EXPECT_FALSE(container.read(checkConfigApiProvider).value()) << "a kept source does not follow the store";
  container.refresh(checkConfigApiProvider);
  EXPECT_TRUE(container.read(checkConfigApiProvider).value());
}

// ---- Settings-derived values --------------------------------------------------------------

TEST_F(DataSourceTest, TheOrderTypeLabelFollowsTheStoredType) {
  struct Case {
    std::optional<qint64> stored;
    QString label;
  };
  // Only a stored 1 gives the online label; 0, 2, 3 and nothing stored all give the restaurant
  // label.
  for (const auto& c : {Case{std::nullopt, "Tại nhà hàng"}, Case{1, "Bán Online"}, Case{2, "Tại nhà hàng"},
                        Case{0, "Tại nhà hàng"}, Case{3, "Tại nhà hàng"}}) {
    SCOPED_TRACE(c.stored ? QString::number(*c.stored).toStdString() : std::string("nothing stored"));
    // The case with nothing stored replaces the store with an empty object, so no type key exists.
    if (c.stored)
      LocalStorage::setTypeOrderWaiter(*c.stored);
    else
      writeRawStore(Json::object());
    // A new container per case, so no earlier label is cached.
    ProviderContainer container;
    EXPECT_EQ(container.read(typeOrderProvider), c.label);
  }
}

TEST_F(DataSourceTest, TheOrderTypeCardShowsTheNewLabelAfterTheInvalidation) {
  ProviderContainer container;
  QObject card;
  QStringList shown;
  container.watch(typeOrderProvider, &card, [&](const QString& label) { shown << label; });
  // Storing the type alone does not notify the card; the invalidation recomputes the label, which
  // is why exactly two labels are seen.
  LocalStorage::setTypeOrderWaiter(1);
  container.invalidate(typeOrderProvider);
  EXPECT_EQ(shown, (QStringList{"Tại nhà hàng", "Bán Online"}));
}

TEST_F(DataSourceTest, KitchenModeAndManagerFlagsAreReadAfreshAtEachUse) {
  struct Case {
    const char* name;
    // Takes the fixture because writeRawStore is a member function, while storeLogin is static.
    std::function<void(DataSourceTest&)> store;
    bool qzxStatus;
    bool manager;
  };
  const std::vector<Case> cases = {
      {"no login data", [](DataSourceTest& t) { t.writeRawStore(Json::object()); }, false, false},
      {"kitchen tickets", [](DataSourceTest&) { storeLogin({.manager = false, .qzxStatus = true}); }, true, false},
      {"manager", [](DataSourceTest&) { storeLogin({.manager = true, .qzxStatus = false}); }, false, true},
      {"unreadable login data",
       [](DataSourceTest& t) { t.writeRawStore({{"qzx.data_login", R"({"manager": "yes"})"}}); }, false, false},
  };
  ProviderContainer container;  // one container: auto-dispose values are computed at each read
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No invalidation follows the store change, so correct values prove each read computes afresh.
    c.store(*this);
    EXPECT_EQ(container.read(checkQzxStatusProvider), c.qzxStatus);
    EXPECT_EQ(container.read(checkKitchenManagerProvider), c.manager);
  }
}

TEST_F(DataSourceTest, StoredLoginDataIsNoneDataOrAnError) {
  ProviderContainer container;
  // With no login data stored, the source yields data holding nullopt, not an error.
  EXPECT_EQ(container.read(dataLoginProvider).value(), std::nullopt);

  storeLogin({.timeOfWish = 12});
  const auto stored = container.read(dataLoginProvider);
  ASSERT_TRUE(stored.value().has_value());
  EXPECT_EQ(stored.value()->restaurant->timeOfWish, 12);

  // redis_port holds a string, so parsing the stored login data fails.
  writeRawStore({{"qzx.data_login", R"({"redis_port": "80"})"}});
  const auto unreadable = container.read(dataLoginProvider);
  EXPECT_EQ(unreadable.state(), AsyncState::Error);
  // The parse failure becomes the error text of the value.
  EXPECT_TRUE(unreadable.errorText().contains("is not a subtype of type"));
}

TEST_F(DataSourceTest, SettingsWatchersRedrawWithTheNewValuesAtTheInvalidation) {
  ProviderContainer container;
  QObject grid;
  QObject page;
  std::vector<double> boxSizes;
  std::vector<qint64> backgrounds;
  // The grid watches only boxSizeView through a selection, so it is told only when that field
  // changes.
  container.watch(appSettingsProvider.select(&AppSettings::boxSizeView), &grid,
                  [&](double size) { boxSizes.push_back(size); });
  container.watch(appSettingsProvider, &page,
                  [&](const AppSettings& s) { backgrounds.push_back(s.backgroundColor.value); });

  AppSettings changed;
  changed.boxSizeView = 420.0;
  changed.backgroundColor.value = 0xFF112233;
  // The new settings are written to the store without an invalidation.
  LocalStorage::setAppSettings(changed);
  EXPECT_EQ(boxSizes, (std::vector<double>{300.0})) << "kept: unchanged until invalidated";
  container.invalidate(appSettingsProvider);
  EXPECT_EQ(boxSizes, (std::vector<double>{300.0, 420.0}));
  // The first entries are the values of a fresh store; the second ones come from the settings
  // written above.
  EXPECT_EQ(backgrounds, (std::vector<qint64>{0xFFF5F5F5, 0xFF112233}));
}

TEST_F(DataSourceTest, UnreadableStoredValuesShowWhatAFreshStoreWouldHold) {
  // box_size_view holds a string and the print-error list is not JSON at all.
  writeRawStore({{"qzx.settings", R"({"box_size_view": "big"})"}, {"qzx.items_print_error", "not json"}});
  ProviderContainer container;
  // Each unreadable value falls back to what a fresh store gives: default settings and an empty
  // list.
  EXPECT_EQ(container.read(appSettingsProvider), AppSettings{});
  EXPECT_TRUE(container.read(itemsPrintErrorProvider).isEmpty());
}

TEST_F(DataSourceTest, ThePrintErrorListShowsTheStoredStateAtEachFirstWatch) {
  LineItemModel five;
  five.id = 5;
  LineItemModel seven;
  seven.id = 7;
  LocalStorage::insertItemsPrintError({five});
  ProviderContainer container;
  // Owned by a unique_ptr so the page can be destroyed in the middle of the test.
  auto page = std::make_unique<QObject>();
  std::vector<qsizetype> sizes;
  container.watch(itemsPrintErrorProvider, page.get(), [&](const QList<LineItemModel>& l) { sizes.push_back(l.size()); });
  // The second insert is reported only after the invalidation, which gives the sizes 1 then 2.
  LocalStorage::insertItemsPrintError({seven});
  container.invalidate(itemsPrintErrorProvider);
  EXPECT_EQ(sizes, (std::vector<qsizetype>{1, 2}));

  // Destroying the last watcher disposes the source, so the next read must go back to the store.
  page.reset();
  EXPECT_FALSE(container.exists(itemsPrintErrorProvider));
  LocalStorage::deleteItemsPrintError({five});
  // The fresh read sees the deletion of item 5, leaving only item 7.
  const auto fresh = container.read(itemsPrintErrorProvider);
  ASSERT_EQ(fresh.size(), 1);
  EXPECT_EQ(fresh[0].id, 7);
}

// ---- Device texts -------------------------------------------------------------------------

TEST_F(DataSourceTest, DeviceTextsUseNullAndKhongXacDinhForWhatIsMissing) {
  struct Case {
    const char* name;
    std::optional<qint64> deviceId;
    std::optional<QString> address;
    std::optional<QString> ssid;
    QStringList texts;
  };
  // "null" stands for an unknown device id or address; a missing or empty network name gives the
  // fallback text instead.
  const std::vector<Case> cases = {
      {"nothing known", std::nullopt, std::nullopt, std::nullopt, {"null", "null", "Không xác định"}},
      {"everything known", 7, "192.168.1.31", "Bếp WiFi", {"7", "192.168.1.31", "Bếp WiFi"}},
      {"empty network name", std::nullopt, "10.0.0.2", "", {"null", "10.0.0.2", "Không xác định"}},
      {"no address, a name", 12, std::nullopt, "Quầy", {"12", "null", "Quầy"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The device id is written raw, so the nullopt cases have no device key at all.
    writeRawStore(c.deviceId ? Json{{"qzx.device_id", *c.deviceId}} : Json::object());
    auto info = std::make_shared<FakeNetworkInfo>();
    info->address = c.address;
    info->name = c.ssid;
    // The override puts the fake in place of the system query for this container.
    ProviderContainer container({networkInfoProvider.overrideWithValue(info)});
    QObject box;
    std::optional<AsyncValue<QStringList>> shown;
    container.watch(deviceProvider, &box, [&](const AsyncValue<QStringList>& v) { shown = v; });
    // The watch records a value at once, so shown is set before it is dereferenced; the loop runs
    // until the asynchronous query has answered.
    ASSERT_TRUE(spinUntil([&] { return !shown->isLoading(); }));
    EXPECT_EQ(shown->value(), c.texts);
  }
}

// The real system query is used here, so only the shape of the texts is checked, not their values.
TEST_F(DataSourceTest, TheSystemQueryAnswersWithinItsTimeLimit) {
  ProviderContainer container;
  QObject box;
  std::optional<AsyncValue<QStringList>> shown;
  container.watch(deviceProvider, &box, [&](const AsyncValue<QStringList>& v) { shown = v; });
  // The wait is longer than the query's own time limit, so a query that gives up still finishes
  // inside it.
  ASSERT_TRUE(spinUntil([&] { return !shown->isLoading(); }, SystemNetworkInfo::kToolTimeLimitMs + 2000));
  const QStringList texts = shown->value();
  ASSERT_EQ(texts.size(), 3);
  // No device id is stored in the fresh store.
  EXPECT_EQ(texts[0], "null");
  // The address is either unknown or a valid IPv4 address, depending on the machine.
  EXPECT_TRUE(texts[1] == "null" || QHostAddress(texts[1]).protocol() == QAbstractSocket::IPv4Protocol) << texts[1].toStdString();
  // The name is never empty: it is either a network name or the fallback text.
  EXPECT_FALSE(texts[2].isEmpty());
}

#ifndef Q_OS_WIN
// The network name comes from the tool found on PATH: here a script standing in for NetworkManager's.
TEST(NetworkInfoTools, TheSystemToolIsAskedAndGivenUpOnWhenItHangsOrFails) {
  struct Case {
    const char* name;
    QByteArray script;
    std::optional<QString> ssid;
  };
  const std::vector<Case> cases = {
      {"connected", "#!/bin/sh\nprintf 'no:Nha ben\\nyes:Kestrow Bep\\n'\n", "Kestrow Bep"},
      {"tool fails", "#!/bin/sh\nexit 8\n", std::nullopt},
      {"tool hangs", "#!/bin/sh\nexec sleep 30\n", std::nullopt},
  };
  // PATH is saved so it can be restored after the cases.
  const QByteArray savedPath = qgetenv("PATH");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir bin;
    // Named nmcli so that lookup on PATH finds this script before any real tool.
    QFile tool(bin.filePath("nmcli"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write(c.script);
    tool.close();
    // Without the execute bit, the script could not be started as a tool.
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The directory is put first on PATH, ahead of the saved entries.
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + savedPath);
    SystemNetworkInfo info;
    QElapsedTimer clock;
    clock.start();
    std::optional<std::optional<QString>> answer;
    auto ask = [&]() -> QCoro::Task<> { answer = co_await info.wifiName(); };  // named: outlives the task
    // The task object is kept until the end of the iteration while it runs.
    auto task = ask();
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }, SystemNetworkInfo::kToolTimeLimitMs + 3000));
    EXPECT_EQ(*answer, c.ssid);
    // In the hang case the answer arrives well before the script's 30-second sleep ends, so the
    // query gave up at its time limit.
    EXPECT_LT(clock.elapsed(), SystemNetworkInfo::kToolTimeLimitMs + 2000);
  }
  qputenv("PATH", savedPath);
}
#endif

TEST(NetworkInfoTools, TheNetworkNameIsFoundInTheToolsAnswers) {
  struct Case {
    const char* name;
    QByteArray nmcli;
    std::optional<QString> ssid;
  };
  const std::vector<Case> nmcliCases = {
      {"active network among others", "no:Nhà bên\nyes:Bếp\\:Tầng 2\nno:Khác\n", "Bếp:Tầng 2"},
      {"escaped backslash", "yes:A\\\\B\n", "A\\B"},
      {"nothing active", "no:Nhà bên\n", std::nullopt},
      {"active without a name", "yes:\n", std::nullopt},
      {"empty answer", "", std::nullopt},
  };
  for (const auto& c : nmcliCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SystemNetworkInfo::ssidFromNmcli(c.nmcli), c.ssid);
  }

  // The SSID is read from the SSID line; the BSSID line after it must not be taken as the name.
  const QString connected =
      "\r\nThere is 1 interface on the system:\r\n\r\n    Name                   : Wi-Fi\r\n"
      "    State                  : connected\r\n    SSID                   : Kestrow Kitchen\r\n"
      "    BSSID                  : 3c:84:6a:11:22:33\r\n    Signal                 : 92%\r\n";
  const QString disconnected =
      "\r\nThere is 1 interface on the system:\r\n\r\n    Name                   : Wi-Fi\r\n"
      "    State                  : disconnected\r\n";
  EXPECT_EQ(SystemNetworkInfo::ssidFromNetsh(connected), QString("Kestrow Kitchen"));
  // The disconnected output has no SSID line, so no name is found.
  EXPECT_EQ(SystemNetworkInfo::ssidFromNetsh(disconnected), std::nullopt);
}

// ---- Order data sets ----------------------------------------------------------------------

struct OrderSetCase {
  const char* name;
  // Points to the global data source under test, so one loop body can cover both data sets.
  const FutureProvider<OrderTimeResponse>* source;
  QList<qint64> statuses;
  // The status list as text in the form "[1, 2, 3, 4, 5]".
  QString wireStatuses;
};
// The overview and return data set asks for statuses 1 to 5; the kitchen set asks for 1, 2, 3 and
// 6.
const std::vector<OrderSetCase> kOrderSets = {
    {"overview and return", &orderTimeForDashboardAndFinishProvider, {1, 2, 3, 4, 5}, "[1, 2, 3, 4, 5]"},
    {"kitchen", &orderTimeForCookingProvider, {1, 2, 3, 6}, "[1, 2, 3, 6]"},
};

TEST_F(DataSourceTest, EachOrderDataSetAsksForItsStatusesAndYieldsTheReshapedAnswer) {
  for (const auto& c : kOrderSets) {
    SCOPED_TRACE(c.name);
    // A new repository per case, so calls holds only this data set's request.
    auto repository = std::make_shared<FakeOrderTimeRepository>();
    repository->answers.push_back({demoAnswer(), std::nullopt});
    ProviderContainer container({orderTimeRepositoryProvider.overrideWithValue(repository)});
    QObject page;
    std::optional<AsyncValue<OrderTimeResponse>> shown;
    container.watch(*c.source, &page, [&](const AsyncValue<OrderTimeResponse>& v) { shown = v; });
    ASSERT_TRUE(spinUntil([&] { return !shown->isLoading(); }));
    // There is exactly one load, and it carries this data set's statuses.
    EXPECT_EQ(repository->calls, (QList<QList<qint64>>{c.statuses}));
    const OrderTimeResponse expected = OrderTimeUtil::compressDataAPI(demoAnswer());
    EXPECT_TRUE(shown->value() == expected);
    EXPECT_FALSE(shown->value() == demoAnswer()) << "the demo answer needs reshaping, so this proves it happened";
  }
}

TEST_F(DataSourceTest, AnOrderDataSetThatFailsAfterASuccessShowsTheErrorToPagesAndListeners) {
  for (const auto& c : kOrderSets) {
    SCOPED_TRACE(c.name);
    auto repository = std::make_shared<FakeOrderTimeRepository>();
    // The first load succeeds and the second fails with a server-error text.
    repository->answers = {{demoAnswer(), std::nullopt}, {{}, QStringLiteral("500 - Lỗi máy chủ nội bộ")}};
    ProviderContainer container({orderTimeRepositoryProvider.overrideWithValue(repository)});
    QObject page;
    QObject holder;
    std::optional<AsyncValue<OrderTimeResponse>> shown;
    std::vector<AsyncState> heard;
    container.watch(*c.source, &page, [&](const AsyncValue<OrderTimeResponse>& v) { shown = v; });
    ASSERT_TRUE(spinUntil([&] { return !shown->isLoading(); }));
    // The listener is added after the first load, so heard records only what the refresh causes.
    container.listen(*c.source, &holder,
                     [&](const AsyncValue<OrderTimeResponse>& v) { heard.push_back(v.state(OnRefresh::ShowLoading)); });

    container.refresh(*c.source);
    ASSERT_TRUE(spinUntil([&] { return !shown->isLoading(); }));
    EXPECT_EQ(shown->state(), AsyncState::Error);
    EXPECT_EQ(shown->errorText(), "500 - Lỗi máy chủ nội bộ");
    // The listener hears a loading value and then the error, with no stale data in between.
    EXPECT_EQ(heard, (std::vector<AsyncState>{AsyncState::Loading, AsyncState::Error}));
  }
}

TEST_F(DataSourceTest, AnOrderDataSetOutlivesItsPagesWithItsLastAnswer) {
  auto repository = std::make_shared<FakeOrderTimeRepository>();
  repository->answers.push_back({demoAnswer(), std::nullopt});
  ProviderContainer container({orderTimeRepositoryProvider.overrideWithValue(repository)});
  {
    QObject page;
    container.watch(orderTimeForDashboardAndFinishProvider, &page, [](const AsyncValue<OrderTimeResponse>&) {});
    ASSERT_TRUE(spinUntil([&] { return !container.read(orderTimeForDashboardAndFinishProvider).isLoading(); }));
  }
  QObject again;
  std::optional<AsyncValue<OrderTimeResponse>> shown;
  container.watch(orderTimeForDashboardAndFinishProvider, &again, [&](const AsyncValue<OrderTimeResponse>& v) { shown = v; });
  // Even under ShowLoading the new watch gets data at once, so no new load was started.
  EXPECT_EQ(shown->state(OnRefresh::ShowLoading), AsyncState::Data);
  // The data set kept its last answer instead of asking the repository again.
  EXPECT_EQ(repository->calls.size(), 1);
}

TEST_F(DataSourceTest, TheOrderDataSetsLoadFromTheStoredServerOverHttp) {
  // A local HTTP server standing in for the POS server; it records each request it receives.
  FakePosServer server;
  server.setAnswer("GET", "/v1/order-time", FakeAnswer::json(DemoData::orderTimeAnswer(kNow)));
  // The data sets reach the server only through the stored address, once it is applied.
  LocalStorage::setApiUrl(server.baseUrl());
  storeLogin({});
  ProviderContainer container;
  container.read(checkLoginProvider);  // the root's first evaluation applies the stored address

  QObject page;
  std::optional<AsyncValue<OrderTimeResponse>> overview;
  std::optional<AsyncValue<OrderTimeResponse>> kitchen;
  container.watch(orderTimeForDashboardAndFinishProvider, &page,
                  [&](const AsyncValue<OrderTimeResponse>& v) { overview = v; });
  container.watch(orderTimeForCookingProvider, &page, [&](const AsyncValue<OrderTimeResponse>& v) { kitchen = v; });
  // Both data sets load at the same time over HTTP, so the wait is longer than in the scripted
  // tests.
  ASSERT_TRUE(spinUntil([&] { return !overview->isLoading() && !kitchen->isLoading(); }, 10'000));
  EXPECT_TRUE(overview->value() == OrderTimeUtil::compressDataAPI(demoAnswer()));
  QStringList statuses;
  // A request without a status parameter shows up as an empty string and fails the comparison.
  for (const auto& request : server.requestsTo("GET", "/v1/order-time")) statuses << request.queryValue("status").value_or("");
  // The two requests run at the same time, so their order of arrival is not fixed and the list is
  // sorted.
  statuses.sort();
  EXPECT_EQ(statuses, (QStringList{"[1, 2, 3, 4, 5]", "[1, 2, 3, 6]"}));

  // The server now answers with status 500.
  server.setAnswer("GET", "/v1/order-time", FakeAnswer::raw("{}", 500, QByteArray("application/json")));
  container.refresh(orderTimeForDashboardAndFinishProvider);
  ASSERT_TRUE(spinUntil([&] { return !overview->isLoading(); }, 10'000));
  // A 500 response turns into this error text.
  EXPECT_EQ(overview->errorText(), "500 - Lỗi máy chủ nội bộ");
  EXPECT_EQ(kitchen->state(), AsyncState::Data) << "the other data set keeps its answer";
}

// ---- Printer locations ----------------------------------------------------------------------

TEST_F(DataSourceTest, PrinterLocationsLoadAfreshForEachDialogAndAReloadShowsLoadingFirst) {
  auto repository = std::make_shared<FakePrinterRepository>();
  // A single location, which the dialog should show after the first load.
  repository->locations = {PrinterLocationModel{}};
  repository->locations[0].name = "Bếp nóng";
  ProviderContainer container({printerRepositoryProvider.overrideWithValue(repository)});
  {
    QObject dialog;
    std::vector<AsyncValue<QList<PrinterLocationModel>>> seen;
    container.watch(printerLocationProvider, &dialog,
                    [&](const AsyncValue<QList<PrinterLocationModel>>& v) { seen.push_back(v); });
    ASSERT_TRUE(spinUntil([&] { return !seen.back().isLoading(); }));
    EXPECT_EQ(seen.back().value().at(0).name, "Bếp nóng");

    // The next load fails with this text.
    repository->failWith = QStringLiteral("Kết nối quá hạn");
    container.invalidate(printerLocationProvider);  // the dialog's retry
    ASSERT_TRUE(spinUntil([&] { return !seen.back().isLoading(); }));
    // The last two values are the reload's loading value and then its error.
    EXPECT_EQ(statesOf(std::vector(seen.end() - 2, seen.end()), OnRefresh::ShowLoading),
              (std::vector<AsyncState>{AsyncState::Loading, AsyncState::Error}));
  }
  // When the dialog goes, the source is disposed together with its error.
  EXPECT_FALSE(container.exists(printerLocationProvider));
  // Two calls so far: the first load and the retry.
  EXPECT_EQ(repository->locationCalls, 2);
  repository->failWith.reset();
  QObject reopened;
  std::optional<AsyncValue<QList<PrinterLocationModel>>> fresh;
  container.watch(printerLocationProvider, &reopened, [&](const AsyncValue<QList<PrinterLocationModel>>& v) { fresh = v; });
  ASSERT_TRUE(spinUntil([&] { return !fresh->isLoading(); }));
  // Reopening the dialog starts a third load instead of reusing an earlier one.
  EXPECT_EQ(repository->locationCalls, 3);
  EXPECT_EQ(fresh->state(), AsyncState::Data);
}

// ---- Window and inert sources -------------------------------------------------------------

TEST_F(DataSourceTest, FullScreenIsAskedOfTheWindowManagerAgainAfterEachInvalidation) {
  namespace wm = qzx::channels::window_manager;
  // The messenger is a process-wide instance, so the handler is removed before the test ends.
  auto& messenger = qzx::engine::Messenger::instance();
  const QString channel = QString::fromLatin1(wm::kChannel);
  // Changed between the two loads, so the second answer differs from the first.
  bool fullScreen = true;
  int asked = 0;
  // The address of this local identifies the handler registration, for removal later.
  const int owner = 0;
  messenger.setMethodHandler(
      channel,
      [&](qzx::engine::MethodCall call) {
        // Any other method call on this channel is answered as not implemented.
        if (call.method() != QLatin1String(wm::kIsFullScreen)) return call.notImplemented();
        ++asked;
        call.success(fullScreen);
      },
      &owner);
  {
    // The container ends with this block, before the handler is removed.
    ProviderContainer container;
    QObject button;
    std::optional<AsyncValue<bool>> shown;
    container.watch(windowFullScreenProvider, &button, [&](const AsyncValue<bool>& v) { shown = v; });
    ASSERT_TRUE(spinUntil([&] { return !shown->isLoading(); }));
    EXPECT_TRUE(shown->value());
    fullScreen = false;
    // The invalidation asks the handler again, so asked becomes 2.
    container.invalidate(windowFullScreenProvider);
    ASSERT_TRUE(spinUntil([&] { return !shown->isLoading(); }));
    EXPECT_FALSE(shown->value());
    EXPECT_EQ(asked, 2);
  }
  // After removal, no handler answers on this channel.
  messenger.removeMethodHandler(channel, &owner);

  ProviderContainer container;
  QObject button;
  std::optional<AsyncValue<bool>> shown;
  container.watch(windowFullScreenProvider, &button, [&](const AsyncValue<bool>& v) { shown = v; });
  ASSERT_TRUE(spinUntil([&] { return !shown->isLoading(); }));
  EXPECT_EQ(shown->state(), AsyncState::Error) << "without a window manager the query fails";
}

TEST_F(DataSourceTest, TheInertSourcesFailAndARenewedCheckShowsLoadingFirst) {
  ProviderContainer container;
  QObject screen;
  std::vector<AsyncValue<std::optional<AppUpdateInfo>>> updates;
  std::vector<AsyncValue<QList<RestaurantConfigModel>>> restaurants;
  // The lambdas take auto, so each one accepts its own source's value type.
  container.watch(appUpdateProvider, &screen, [&](const auto& v) { updates.push_back(v); });
  container.watch(restaurantConfigsProvider, &screen, [&](const auto& v) { restaurants.push_back(v); });
  // Both sources are already in error when the watch reports, with no value and no wait.
  EXPECT_EQ(updates.back().state(), AsyncState::Error);
  EXPECT_FALSE(updates.back().hasValue());
  EXPECT_EQ(restaurants.back().state(), AsyncState::Error);
  EXPECT_FALSE(restaurants.back().hasValue());

  container.refresh(appUpdateProvider);
  container.refresh(restaurantConfigsProvider);
  // Each refresh gives a loading value and then the error again.
  EXPECT_EQ(statesOf(updates, OnRefresh::ShowLoading),
            (std::vector<AsyncState>{AsyncState::Error, AsyncState::Loading, AsyncState::Error}));
  EXPECT_EQ(statesOf(restaurants, OnRefresh::ShowLoading),
            (std::vector<AsyncState>{AsyncState::Error, AsyncState::Loading, AsyncState::Error}));
}

TEST_F(DataSourceTest, TheUpdateCheckIsFalseInEveryStateOfTheUpdateSource) {
  struct Case {
    const char* name;
    std::vector<ProviderOverride> overrides;
    AsyncState updateState;
  };
  std::vector<Case> cases;
  cases.push_back({"fails (as on this system)", {}, AsyncState::Error});
  // The stream body never adds a value, so the update source stays loading.
  cases.push_back({"still loading",
                   {appUpdateProvider.overrideWith([](ProviderRef, StreamSink<std::optional<AppUpdateInfo>>) {})},
                   AsyncState::Loading});
  cases.push_back({"answers no update",
                   {appUpdateProvider.overrideWith(
                       [](ProviderRef, StreamSink<std::optional<AppUpdateInfo>> sink) { sink.add(std::nullopt); })},
                   AsyncState::Data});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The container takes a QList, built here from the case's vector.
    ProviderContainer container(QList<ProviderOverride>(c.overrides.begin(), c.overrides.end()));
    QObject gate;
    std::vector<AsyncValue<bool>> checks;
    container.watch(checkUpdateAppProvider, &gate, [&](const AsyncValue<bool>& v) { checks.push_back(v); });
    ASSERT_TRUE(spinUntil([&] { return !checks.back().isLoading(); }));
    // Confirms the update source really reached the state the case names.
    EXPECT_EQ(container.read(appUpdateProvider).state(), c.updateState);
    EXPECT_FALSE(checks.back().value());

    container.refresh(appUpdateProvider);  // the update source checks again: the gate follows
    ASSERT_TRUE(spinUntil([&] { return !checks.back().isLoading(); }));
    // The gate reported at least one new value after the update source's refresh.
    EXPECT_GT(checks.size(), 1u);
    EXPECT_FALSE(checks.back().value());
  }
}

}  // namespace
