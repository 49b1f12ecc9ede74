// The navigator and the two notices.

#include "cores/services/audio_service.h"
#include "features/navigation/notices.h"
#include "models/app_settings.h"
#include "plugins/channels.h"
#include "support/await_task.h"
#include "support/widget_fixture.h"

#include <QElapsedTimer>

using namespace qzx;

using namespace widget_test;
using test_support::awaitTask;

namespace {

// Plain frame with no provider overrides.
class NavigationTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    makeFrame();
  }
  // The root page, used as the context widget for push, pop and the notices.
  QWidget* place() { return navigator()->rootPage(); }
  // A label whose object name equals its text, so the routes can be told apart by name.
  static QWidget* page(const QString& name) {
    auto* w = new QLabel(name);
    w->setObjectName(name);
    return w;
  }
};

TEST_F(NavigationTest, PushCompletesWithTheResultThePageIsClosedWith) {
  struct Case {
    const char* name;
    std::function<void(QWidget* page)> close;
    QVariant expected;
  };
  // pop with a value completes the push with it. pop without one, and popToRoot, complete with an
  // invalid QVariant.
  const Case cases[] = {
      {"a result", [](QWidget* p) { pop(p, 42); }, QVariant(42)},
      {"no result", [](QWidget* p) { pop(p); }, QVariant()},
      {"to the first page", [](QWidget* p) { popToRoot(p); }, QVariant()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* opened = page(QStringLiteral("second"));
    auto closed = push(place(), opened);
    ASSERT_EQ(topRoute(), opened);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_FALSE(place()->isVisible()) << "a page covers the page below";
    spinTurns();
    // The task is still pending after spinning, so only closing the page completes it.
    EXPECT_FALSE(closed.isReady()) << "open pages do not complete";
    c.close(opened);
    const QVariant result = awaitTask(std::move(closed));
    EXPECT_EQ(result.isValid(), c.expected.isValid());
    EXPECT_EQ(result, c.expected);
    EXPECT_TRUE(place()->isVisible());
    EXPECT_EQ(navigator()->routeCount(), 1);
  }
}

TEST_F(NavigationTest, PopToRootClosesEveryRouteAboveTheFirstPageAndNothingOnIt) {
  auto second = push(place(), page(QStringLiteral("second")));
  auto third = push(place(), page(QStringLiteral("third")));
  // Four routes: the root, second, third, and a dialog at index 3.
  auto dialog = pushRoute(place(), RouteSpec{page(QStringLiteral("dialog")), RouteKind::dialog});
  EXPECT_EQ(navigator()->routeCount(), 4);
  EXPECT_TRUE(navigator()->contentAt(2)->isVisible()) << "a dialog leaves the page below it in view";
  EXPECT_FALSE(navigator()->contentAt(1)->isVisible());
  popToRoot(topRoute());
  EXPECT_EQ(navigator()->routeCount(), 1);
  // Every task closed by popToRoot completes with no result.
  for (auto* task : {&second, &third, &dialog}) EXPECT_FALSE(awaitTask(std::move(*task)).isValid());
  // Both calls on the root page leave it in place.
  popToRoot(place());
  pop(place());
  EXPECT_EQ(navigator()->routeCount(), 1) << "the first page stays";
  EXPECT_EQ(navigator()->rootPage(), place());
}

TEST_F(NavigationTest, ARouteWhoseContentIsDeletedClosesWithNothing) {
  QWidget* opened = page(QStringLiteral("second"));
  auto closed = push(place(), opened);
  // Deleting the content removes its route and completes the push with no result.
  delete opened;
  EXPECT_EQ(navigator()->routeCount(), 1);
  EXPECT_FALSE(awaitTask(std::move(closed)).isValid());
}

TEST_F(NavigationTest, ANavigatorThatGoesClosesItsOpenRoutes) {
  auto closed = push(place(), page(QStringLiteral("second")));
  // Destroying the frame completes the pending push with an invalid result.
  frame_.reset();
  EXPECT_FALSE(awaitTask(std::move(closed)).isValid());
}

TEST_F(NavigationTest, TheSuccessNoticeShowsForOneSecondAtTheBottom) {
  QElapsedTimer shown;
  shown.start();
  showDoneSnackBar(place(), QStringLiteral("Thiết lập đã được lưu!"));
  NoticeOverlay* overlay = NoticeOverlay::of(place());
  ASSERT_NE(overlay->current(), nullptr);
  QWidget* notice = overlay->current();
  EXPECT_TRUE(visibleTexts(notice).contains(QStringLiteral("Thiết lập đã được lưu!")));
  EXPECT_EQ(notice->geometry().bottom(), frame().rect().bottom());
  EXPECT_EQ(notice->palette().color(QPalette::Window), QColor::fromRgba(0xFFFCAF17));
  saveScreenshot(&frame(), QStringLiteral("notice_done"));
  // Waits up to 3000 ms. The elapsed checks then require the notice to have lasted between 1000
  // and 2500 ms.
  ASSERT_TRUE(spinUntil([&] { return overlay->current() == nullptr; }, 3000));
  EXPECT_GE(shown.elapsed(), 1000);
  EXPECT_LT(shown.elapsed(), 2500);
}

// Fake audio channel that answers isPlaying with false. played() lists the "asset" argument of
// each play call in order.
class WarringNoticeTest : public NavigationTest {
 protected:
  FakeChannel audio{QString::fromLatin1(qzx::channels::audio_player::kChannel), [](qzx::engine::MethodCall& call) {
                      if (call.method() == QLatin1String("isPlaying")) call.success(false);
                    }};
  QStringList played() const {
    QStringList out;
    for (const auto& call : audio.callsOf(QStringLiteral("play"))) out << call.arguments.toMap().value(QStringLiteral("asset")).toString();
    return out;
  }
};

TEST_F(WarringNoticeTest, EachKindShowsItsCardAtTheTopRightAndPlaysItsSoundOnce) {
  AppSettings settings;
  // Two different sounds, so each kind is told by what it plays.
  settings.audioDishCancel = AudioService::keys().value(1);
  settings.audioDishConfirmLocation = AudioService::keys().value(2);
  // Keys at indexes 1 and 2 must differ, or the two kinds could not be told apart by sound.
  ASSERT_NE(settings.audioDishCancel, settings.audioDishConfirmLocation);
  LocalStorage::setAppSettings(settings);
  struct Case {
    int kind;
    QString text;
    QRgb colour;
    QStringList sounds;
  };
  // Kind 1 (cancel) is red and kind 2 (location) is orange. The unknown kind 7 shows an empty red
  // card and plays nothing.
  const Case cases[] = {
      {1, QStringLiteral("Có yêu cầu huỷ món mới!"), 0xFFF44336, {AudioService::getAudio(settings.audioDishCancel)}},
      {2, QStringLiteral("Có món cần xác nhận khu vực"), 0xFFFF9800,
       {AudioService::getAudio(settings.audioDishConfirmLocation)}},
      {7, QString(), 0xFFF44336, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    audio.calls.clear();
    showWarringSnackBar(place(), c.kind);
    auto* card = qobject_cast<WarringSnackBarWidget*>(NoticeOverlay::of(place())->current());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->text(), c.text);
    auto* label = card->findChild<QLabel*>(QStringLiteral("noticeText"));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor::fromRgba(c.colour));
    EXPECT_GE(label->font().weight(), QFont::Bold);
    // Top-right placement: the card ends within 100 px of the top and starts past the frame's
    // middle.
    EXPECT_LE(card->geometry().bottom(), 100);
    EXPECT_GT(card->geometry().left(), frame().width() / 2);
    // Waits up to 1 s for the expected number of plays, then spins a few more turns so any extra
    // play would also show. For kind 7 the wait returns at once.
    spinUntil([&] { return played().size() >= c.sounds.size(); }, 1000);
    spinTurns(5);
    EXPECT_EQ(played(), c.sounds);
    if (c.kind == 1) saveScreenshot(&frame(), QStringLiteral("notice_warring_cancel"));
  }
}

