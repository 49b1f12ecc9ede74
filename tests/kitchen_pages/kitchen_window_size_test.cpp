// The kitchen page follows the window's size: after a resize it stands as if built at that size,
// and so does its confirmation dialog open on top.

#include "kitchen_fixture.h"
#include "support/layout_check.h"

using namespace kitchen_test;

namespace {

CookingPage* kitchenOf(TestFrame& f) {
  auto* home = qobject_cast<HomePage*>(f.navigator()->rootPage());
  return home ? qobject_cast<CookingPage*>(home->body()) : nullptr;
}

bool showsDishes(TestFrame& f) { return kitchenOf(f) && kitchenOf(f)->shows() == CookingPage::Shows::dishes; }

TEST_F(KitchenPagesTest, TheKitchenPageFollowsTheWindowSize) {
  makeFrame();
  expectFollowsWindowSize({
      .build = [&](TestFrame& f) { f.navigator()->setRootPage(new HomePage(container())); },
      .ready = showsDishes,
      .name = QStringLiteral("kitchen_resized"),
  });
}

TEST_F(KitchenPagesTest, TheStartDialogOpenOnTheKitchenPageFollowsTheWindowSize) {
  makeFrame();
  expectFollowsWindowSize({
      .build =
          [&](TestFrame& f) {
            f.navigator()->setRootPage(new HomePage(container()));
            ASSERT_TRUE(spinUntil([&] { return showsDishes(f); }, 5000)) << "the kitchen page never drew its dishes";
            settle();
            click(kitchenOf(f)->startWidget()->findChild<QWidget*>(QStringLiteral("startAllButton")));
          },
      .ready = [](TestFrame& f) { return qobject_cast<ConfirmStartWidget*>(f.navigator()->topContent()) != nullptr; },
      .name = QStringLiteral("kitchen_start_dialog_resized"),
  });
}

}  // namespace
