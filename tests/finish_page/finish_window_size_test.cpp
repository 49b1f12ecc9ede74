// The return page follows the window's size in each of its views, and so does a kitchen-waiting
// dialog open on it: after a resize each stands as if built at that size.

#include "features/pages/finish/kitchen_waiting_dialogs.h"
#include "finish_page_fixture.h"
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
  makeFrame();
  // The page alone, without the shell: a second shell would send both to its first page. The
  // shell's holder is there with its clock stopped, so that every age reads the same.
  QObject keeper;
  container().watch(homeProvider.select(&HomeState::currentTime), &keeper, [](const std::optional<DateTime>&) {});
  container().notifier(homeProvider).init();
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
  // The return page's holder lives through the test: each page opens in the view it names, the
  // by-table view with its kitchen-done band open so that its cards are compared too.
  container().watch(finishProvider, &keeper, [](const FinishState&) {});
  container().notifier(finishProvider).onChangeKitchenDoneExpanded(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    container().notifier(finishProvider).changeTypeView(c.view);
    expectFollowsWindowSize({
        .build =
            [&](TestFrame& f) {
              f.navigator()->setRootPage(new FinishPage(container()));
              ASSERT_TRUE(spinUntil([&] {
                return returnPageOf(f) && returnPageOf(f)->body()->shows() == BodyFinishWidget::Shows::content;
              })) << "the return page never showed its content";
              // A reload, as choosing the page in the drawer does, fills the location list once the
              // page is drawn.
              spinTurns(2);
              reload();
              ASSERT_TRUE(spinUntil([&] { return !state().printerLocations.isEmpty() && c.shown(f); }))
                  << "the view never showed";
              if (c.then) c.then(f);
            },
        .ready = c.thenShown ? c.thenShown : c.shown,
        .name = c.name,
    });
  }
}

}  // namespace
