// The return page follows the window's size in each of its views, and so does a kitchen-waiting
// dialog open on it: after a resize each stands as if built at that size.

#include "features/pages/finish/kitchen_waiting_dialogs.h"
#include "finish_page_fixture.h"
#include "support/home_holder.h"
#include "support/layout_check.h"

using namespace finish_page_test;

namespace {

FinishPage* returnPageOf(TestFrame& f) { return qobject_cast<FinishPage*>(f.navigator()->rootPage()); }

template <class View>
bool shows(TestFrame& f) {
  FinishPage* page = returnPageOf(f);
  return page && page->body()->shows() == BodyFinishWidget::Shows::content &&
         qobject_cast<View*>(page->body()->view()) != nullptr;
}

// Presses the widget of this name on the return page, once it is there.
void press(TestFrame& f, const QString& name) {
  QAbstractButton* button = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (button = returnPageOf(f)->findChild<QAbstractButton*>(name)) != nullptr; }))
      << name.toStdString();
  click(button);
}

TEST_F(FinishPageTest, EachViewOfTheReturnPageFollowsTheWindowSize) {
  DemoData::LoginSetup login;
  LocalStorage::setDataLogin(LoginResponse::fromJson(DemoData::loginAnswer(login)));
  struct Case {
    QString name;
    FinishViewType view;
    std::function<bool(TestFrame&)> shown;
    // What a cook does on the view before it is compared, and what then shows.
    std::function<void(TestFrame&)> then;
    std::function<bool(TestFrame&)> thenShown;
  };
  const QList<Case> cases{
      {QStringLiteral("finish_by_table_resized"), FinishViewType::table, shows<FinishViewByTableWidget>, {}, {}},
      {QStringLiteral("finish_by_dish_resized"), FinishViewType::dish, shows<FinishViewByDishWidget>, {}, {}},
      {QStringLiteral("finish_kitchen_waiting_resized"), FinishViewType::waiting, shows<KitchenWaitingWidget>, {}, {}},
      {QStringLiteral("finish_kitchen_waiting_dialog_resized"), FinishViewType::waiting, shows<KitchenWaitingWidget>,
       [](TestFrame& f) { press(f, QStringLiteral("chooseCancel")); },
       [](TestFrame& f) { return qobject_cast<KitchenDoneChoiceDialog*>(f.navigator()->topContent()) != nullptr; }},
  };
  // The page alone, without the shell (a second shell would send both to its first page), each
  // with data sources of its own, so that what the fresh page loads does not rebuild or measure
  // again the page that was resized. Each has the shell's holder, its clock stopped at the time
  // the served calls count back from, so that both read the same ages; and the return page's
  // holder, kept while the frame lives, opens the page in the view the case names, the by-table
  // view with its kitchen-done band open so that its cards are compared too.
  HomeNotifier::Options stopped;
  stopped.clock = [at = demoMadeAt] { return at; };
  const auto returnPageIn = [&](TestFrame& f, FinishViewType view) -> ProviderContainer& {
    ProviderContainer& own = newContainer({homeHolderWith(stopped)});
    own.watch(homeProvider.select(&HomeState::currentTime), &f, [](const std::optional<DateTime>&) {});
    own.notifier(homeProvider).init();
    own.watch(finishProvider, &f, [](const FinishState&) {});
    own.notifier(finishProvider).onChangeKitchenDoneExpanded(true);
    own.notifier(finishProvider).changeTypeView(view);
    f.navigator()->setRootPage(new FinishPage(own));
    return own;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    expectFollowsWindowSize({
        .build =
            [&](TestFrame& f) {
              ProviderContainer& own = returnPageIn(f, c.view);
              ASSERT_TRUE(spinUntil([&] {
                return returnPageOf(f) && returnPageOf(f)->body()->shows() == BodyFinishWidget::Shows::content;
              })) << "the return page never showed its content";
              // A reload, as choosing the page in the drawer does, fills the location list once the
              // page is drawn.
              spinTurns(2);
              reload(own);
              ASSERT_TRUE(spinUntil([&] {
                return !own.notifier(finishProvider).state().printerLocations.isEmpty() && c.shown(f);
              })) << "the view never showed";
              if (c.then) c.then(f);
            },
        .ready = c.thenShown ? c.thenShown : c.shown,
        .name = c.name,
    });
    dropContainers();
  }
}

}  // namespace
