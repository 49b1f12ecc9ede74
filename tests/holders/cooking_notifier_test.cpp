// The kitchen page's state holder against the fake POS server: the status it sends, the events
// the page sees, and the texts of its failures.

#include "configs/api_config.h"
#include "cores/network/rest_client.h"
#include "cores/storage/local_storage.h"
#include "features/pages/cooking/cooking_notifier.h"
#include "support/await_task.h"
#include "support/fake_pos_server.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qzx;

namespace {


// Builds a line item with itemId set to 100 plus the id, quantity 1 and status 2; a parent id
// makes it a child, so line(31, 30) is a child of 30.
LineItemModel line(qint64 id, std::optional<qint64> parent = std::nullopt) {
  LineItemModel l;
  l.id = id;
  l.itemId = 100 + id;
  l.name = QStringLiteral("Bún bò");
  l.quantity = 1;
  l.status = 2;
  l.parentId = parent;
  return l;
}

// Each test gets its own store with a token, points the API at the fake POS server, and listens to
// the holder's event for as long as page lives.
class CookingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    LocalStorage::initialize(dir_.path());
    LocalStorage::setToken(QStringLiteral("t"));
    // Sends the holder's requests to the fake server instead of a real host.
    ApiConfig::changeApi(server.baseUrl());
    // The default reply {"data": "ok"} counts as success; tests change it through answer().
    answer(FakeAnswer::json(Json{{"data", "ok"}}));
    page = std::make_unique<QObject>();
    // select narrows the state to its event field; the listener receives the previous and the next
    // value and records only the next. It is tied to page, so it stops when page is destroyed.
    container.listen(cookingProvider.select(&CookingState::event), page.get(),
                     [this](CookingEvent, CookingEvent next) { events << next; });
  }

  // Replaces only the reply to POST /v1/update-status-item; other routes keep their answers.
  void answer(FakeAnswer a) { server.setAnswer(QStringLiteral("POST"), QStringLiteral("/v1/update-status-item"), a); }
  CookingNotifier& holder() { return container.notifier(cookingProvider); }
  // Body of the most recent request to the status route; there must be at least one request.
  Json lastBody() const {
    return server.requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/update-status-item")).last().json();
  }

  QTemporaryDir dir_;
  FakePosServer server;
  ProviderContainer container;
  std::unique_ptr<QObject> page;
  QList<CookingEvent> events;
};

TEST_F(CookingTest, StartAndFinishSendTheirStatusForExactlyTheGivenLines) {
  const QList<LineItemModel> lines = {line(11), line(31, 30), line(32, 30)};
  test_support::awaitTask(holder().onStartCooking(lines));
  Json body = lastBody();
  EXPECT_EQ(body["line_item_ids"], (Json{{"11", "[]"}, {"30", "[31, 32]"}}));
  EXPECT_EQ(body["status"], 3);
  EXPECT_TRUE(body.contains("location_id") && body["location_id"].is_null());
  EXPECT_FALSE(body.contains("kitchens"));

  test_support::awaitTask(holder().onFinishCooking({line(12)}));
  body = lastBody();
  EXPECT_EQ(body["line_item_ids"], (Json{{"12", "[]"}}));
  EXPECT_EQ(body["status"], 4);
  // After a successful finish the state is success with an empty error message.
  EXPECT_EQ(holder().state(), (CookingState{CookingEvent::success, QString()}));
}

// Two starts succeed, then the server answers 500 to two finishes; each action emits processing
// and then its outcome, giving eight events in four pairs.
TEST_F(CookingTest, EveryActionShowsProcessingThenItsOutcome) {
  test_support::awaitTask(holder().onStartCooking({line(1)}));
  test_support::awaitTask(holder().onStartCooking({line(1)}));
  answer(FakeAnswer::json(Json::object(), 500));
  test_support::awaitTask(holder().onFinishCooking({line(1)}));
  test_support::awaitTask(holder().onFinishCooking({line(1)}));
  EXPECT_EQ(events, (QList<CookingEvent>{CookingEvent::processing, CookingEvent::success, CookingEvent::processing, CookingEvent::success, CookingEvent::processing, CookingEvent::error,
                              CookingEvent::processing, CookingEvent::error}));
}

