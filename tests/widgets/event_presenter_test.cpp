// A screen's table of events: the overlay it opens and closes (only its own), the notice, the
// message with the state's text, follow-ups with the state of that moment; and started tasks
// whose failure reaches the diagnostic sink.

#include "cores/services/detached_task.h"
#include "cores/services/firestore_service.h"
#include "features/dialogs/app_dialogs.h"
#include "features/dialogs/event_presenter.h"
#include "features/navigation/notices.h"
#include "support/await_task.h"
#include "support/widget_fixture.h"

#include <qcoro/qcorotimer.h>

#include <stdexcept>

using namespace qzx;

using namespace widget_test;
using test_support::awaitTask;

namespace {

// unlisted appears in no table, so publishing it must change nothing.
enum class DemoEvent { normal, working, failed, done, unlisted };

struct DemoState {
  DemoEvent event = DemoEvent::normal;
  QString errorMessage;
  // saved counts done events: the first done makes it 1.
  int saved = 0;
};

class DemoNotifier : public StateNotifier<DemoState> {
 public:
  DemoNotifier() : StateNotifier(DemoState{}) {}
  // The event and message are replaced in a single update, so any watcher sees them together.
  void publish(DemoEvent event, QString message = {}) {
    update([&](DemoState& s) {
      s.event = event;
      s.errorMessage = std::move(message);
      if (event == DemoEvent::done) ++s.saved;
    });
  }
};

// An AutoDispose holder exists only while something watches it, as the HolderSources test shows.
const NotifierProvider<DemoNotifier> demoProvider{"demoProvider", ProviderLifetime::AutoDispose,
                                                  [](ProviderRef) { return std::make_unique<DemoNotifier>(); }};

class EventPresenterTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    makeFrame();
    page_ = new QWidget;
    navigator()->setRootPage(page_);
    // This empty watch keeps the holder alive as long as the page lives, so holder() can reach it.
    container().watch(demoProvider, page_, [](const DemoState&) {});
  }
  DemoNotifier& holder() { return container().notifier(demoProvider); }
  int routes() { return navigator()->routeCount(); }

  QWidget* page_ = nullptr;
  // The follow-up appends the saved count it sees at each done event.
  QList<int> savedSeen_;
};

TEST_F(EventPresenterTest, PlaysTheTableOfTheScreen) {
  // The table is keyed on DemoState::event and tied to page_. An event value with no entry leaves
  // every route as it is.
  EventPresenter* presenter = EventPresenter::present(
      container(), demoProvider, &DemoState::event, page_,
      {
          {DemoEvent::working, show::overlay(QStringLiteral("Đang lưu"))},
          {DemoEvent::failed, show::message(&DemoState::errorMessage, QStringLiteral("Lỗi"))},
          {DemoEvent::done, show::notice().then([this](const DemoState& s) { savedSeen_ << s.saved; })},
      });

  // The overlay is checked with no spin, so it opens within the publish call.
  holder().publish(DemoEvent::working);
  auto* overlay = qobject_cast<ProcessingWidget*>(topRoute());
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->message(), QStringLiteral("Đang lưu"));
  EXPECT_TRUE(presenter->isOverlayOpen());

  holder().publish(DemoEvent::failed, QStringLiteral("Bếp > Bắt đầu nấu \nLỗi xác thực"));
  spinTurns();
  auto* card = qobject_cast<DialogCard*>(topRoute());
  ASSERT_NE(card, nullptr) << "the overlay closed and the message opened";
  EXPECT_EQ(card->title(), QStringLiteral("Lỗi"));
  EXPECT_TRUE(visibleTexts(card).contains(QStringLiteral("Bếp > Bắt đầu nấu \nLỗi xác thực")));
  // Two routes: the root and the message. The overlay was closed before the message opened.
  EXPECT_EQ(routes(), 2);
  EXPECT_FALSE(presenter->isOverlayOpen());
  click(buttonWithText(card, QStringLiteral("Xác nhận")));
  spinTurns();
  EXPECT_EQ(routes(), 1);

  // A value the table does not name changes nothing, not even an open overlay.
  holder().publish(DemoEvent::working);
  holder().publish(DemoEvent::unlisted);
  // The overlay opened by working survives the unlisted event.
  EXPECT_EQ(routes(), 2);
  EXPECT_TRUE(presenter->isOverlayOpen());

  holder().publish(DemoEvent::done);
  spinTurns();
  // The notice is not a route: after done, only the root route remains, and the notice is read
  // from the page's NoticeOverlay.
  EXPECT_EQ(routes(), 1);
  const auto* notice = NoticeOverlay::of(page_)->current();
  ASSERT_NE(notice, nullptr);
  // visibleTexts takes a non-const widget, hence the cast.
  EXPECT_TRUE(visibleTexts(const_cast<QWidget*>(notice)).contains(QStringLiteral("Thành công!")));
  EXPECT_EQ(savedSeen_, QList<int>{1}) << "the follow-up sees the state of that moment";
}

