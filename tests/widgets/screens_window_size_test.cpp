// The login and configuration screens, the shared dialogs and the notices follow the window's
// size: after a resize each stands and draws as if built at that size.

#include "cores/services/detached_task.h"
#include "features/dialogs/app_dialogs.h"
#include "features/dialogs/choice_printer_location_dialog.h"
#include "features/navigation/notices.h"
#include "features/pages/config/config_page.h"
#include "features/pages/login/login_page.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/app_check_box.h"
#include "features/widgets/app_empty_line_widget.h"
#include "features/widgets/custom_list_view_horizontal_only_widget.h"
#include "features/widgets/fixed_row_list_view.h"
#include "features/widgets/item_quantity_widget.h"
#include "features/widgets/note_order_time_widget.h"
#include "features/widgets/side_rail.h"
#include "features/widgets/toggle_switch.h"
#include "plugins/channels.h"
#include "support/layout_check.h"
#include "support/widget_fixture.h"

#include <QHBoxLayout>
#include <QRadioButton>

#include <vector>

using namespace qzx;

using namespace widget_test;

namespace {

// The frame's printer location source is replaced by three fixed locations, so the location
// chooser has entries without a server. The fixture also answers the audio channel for the warning
// notice.
class WindowSizeScreensTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    makeFrame({printerLocationProvider.overrideWith([](ProviderRef) -> QCoro::Task<QList<PrinterLocationModel>> {
      QList<PrinterLocationModel> locations;
      for (const char* name : {"Bếp nóng", "Bếp lạnh", "Quầy bar"}) {
        PrinterLocationModel l;
        // The id is taken before the append, so the three locations get ids 1, 2 and 3.
        l.id = locations.size() + 1;
        l.name = QString::fromUtf8(name);
        locations << l;
      }
      // The task returns its list without waiting on anything.
      co_return locations;
    })});
  }

  // The warning notice plays its sound through the audio channel.
  FakeChannel audio{QString::fromLatin1(qzx::channels::audio_player::kChannel), [](qzx::engine::MethodCall& call) {
                      // Only "isPlaying" gets an answer, false. Other method calls get no answer
                      // from this handler.
                      if (call.method() == QLatin1String("isPlaying")) call.success(false);
                    }};
};

TEST_F(WindowSizeScreensTest, TheLoginAndConfigurationScreensFollowTheWindowSize) {
  // Each case gives a name for the trace and the screenshot, a factory for the root screen, and a
  // check for when the screen is ready to compare.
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
         // Login is ready once the device list shows some text and the banner label exists with a
         // loaded pixmap. A missing banner counts as not ready.
         return !login->devices()->shownTexts().join(QString()).isEmpty() && banner && !banner->pixmap().isNull();
       }},
      {"config_chooser", [&] { return new ConfigPage(container()); },
       [](QWidget* page) { return findVisible(page, QStringLiteral("AppErrorSimpleWidget")) != nullptr; }},
      {"config_manual", [] { return new ManualConfigWidget; },
       [](QWidget* page) { return !static_cast<ManualConfigWidget*>(page)->field()->text().isEmpty(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The screenshot name comes from the case, for example "window_size_login".
    expectFollowsWindowSize({
        .build = [&](TestFrame& f) { f.navigator()->setRootPage(c.screen()); },
        .ready = [&](TestFrame& f) { return c.ready(f.navigator()->rootPage()); },
        .name = QStringLiteral("window_size_%1").arg(QLatin1String(c.name)),
    });
  }
}

TEST_F(WindowSizeScreensTest, OpenDialogsAndNoticesFollowTheWindowSize) {
  // Handles from showProcessing are kept here until the test ends rather than dropped inside the
  // lambda. The vector is declared before the cases because the processing case captures it by
  // reference.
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
         // The dialog's task is started and not awaited; readiness is checked from the route stack
         // instead.
         startTask(showMessage(place, QStringLiteral("Không kết nối được máy in, vui lòng kiểm tra lại")), "message");
       },
       [](QWidget* top) { return top && top->objectName() == QLatin1String("MessageDialog"); }},
      {"confirm",
       [](QWidget* place) { startTask(showConfirmAction(place, QStringLiteral("Bạn muốn huỷ món này?")), "confirm"); },
       [](QWidget* top) { return top && top->objectName() == QLatin1String("ConfirmActionDialog"); }},
      {"security_code", [](QWidget* place) { startTask(showConfirmInputDialog(place), "code"); },
       [](QWidget* top) { return qobject_cast<ConfirmInputDialog*>(top) != nullptr; }},
      // Higher than the room the dialog leaves it at 1280 x 720, not at 1920 x 1080.
      {"image",
       [](QWidget* place) { startTask(showImageDialog(place, QStringLiteral("assets/images/login.png")), "image"); },
       [](QWidget* top) { return top && top->objectName() == QLatin1String("ImageDialog"); }},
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
              // Each kind is shown top right. It is ready as soon as the overlay reports a current
              // notice.
              NoticeOverlay::of(&f)->show(new WarringSnackBarWidget(kind), NoticeOverlay::Placement::topRight,
                                          std::chrono::hours(1));
            },
        .ready = [](TestFrame& f) { return NoticeOverlay::of(&f)->current() != nullptr; },
        .name = QStringLiteral("window_size_notice_%1").arg(kind),
    });
  }
}

