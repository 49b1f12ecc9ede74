// The kitchen page follows the window's size: after a resize it stands as if built at that size.

#include "kitchen_fixture.h"
#include "support/layout_check.h"

using namespace kitchen_test;

namespace {

TEST_F(KitchenPagesTest, TheKitchenPageFollowsTheWindowSize) {
  makeFrame();
  auto kitchenOf = [](TestFrame& f) -> CookingPage* {
    auto* home = qobject_cast<HomePage*>(f.navigator()->topContent());
    return home ? qobject_cast<CookingPage*>(home->body()) : nullptr;
  };
  expectFollowsWindowSize({
      .build = [&](TestFrame& f) { f.navigator()->setRootPage(new HomePage(container())); },
      .ready = [&](TestFrame& f) { return kitchenOf(f) && kitchenOf(f)->shows() == CookingPage::Shows::dishes; },
      .name = QStringLiteral("kitchen_resized"),
  });
}

}  // namespace
