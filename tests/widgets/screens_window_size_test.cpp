// The login and configuration screens, the shared dialogs and the notices follow the window's
// size: after a resize each stands and draws as if built at that size.

#include "cores/services/detached_task.h"
#include "features/dialogs/app_dialogs.h"
#include "features/dialogs/choice_printer_location_dialog.h"
#include "features/navigation/notices.h"
#include "features/pages/config/config_page.h"
#include "features/pages/login/login_page.h"
#include "plugins/channels.h"
#include "support/layout_check.h"
#include "support/widget_fixture.h"

#include <QRadioButton>

#include <vector>

using namespace qzx;

using namespace widget_test;

namespace {

class WindowSizeScreensTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    makeFrame({printerLocationProvider.overrideWith([](ProviderRef) -> QCoro::Task<QList<PrinterLocationModel>> {
      QList<PrinterLocationModel> locations;
      for (const char* name : {"Bếp nóng", "Bếp lạnh", "Quầy bar"}) {
        PrinterLocationModel l;
        l.id = locations.size() + 1;
        l.name = QString::fromUtf8(name);
        locations << l;
      }
      co_return locations;
    })});
  }

  // The warning notice plays its sound through the audio channel.
  FakeChannel audio{QString::fromLatin1(qzx::channels::audio_player::kChannel), [](qzx::engine::MethodCall& call) {
                      if (call.method() == QLatin1String("isPlaying")) call.success(false);
                    }};
};

TEST_F(WindowSizeScreensTest, TheLoginAndConfigurationScreensFollowTheWindowSize) {
  struct Case {
    const char* name;
    std::function<QWidget*()> screen;
    std::function<bool(QWidget*)> ready;
  };
  const Case cases[] = {
      {"login", [&] { return new LoginPage(container()); },
       [](QWidget* page) {
         auto* login = static_cast<LoginPage*>(page);
         auto* banner = login->findChild<QLabel*>(QStringLiteral("bannerImage"));
         return !login->devices()->shownTexts().join(QString()).isEmpty() && banner && !banner->pixmap().isNull();
       }},
      {"config_chooser", [&] { return new ConfigPage(container()); },
       [](QWidget* page) { return findVisible(page, QStringLiteral("AppErrorSimpleWidget")) != nullptr; }},
      {"config_manual", [] { return new ManualConfigWidget; },
       [](QWidget* page) { return !static_cast<ManualConfigWidget*>(page)->field()->text().isEmpty(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectFollowsWindowSize({
        .build = [&](TestFrame& f) { f.navigator()->setRootPage(c.screen()); },
        .ready = [&](TestFrame& f) { return c.ready(f.navigator()->rootPage()); },
        .name = QStringLiteral("window_size_%1").arg(QLatin1String(c.name)),
    });
  }
}

TEST_F(WindowSizeScreensTest, OpenDialogsAndNoticesFollowTheWindowSize) {
  std::vector<ProcessingHandle> overlays;
  struct Case {
    const char* name;
    std::function<void(QWidget* place)> open;
    std::function<bool(QWidget* top)> ready;
    bool spins = false;  // an activity indicator turns: the pixels differ
  };
  const Case cases[] = {
      {"message",
       [](QWidget* place) {
         startTask(showMessage(place, QStringLiteral("Không kết nối được máy in, vui lòng kiểm tra lại")), "message");
       },
       [](QWidget* top) { return top && top->objectName() == QLatin1String("MessageDialog"); }},
      {"confirm",
       [](QWidget* place) { startTask(showConfirmAction(place, QStringLiteral("Bạn muốn huỷ món này?")), "confirm"); },
       [](QWidget* top) { return top && top->objectName() == QLatin1String("ConfirmActionDialog"); }},
      {"security_code", [](QWidget* place) { startTask(showConfirmInputDialog(place), "code"); },
       [](QWidget* top) { return qobject_cast<ConfirmInputDialog*>(top) != nullptr; }},
      {"processing", [&](QWidget* place) { overlays.push_back(showProcessing(place)); },
       [](QWidget* top) { return qobject_cast<ProcessingWidget*>(top) != nullptr; }, true},
      {"location_chooser",
       [&](QWidget* place) { startTask(showChoicePrinterLocationDialog(place, container()), "location"); },
       [](QWidget* top) { return top && findVisible<QRadioButton>(top) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectFollowsWindowSize({
        .build = [&](TestFrame& f) { c.open(f.navigator()->rootPage()); },
        .ready = [&](TestFrame& f) { return f.navigator()->routeCount() == 2 && c.ready(f.navigator()->topContent()); },
        .name = QStringLiteral("window_size_dialog_%1").arg(QLatin1String(c.name)),
        .comparePixels = !c.spins,
    });
  }

  // A notice over the window, kept up for as long as the check runs.
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    expectFollowsWindowSize({
        .build =
            [kind](TestFrame& f) {
              NoticeOverlay::of(&f)->show(new WarringSnackBarWidget(kind), NoticeOverlay::Placement::topRight,
                                          std::chrono::hours(1));
            },
        .ready = [](TestFrame& f) { return NoticeOverlay::of(&f)->current() != nullptr; },
        .name = QStringLiteral("window_size_notice_%1").arg(kind),
    });
  }
}

}  // namespace