// The rail look for the resize check. It leaves indent at its default.
const SideRailLook kResizedRailLook{.width = 110,
                                    .icon = 28,
                                    .padding = 24,
                                    .gap = 4,
                                    .label = AppTextStyle::regular(),
                                    .chosenLabel = AppTextStyle::bold()};

// A box whose width comes from its margins, set in units, and its text: the list measures it only
// once the box has its new margins.
QWidget* measuredBox(int index) {
  // The margins are 18, 6, 18, 6 units and the text is "Lẩu thái N", so the box's width depends on
  // both.
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  Responsive::setMargins(column, 18, 6, 18, 6);
  auto* label = new QLabel(QStringLiteral("Lẩu thái %1").arg(index));
  AppTextStyle::apply(label, AppTextStyle::medium());
  column->addWidget(label);
  return box;
}

// The shared lists, the rail and the small pieces a page is made of, side by side.
QWidget* sharedPieces() {
  // A row holding the rail and a column with a horizontal list, a row list, a note and an empty
  // line.
  auto* screen = new QWidget;
  auto* row = new QHBoxLayout(screen);
  Responsive::setMargins(row, 8);
  Responsive::setSpacing(row, 8);
  auto* rail = new SideRail(kResizedRailLook);
  // Two entries. Entry 1 is chosen and entry 2 carries a badge of 4, so the resized rail draws
  // both a selection and a badge.
  rail->addEntries(rail->column(), {{1, AppIcon::table, "Bàn"}, {2, AppIcon::tag, "Món"}});
  // The stretch keeps the entries at the top of the rail.
  rail->column()->addStretch(1);
  rail->setCurrent(1);
  rail->setBadge(2, 4);
  row->addWidget(rail);
  auto* column = new QVBoxLayout;
  Responsive::setSpacing(column, 10);
  row->addLayout(column, 1);
  // A strip of 30 boxes, each built by measuredBox.
  auto* strip = new CustomListViewHorizontalOnlyWidget(30, measuredBox);
  // The height is set again on each scale change. Going by the start test, where w(40) is 40 at
  // 1280 x 720 and 60 at 1920 x 1080, w(60) gives 60 and then 90.
  Responsive::follow(strip, [strip] { strip->setFixedHeight(Responsive::w(60)); });
  // Left alignment keeps the strip at its own width instead of stretching it across the column.
  column->addWidget(strip, 0, Qt::AlignLeft);
  column->addWidget(new FixedRowListView(200, 44, 4,
                                         [](int index) {
                                           auto* line = new QWidget;
                                           auto* cells = new QHBoxLayout(line);
                                           Responsive::setMargins(cells, 10, 0, 10, 0);
                                           cells->addWidget(new AppCheckBox(QStringLiteral("Món %1").arg(index)), 1);
                                           // The quantity runs from 1 to 12; for example, index 13
                                           // gives 2.
                                           cells->addWidget(new ItemQuantityWidget(index % 12 + 1));
                                           cells->addWidget(new ToggleSwitch(QStringLiteral("Còn bán")));
                                           return line;
                                         }),
                    1);
  column->addWidget(new NoteOrderTimeWidget(QStringLiteral("Ít cay, không hành")));
  column->addWidget(new AppEmptyLineWidget(QStringLiteral("Không có món nào")));
  return screen;
}

TEST_F(WindowSizeScreensTest, TheSharedListsRailAndPiecesFollowTheWindowSize) {
  // No ready check is given, only the build and the screenshot name.
  expectFollowsWindowSize({
      .build = [](TestFrame& f) { f.navigator()->setRootPage(sharedPieces()); },
      .name = QStringLiteral("window_size_shared_pieces"),
  });
}

}  // namespace