TEST_F(EventPresenterTest, ClosesOnlyItsOwnOverlayAndNeverAQuestionAboveIt) {
  EventPresenter::present(container(), demoProvider, &DemoState::event, page_,
                          {
                              {DemoEvent::working, show::overlay()},
                              {DemoEvent::done, show::nothing()},
                          });
  holder().publish(DemoEvent::working);
  QWidget* overlay = topRoute();
  // The holder asks its retry question while the work runs.
  auto question = showConfirmAction(page_, QStringLiteral("Thử in lại?"));
  QWidget* dialog = topRoute();
  ASSERT_NE(dialog, overlay);

  // done maps to show::nothing, yet the count falls from three to two. The presenter's own overlay
  // goes while the question above it stays.
  holder().publish(DemoEvent::done);
  spinTurns();
  EXPECT_EQ(routes(), 2);
  EXPECT_EQ(topRoute(), dialog);
  click(buttonWithText(dialog, QStringLiteral("Huỷ")));
  EXPECT_EQ(awaitTask(std::move(question)), std::optional<bool>(false));
}

TEST_F(EventPresenterTest, TheOverlayGoesWithTheScreen) {
  EventPresenter::present(container(), demoProvider, &DemoState::event, page_, {{DemoEvent::working, show::overlay()}});
  // The holder must outlive the page for this case: keep its source watched elsewhere.
  QObject keeper;
  container().watch(demoProvider, &keeper, [](const DemoState&) {});
  holder().publish(DemoEvent::working);
  ASSERT_EQ(routes(), 2);
  // When the page is deleted, the overlay it opened is removed with it.
  navigator()->setRootPage(new QWidget);  // the page is replaced and deleted
  spinTurns();
  EXPECT_EQ(routes(), 1);
}

TEST(StartedTasks, AFailureReachesTheDiagnosticSinkAndASuccessRecordsNothing) {
  QList<ErrorLogModel> records;
  // The observer collects every error record, so the test can check that only the failing task
  // reports.
  FirestoreService::setObserverForTesting([&records](const ErrorLogModel& log) { records << log; });
  startTask([]() -> QCoro::Task<int> { co_return 7; }(), "Thành công");
  startTask([]() -> QCoro::Task<> {
    // The failure comes after a sleep, so it arrives asynchronously and the test waits up to 2000
    // ms for it.
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw std::runtime_error("máy in không trả lời");
  }(),
            "In lại");
  EXPECT_TRUE(QTest::qWaitFor([&records] { return !records.isEmpty(); }, 2000));
  // The observer is cleared before the assertions, so the lambda that captures records is not
  // called again afterwards.
  FirestoreService::setObserverForTesting({});
  // Exactly one record: the task that succeeds adds none.
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(records[0].action, QStringLiteral("In lại"));
  EXPECT_EQ(records[0].errorMessage, QStringLiteral("máy in không trả lời"));
  EXPECT_TRUE(records[0].createAt.has_value());
}

TEST(HolderSources, AskingTheHolderOfAnUnwatchedAutoDisposeSourceFailsLoudly) {
  ProviderContainer container;
  // Asking for the holder of an unwatched source throws std::logic_error and creates no holder.
  // Once watched, the same call works and the state shows saved = 1.
  EXPECT_THROW(container.notifier(demoProvider), std::logic_error);
  EXPECT_FALSE(container.exists(demoProvider)) << "no holder was made and thrown away";
  QObject watcher;
  container.watch(demoProvider, &watcher, [](const DemoState&) {});
  EXPECT_NO_THROW(container.notifier(demoProvider).publish(DemoEvent::done));
  EXPECT_EQ(container.read(demoProvider).saved, 1);
}

}  // namespace