// A failure text is the action's label, a space and a newline, then a text chosen by the failure:
// 401, 408, 500 (prefixed with its code), or a reply whose data is null.
TEST_F(CookingTest, FailureTextsNameTheAction) {
  struct Case {
    const char* what;
    bool start;
    FakeAnswer answer;
    QString message;
  };
  const Case cases[] = {
      {"start refused", true, FakeAnswer::json(Json::object(), 401),
       QStringLiteral("Bếp > Bắt đầu nấu \nLỗi xác thực")},
      {"start timed out", true, FakeAnswer::json(Json::object(), 408),
       QStringLiteral("Bếp > Bắt đầu nấu \nKết nối quá hạn")},
      {"finish on a failing server", false, FakeAnswer::json(Json::object(), 500),
       QStringLiteral("Bếp > XN hoàn thành \n500 - Lỗi máy chủ nội bộ")},
      {"finish answered without data", false, FakeAnswer::json(Json{{"data", nullptr}}),
       QStringLiteral("Bếp > XN hoàn thành \nLỗi định dạng dữ liệu")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    answer(c.answer);
    // Builds the chosen action's task first and then awaits it.
    auto action = c.start ? holder().onStartCooking({line(1)}) : holder().onFinishCooking({line(1)});
    test_support::awaitTask(std::move(action));
    EXPECT_EQ(holder().state(), (CookingState{CookingEvent::error, c.message}));
  }
}

// A later success does not clear the error text, and neither does updateEvent; toString shows both
// the event and that kept message.
TEST_F(CookingTest, ErrorMessageOutlivesLaterSuccess) {
  answer(FakeAnswer::json(Json::object(), 500));
  test_support::awaitTask(holder().onFinishCooking({line(1)}));
  answer(FakeAnswer::json(Json{{"data", "ok"}}));
  test_support::awaitTask(holder().onStartCooking({line(1)}));
  EXPECT_EQ(holder().state(),
            (CookingState{CookingEvent::success, QStringLiteral("Bếp > XN hoàn thành \n500 - Lỗi máy chủ nội bộ")}));
  holder().updateEvent(CookingEvent::normal);
  EXPECT_EQ(holder().state().errorMessage, QStringLiteral("Bếp > XN hoàn thành \n500 - Lỗi máy chủ nội bộ"));
  EXPECT_EQ(holder().state().toString(),
            QStringLiteral("CookingState(event: CookingEvent.normal, errorMessage: Bếp > XN hoàn thành \n500 - Lỗi "
                           "máy chủ nội bộ)"));
}

// The reply is delayed by 200 ms and the page is destroyed while the request is in flight. The
// task still finishes without throwing and the request is sent once. The holder is then deleted,
// and its listener saw only processing.
TEST_F(CookingTest, PageLeavingDuringARequestLetsItFinishUnseen) {
  answer(FakeAnswer::json(Json{{"data", "ok"}}).after(std::chrono::milliseconds(200)));
  QPointer<CookingNotifier> first = &holder();
  auto action = first->onStartCooking({line(7)});
  page.reset();  // the page goes: the holder is disposed
  EXPECT_NO_THROW(test_support::awaitTask(std::move(action)));
  EXPECT_EQ(server.requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/update-status-item")).size(), 1);
  // Runs the event loop so that deferred deletion can happen before the QPointer is checked.
  QTest::qWait(10);
  EXPECT_TRUE(first.isNull());
  page = std::make_unique<QObject>();
  // Watching again with a new page creates a fresh holder, which starts from the default state.
  container.watch(cookingProvider, page.get(), [](const CookingState&) {});
  EXPECT_EQ(holder().state(), CookingState{}) << "the next page starts afresh";
  EXPECT_EQ(events, (QList<CookingEvent>{CookingEvent::processing}));
}

}  // namespace