TEST_F(WarringNoticeTest, ASecondNoticeReplacesTheFirstAndPlaysAgain) {
  showDoneSnackBar(place(), QStringLiteral("Thành công!"));
  // QPointer, so a notice that has been deleted also counts as hidden.
  QPointer<QWidget> done = NoticeOverlay::of(place())->current();
  showWarringSnackBar(place(), 1);
  QPointer<QWidget> first = NoticeOverlay::of(place())->current();
  EXPECT_FALSE(done && done->isVisible()) << "a new notice hides the one showing";
  showWarringSnackBar(place(), 1);
  spinTurns();
  EXPECT_FALSE(first && first->isVisible());
  // The second card of the same kind plays its sound again, and both plays use the same asset.
  ASSERT_TRUE(spinUntil([&] { return played().size() == 2; }));
  EXPECT_EQ(played()[0], played()[1]);
}

TEST_F(WarringNoticeTest, NoSoundWhenItsNoticeIsSwitchedOff) {
  AppSettings settings;
  // With this notice switched off, the card still shows its text but plays nothing.
  settings.noticeKitchenCancel = false;
  LocalStorage::setAppSettings(settings);
  showWarringSnackBar(place(), 1);
  spinTurns(10);
  EXPECT_TRUE(played().isEmpty());
  EXPECT_EQ(qobject_cast<WarringSnackBarWidget*>(NoticeOverlay::of(place())->current())->text(),
            QStringLiteral("Có yêu cầu huỷ món mới!"));
}

}  // namespace
