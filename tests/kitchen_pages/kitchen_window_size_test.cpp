// The kitchen page follows the window's size: after a resize it stands as if built at that size,
// and so do its confirmation dialogs open on top. Each shell has data sources of its own: what the
// fresh one loads must not rebuild or measure again the one that was resized.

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
  expectFollowsWindowSize({
      .build = [&](TestFrame& f) { f.navigator()->setRootPage(new HomePage(shellContainer())); },
      .ready = showsDishes,
      .name = QStringLiteral("kitchen_resized"),
  });
}

// The start dialog of every waiting dish, its list as tall as the window allows, and the finish
// dialog of one chip, its list as tall as its lines.
TEST_F(KitchenPagesTest, TheConfirmDialogsOpenOnTheKitchenPageFollowTheWindowSize) {
  struct Case {
    QString name;
    std::function<QWidget*(CookingPage*)> press;
  };
  const QList<Case> cases{
      {QStringLiteral("kitchen_start_dialog_resized"),
       [](CookingPage* page) { return page->startWidget()->findChild<QWidget*>(QStringLiteral("startAllButton")); }},
      {QStringLiteral("kitchen_finish_dialog_resized"),
       [](CookingPage* page) -> QWidget* {
         const QList<ItemsWaitingFinishLineWidget*> chips = page->finishWidget()->chips();
         return chips.isEmpty() ? nullptr : chips.first();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    expectFollowsWindowSize({
        .build =
            [&](TestFrame& f) {
              f.navigator()->setRootPage(new HomePage(shellContainer()));
              ASSERT_TRUE(spinUntil([&] { return showsDishes(f); }, 5000)) << "the kitchen page never drew its dishes";
              settle();
              click(c.press(kitchenOf(f)));
            },
        .ready =
            [](TestFrame& f) { return qobject_cast<ConfirmCookingWidget*>(f.navigator()->topContent()) != nullptr; },
        .name = c.name,
    });
    dropContainers();
  }
}

}  // namespace
