// The home shell follows the window's size: its open drawer with the profile, and its title bar
// with the real-time badge and the main bill printer chooser, stand after a resize as if built at
// that size.

#include "shell_fixture.h"

#include "features/pages/home/chose_printer_bill_widget.h"
#include "support/layout_check.h"

using namespace shell_test;

namespace {

HomePage* shellIn(TestFrame& f) { return qobject_cast<HomePage*>(f.navigator()->rootPage()); }

TEST_F(ShellTest, TheShellFollowsTheWindowSize) {
  LocalStorage::setDataLogin(LoginResponse::fromJson(login({})));
  struct Case {
    const char* name;
    // Brought about once the shell has started, through the holder of its container.
    std::function<void(HomePage*, HomeNotifier&)> then;
    std::function<bool(HomePage*)> ready;
    // The shell's own part: the pages it shows are checked on their own.
    std::function<QWidget*(HomePage*)> part;
  };
  const Case cases[] = {
      {"drawer", [](HomePage* home, HomeNotifier&) { home->openDrawer(); },
       [](HomePage* home) {
         ProfileWidget* profile = home->drawer()->profile();
         return home->isDrawerOpen() && profile->shows() == ProfileWidget::Shows::data && profile->picture() &&
                profile->picture()->shows() == ProfilePictureWidget::Shows::productWord;
       },
       [](HomePage* home) { return home->drawer()->parentWidget(); }},
      {"app_bar_printers", [](HomePage*, HomeNotifier& holder) { holder.changePageIndex(PageIndexHome::finish); },
       [](HomePage* home) { return home->printerChooser()->printerList() != nullptr; },
       [](HomePage* home) { return static_cast<QWidget*>(home->appBar()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectFollowsWindowSize({
        .build =
            [&](TestFrame& f) {
              // Each shell has data sources of its own: what the fresh one loads must not rebuild
              // or measure again the one that was resized.
              ProviderContainer& own = newContainer(shellOverrides({}, std::make_shared<CountingOrders>()));
              auto* home = new HomePage(own);
              f.navigator()->setRootPage(home);
              ASSERT_TRUE(spinUntil([&] { return home->isStarted(); })) << "the shell never started";
              c.then(home, own.notifier(homeProvider));
            },
        .ready = [&](TestFrame& f) { return shellIn(f) && c.ready(shellIn(f)); },
        .part = [&](TestFrame& f) { return shellIn(f) ? c.part(shellIn(f)) : nullptr; },
        .name = QStringLiteral("shell_window_size_%1").arg(QLatin1String(c.name)),
    });
    dropContainers();
  }
}

}  // namespace
