// The shared view components: the elapsed-time chip, the small pieces, the layout chooser, the
// virtualised grid and horizontal list, and the full-screen toggle.

#include "configs/app_colors.h"
#include "features/pages/home/home_notifier.h"
#include "features/widgets/app_empty_widget.h"
#include "features/widgets/builder_widget.h"
#include "features/widgets/button_with_icon_widget.h"
#include "features/widgets/item_quantity_widget.h"
#include "features/widgets/box_time_delay_widget.h"
#include "features/widgets/button_window_toggle_full_screen_widget.h"
#include "features/widgets/chose_layout_type_base_widget.h"
#include "features/widgets/custom_grid_view_scrollbar.h"
#include "features/widgets/custom_list_view_horizontal_only_widget.h"
#include "features/widgets/icon_button.h"
#include "plugins/channels.h"
#include "support/demo_data.h"
#include "support/home_holder.h"
#include "support/widget_fixture.h"

#include <QHBoxLayout>

using namespace qzx;

using namespace widget_test;

namespace {

// One minute in microseconds, the unit DateTime::addMicroseconds takes, so 1.5 minutes is
// 90'000'000.
constexpr qint64 kMinute = 60'000'000;
// A fixed reference time, so no case depends on the wall clock.
const DateTime kNow = DateTime::fromLocal(2024, 5, 17, 11, 30);

// A negative argument gives a time after kNow: ago(-3) is kNow plus 180'000'000 microseconds.
DateTime ago(double minutes) { return kNow.addMicroseconds(-qint64(minutes * kMinute)); }

// The table pins the chip's rule as its cases assert it. Up to the wish the value is the whole
// minutes gone: 14 against 15 gives 14. At the wish it is 0. Past it the value is the negative
// overrun and late: 12 against 10 gives -2. A time placed in the future adds its minutes to the
// wish: -12 against 10 gives 22. Without a wish the value is the negated minutes and never late.
TEST(BoxTimeDelayRule, CountsWholeMinutesAgainstTheWishedTime) {
  struct Case {
    const char* name;
    double minutesAgo;
    std::optional<qint64> wish;
    qint64 value;
    bool late;
  };
  const Case cases[] = {
      {"just placed", 0.5, 10, 0, false},
      {"90 seconds ago counts as -1 minute", 1.5, 10, 1, false},
      {"9 minutes", 9, 10, 9, false},
      {"exactly the wished time", 10, 10, 0, false},
      {"a minute past", 11, 10, -1, true},
      {"12 minutes", 12, 10, -2, true},
      {"a second short of 11 minutes", 11 - 1.0 / 60, 10, 0, false},
      {"wish 15, 14 minutes", 14, 15, 14, false},
      {"wish 15, 16 minutes", 16, 15, -1, true},
      {"placed 3 minutes in the future", -3, 10, 3, false},
      {"placed 12 minutes in the future", -12, 10, 22, false},
      {"login data not read yet: raw minutes", 5, std::nullopt, -5, false},
      {"login data not read yet, long ago: still on time", 40, std::nullopt, -40, false},
  };
  // Each case is traced by name, so a failing row names itself in the output.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pure rule takes the placed time, the reference time and the optional wish, and returns
    // the shown value with its late flag.
    const auto shown = BoxTimeDelayWidget::compute(ago(c.minutesAgo), kNow, c.wish);
    EXPECT_EQ(shown.value, c.value);
    EXPECT_EQ(shown.late, c.late);
  }
}

// The frame is built in SetUp rather than in the constructor. By then a subclass's overrides()
// dispatches to the subclass, so fixtures below can replace providers before any widget reads
// them.
class ComponentTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    makeFrame(overrides());
  }
  virtual QList<ProviderOverride> overrides() { return {}; }

  // Places a widget alone on a fresh page of the frame.
  template <class W>
  W* show(W* widget, QSize size = {}) {
    // The layout is parented to the page, and the page goes to the navigator, so the test deletes
    // neither the widget nor its page.
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(widget, 0, Qt::AlignCenter);
    // A default QSize is invalid, so without a size the widget keeps whatever size its own hints
    // give.
    if (size.isValid()) widget->setFixedSize(size);
    navigator()->setRootPage(page);
    // Layout and queued work settle here, so callers read final geometry.
    spinTurns();
    return widget;
  }

  // Counts pixels whose summed absolute red, green and blue difference from the colour is below
  // the tolerance, ignoring alpha. With the default 40, a pixel of (250,250,250) is 15 from white
  // and counts.
  static int pixelsNear(const QImage& image, QColor colour, int tolerance = 40) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor p = image.pixelColor(x, y);
        if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) + std::abs(p.blue() - colour.blue()) <
            tolerance)
          ++count;
      }
    }
    return count;
  }
};

// The chip is placed 12 minutes before kNow in every case. Against the default wish of 10 that
// shows "-2p" in the late colour. Against a stored 15 it shows "12p" in the on-time colour.
TEST_F(ComponentTest, TheChipUsesTheStoredWishedTimeAndItsColours) {
  const QColor late = QColor::fromRgba(AppColors::titleOrderTimeDelayColor);
  const QColor onTime = QColor::fromRgba(AppColors::titleOrderTimeNewColor);
  struct Case {
    const char* name;
    std::optional<qint64> storedWish;  // none: no login data stored
    std::optional<QColor> background;
    QString text;
    QColor colour;
  };
  const Case cases[] = {
      {"no login data: 10 minutes", std::nullopt, std::nullopt, QStringLiteral("-2p"), late},
      {"stored 15 minutes", 15, std::nullopt, QStringLiteral("12p"), onTime},
      {"transparent background", std::nullopt, QColor(Qt::transparent), QStringLiteral("-2p"), late},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case opens its own store folder, named from the case with spaces turned to underscores.
    // A wish stored by one case therefore cannot reach the next.
    LocalStorage::initialize(storeFolder() + QStringLiteral("/") + QString::fromLatin1(c.name).replace(' ', '_'));
    if (c.storedWish) {
      DemoData::LoginSetup setup;
      setup.timeOfWish = *c.storedWish;
      LocalStorage::setDataLogin(LoginResponse::fromJson(DemoData::loginAnswer(setup)));
    }
    // Without this the chip could read a login value cached by the previous case instead of the
    // store just opened.
    container().invalidate(dataLoginProvider);
    auto* chip = show(new BoxTimeDelayWidget(container(), ago(12), c.background));
    // The chip counts against kNow, so the expected text is exact.
    chip->setReferenceTime(kNow);
    ASSERT_TRUE(spinUntil([&] { return chip->text() == c.text; })) << chip->text().toStdString();
    EXPECT_EQ(chip->color(), c.colour);
    const QImage image = chip->grab().toImage();
    const QColor middleLeft = image.pixelColor(2, image.height() / 2);
    // With a background given, the label carries the colour and the left edge does not. Otherwise
    // the chip is filled with the colour and the label is white.
    if (c.background) {
      EXPECT_GT(pixelsNear(image, c.colour), 5) << "the label is drawn in the colour";
      EXPECT_NE(middleLeft, c.colour);
    } else {
      EXPECT_EQ(middleLeft, c.colour) << "the chip is filled with the colour";
      EXPECT_GT(pixelsNear(image, Qt::white), 5) << "with a white label";
    }
  }
}

// The login provider waits on the gate and then yields no data. The test can therefore see the
// chip both before and after the login data has been read.
class LoadingLoginTest : public ComponentTest {
 protected:
  Gate gate;
  QList<ProviderOverride> overrides() override {
    return {dataLoginProvider.overrideWith([this](ProviderRef) -> QCoro::Task<std::optional<LoginResponse>> {
      co_await gate.wait();
      co_return std::nullopt;
    })};
  }
};

TEST_F(LoadingLoginTest, UntilTheLoginDataIsReadTheChipShowsTheRawMinutesOnTime) {
  auto* chip = show(new BoxTimeDelayWidget(container(), ago(5)));
  chip->setReferenceTime(kNow);
  // Before the read the chip shows the raw negated minutes: 5 minutes ago gives "-5p", and the
  // chip is not late.
  EXPECT_EQ(chip->text(), QStringLiteral("-5p"));
  EXPECT_FALSE(chip->shown().late);
  gate.open();
  // Once the read finishes with no data, the default wish of 10 applies: 5 minutes against 10
  // gives "5p".
  ASSERT_TRUE(spinUntil([&] { return chip->text() == QStringLiteral("5p"); }));
  // 5 plus 6 is 11 minutes against the default 10, which gives -1 and late.
  chip->setReferenceTime(kNow.addMicroseconds(6 * kMinute));
  EXPECT_EQ(chip->text(), QStringLiteral("-1p")) << "a new reference time rebuilds the chip";
  EXPECT_TRUE(chip->shown().late);
}

// Inside the home shell the chip counts from the home state's clock, which the shell's tick advances.
class HomeClockTest : public ComponentTest {
 protected:
  // The notifier's clock lambda reads this field through this. A test moves the home state's time
  // by changing clock and calling updateCurrentTime.
  DateTime clock = kNow;
  QList<ProviderOverride> overrides() override {
    LocalStorage::setApiUrl(QStringLiteral("http://127.0.0.1:1/api"));
    HomeNotifier::Options options;
    // With an hour's reconnect delay, no reconnect attempt falls inside the test.
    options.reconnectDelay = std::chrono::hours(1);
    options.clock = [this] { return clock; };
    return {homeHolderWith(options)};
  }
};

TEST_F(HomeClockTest, TheChipFollowsTheHomeStatesCurrentTime) {
  QObject shell;
  container().watch(homeProvider, &shell, [](const HomeState&) {});
  // The current time is pushed once, so the chip counts from kNow: 3 minutes against 10 gives
  // "3p".
  container().notifier(homeProvider).updateCurrentTime();
  auto* chip = show(new BoxTimeDelayWidget(container(), ago(3)));
  ASSERT_TRUE(spinUntil([&] { return chip->text() == QStringLiteral("3p"); })) << chip->text().toStdString();
  // The clock moves 9 minutes, so the placed time is 12 minutes old.
  clock = kNow.addMicroseconds(9 * kMinute);
  container().notifier(homeProvider).updateCurrentTime();
  EXPECT_EQ(chip->text(), QStringLiteral("-2p")) << "12 minutes against the default 10";
  EXPECT_TRUE(chip->shown().late);
}

TEST_F(ComponentTest, SmallPiecesShowWhatTheyAreGiven) {
  // An empty note returns nullptr rather than an empty label, so callers must test the result
  // before adding it.
  EXPECT_EQ(BuilderWidget::buildNoteForItem(QString()), nullptr) << "an empty note builds nothing at all";
  std::unique_ptr<QWidget> note(BuilderWidget::buildNoteForItem(QStringLiteral("Ít cay, không hành")));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(static_cast<QLabel*>(note.get())->text(), QStringLiteral("Ít cay, không hành"));
  EXPECT_EQ(note->palette().color(QPalette::WindowText), QColor::fromRgba(0xFFFF9800));

  EXPECT_EQ(AppEmptyWidget().message(), QStringLiteral("Không có dữ liệu"));
  EXPECT_EQ(AppEmptyWidget(QStringLiteral("Không có khu vực nào")).message(), QStringLiteral("Không có khu vực nào"));

  // The badge is checked for a bold font and equal width and height.
  auto* badge = show(new ItemQuantityWidget(12));
  EXPECT_GE(badge->font().weight(), QFont::Bold);
  EXPECT_EQ(badge->width(), badge->height()) << "a circle";

  int pressed = 0;
  // A label too long for 120 pixels is used to check that it is scaled down into the button rather
  // than clipped past its sides.
  auto* button = show(new ButtonWithIconWidget([&] { ++pressed; }, QStringLiteral("Gửi bếp rất dài để không vừa"),
                                               std::nullopt, std::nullopt, 36, AppIcon::print),
                      QSize(120, 36));
  EXPECT_EQ(button->background(), QColor::fromRgba(AppColors::primary));
  EXPECT_EQ(button->contentColor(), QColor(Qt::white));
  EXPECT_EQ(button->height(), 36);
  click(button);
  EXPECT_EQ(pressed, 1);
  // The label is scaled into the button: no white of it reaches the button's sides.
  const QImage image = button->grab().toImage();
  const int h = image.height();
  // Each check takes a strip 6 pixels wide over the middle half of the height at one side. With a
  // tolerance of 60, no near-white pixel may appear there.
  EXPECT_EQ(pixelsNear(image.copy(0, h / 4, 6, h / 2), Qt::white, 60), 0);
  EXPECT_EQ(pixelsNear(image.copy(image.width() - 6, h / 4, 6, h / 2), Qt::white, 60), 0);
  EXPECT_GT(pixelsNear(image, Qt::white, 60), 20) << "the label is there";
}

// Only two layout types exist, so the one not current is the other.
TEST_F(ComponentTest, TheLayoutChooserMarksTheCurrentTypeAndReportsEveryPress) {
  QList<LayoutViewListType> reported;
  auto* chooser = show(new ChoseLayoutTypeBaseWidget(LayoutViewListType::customGridView,
                                                     [&](LayoutViewListType t) { reported << t; }));
  const QColor accent = QColor::fromRgba(AppColors::accent);
  struct Case {
    LayoutViewListType current;
    LayoutViewListType press;
  };
  const Case cases[] = {
      {LayoutViewListType::customGridView, LayoutViewListType::customGridView},
      {LayoutViewListType::customGridView, LayoutViewListType::listviewHorizontal},
      {LayoutViewListType::listviewHorizontal, LayoutViewListType::listviewHorizontal},
  };
  for (const Case& c : cases) {
    chooser->setCurrent(c.current);
    const auto other = c.current == LayoutViewListType::customGridView ? LayoutViewListType::listviewHorizontal
                                                                      : LayoutViewListType::customGridView;
    EXPECT_EQ(chooser->button(c.current)->color(), accent);
    EXPECT_NE(chooser->button(other)->color(), accent);
    reported.clear();
    click(chooser->button(c.press));
    // A press on the type already current is reported too, as the first case checks.
    EXPECT_EQ(reported, QList{c.press});
  }
  saveScreenshot(chooser, QStringLiteral("component_layout_chooser"));
}

// The test expects the default box size to be 300 pixels. A viewport 1000 wide gives
// ceil(1000/300) = 4 columns, and each square item is at most 300 wide.
TEST_F(ComponentTest, TheGridBuildsOnlyTheRowsInViewAndFollowsTheBoxSize) {
  QList<int> builtNow;
  auto* grid = new CustomGridViewScrollbar(container(), 1000, [&](int index) {
    auto* box = new QLabel(QString::number(index));
    box->setAlignment(Qt::AlignCenter);
    box->setStyleSheet(QStringLiteral("border: 1px solid #ccc;"));
    return box;
  });
  navigator()->setRootPage(grid);
  spinTurns();
  const int width = grid->viewport()->width();
  const int height = grid->viewport()->height();
  ASSERT_GT(width, 600);
  EXPECT_EQ(grid->columnCount(), int(std::ceil(width / 300.0)));
  EXPECT_LE(grid->itemExtent(), 300.0);
  // One row more than the viewport height holds, to allow for a row cut off at an edge.
  const int rowsInView = int(std::ceil(height / grid->itemExtent())) + 1;
  EXPECT_LE(grid->builtIndexes().size(), rowsInView * grid->columnCount());
  EXPECT_EQ(grid->builtIndexes().first(), 0);
  QWidget* first = grid->itemAt(0);
  EXPECT_NEAR(first->width(), first->height(), 1) << "square items";
  EXPECT_LT(grid->edgeScrollBar()->geometry().right(), grid->viewport()->geometry().left() + 1)
      << "the scrollbar sits on the left edge";
  saveScreenshot(grid, QStringLiteral("component_grid"));

  // Far down: only the rows there are built, the first ones are gone.
  grid->scrollModel()->setValue(int(500 / grid->columnCount() * grid->itemExtent()));
  spinTurns();
  const QList<int> there = grid->builtIndexes();
  ASSERT_FALSE(there.isEmpty());
  EXPECT_GE(there.first(), 400);
  EXPECT_LE(there.last(), 600);
  EXPECT_LE(there.size(), rowsInView * grid->columnCount());
  // Jumping far down does not build the rows passed over, so the total number of builds stays
  // below 100.
  EXPECT_LT(grid->buildCount(), 100) << "nothing between the two views was built";

  // A new box size re-lays out at once.
  AppSettings settings = LocalStorage::getAppSettings();
  settings.boxSizeView = 150;
  LocalStorage::setAppSettings(settings);
  container().invalidate(appSettingsProvider);
  spinTurns();
  EXPECT_EQ(grid->columnCount(), int(std::ceil(width / 150.0)));
  // One extra pixel allows for rounding of the narrower item width.
  EXPECT_LE(grid->itemAt(grid->builtIndexes().first())->width(), 151);
}

TEST_F(ComponentTest, TheHorizontalListBuildsOnlyWhatIsInViewAndShrinksToItsItems) {
  auto makeBox = [](int width) {
    return [width](int index) {
      auto* box = new QLabel(QString::number(index));
      box->setFixedWidth(width);
      return box;
    };
  };
  auto* page = new QWidget;
  auto* row = new QHBoxLayout(page);
  auto* longList = new CustomListViewHorizontalOnlyWidget(500, makeBox(200));
  auto* shortList = new CustomListViewHorizontalOnlyWidget(3, makeBox(100));
  row->addWidget(longList, 1);
  row->addWidget(shortList, 1);
  row->addStretch(1);
  navigator()->setRootPage(page);
  spinTurns();

  // The whole items that fit, plus two for the ones cut at either edge. A viewport 700 wide gives
  // 3 + 2 = 5.
  const int inView = longList->viewport()->width() / 200 + 2;
  EXPECT_LE(longList->builtIndexes().size(), inView);
  EXPECT_EQ(longList->builtIndexes().first(), 0);
  // The content spans every item, not just the built ones: 500 items of 200 pixels is 100000.
  EXPECT_EQ(longList->contentWidth(), 500 * 200);
  EXPECT_LT(longList->edgeScrollBar()->geometry().bottom(), longList->viewport()->geometry().top() + 1)
      << "the scrollbar sits on the top edge";
  // 200 times 250 is 50000 pixels, which puts item 250 exactly at the left edge, x 0.
  longList->scrollModel()->setValue(200 * 250);
  spinTurns();
  const QList<int> there = longList->builtIndexes();
  ASSERT_FALSE(there.isEmpty());
  EXPECT_EQ(there.first(), 250);
  EXPECT_LE(there.size(), inView);
  EXPECT_EQ(longList->itemAt(250)->x(), 0);

  // Three boxes of 100 pixels make 300, and the stretch beside the list takes the rest of the row.
  EXPECT_EQ(shortList->viewport()->width(), 300) << "only as wide as its three items";
  EXPECT_EQ(shortList->builtIndexes(), (QList<int>{0, 1, 2}));
}

// The fake window manager keeps the full-screen state. It answers isFullScreen with that state and
// takes the state asked for from each setFullScreen call.
class FullScreenTest : public ComponentTest {
 protected:
  bool fullScreen = false;
  FakeChannel windowManager{QString::fromLatin1(qzx::channels::window_manager::kChannel),
                            [this](qzx::engine::MethodCall& call) {
                              if (call.method() == QLatin1String("isFullScreen")) call.success(fullScreen);
                              if (call.method() == QLatin1String("setFullScreen"))
                                fullScreen = call.argument(QStringLiteral("isFullScreen")).toBool();
                            }};
};

TEST_F(FullScreenTest, ThePressAsksForTheOppositeStateAndTheIconFollowsTheAnswer) {
  auto* toggle = show(new ButtonWindowToggleFullScreenWidget(container(), Qt::black));
  // The toggle's first query must arrive before its starting icon is checked.
  ASSERT_TRUE(spinUntil([&] { return !windowManager.callsOf(QStringLiteral("isFullScreen")).isEmpty(); }));
  spinTurns();
  EXPECT_FALSE(toggle->showsFullScreen());
  EXPECT_EQ(toggle->glyph(), AppIcon::fullscreen);

  // Two presses: the first asks for full screen, and the second asks to leave it.
  for (const bool expected : {true, false}) {
    SCOPED_TRACE(expected);
    click(toggle);
    ASSERT_TRUE(spinUntil([&] { return toggle->showsFullScreen() == expected; }));
    const auto sets = windowManager.callsOf(QStringLiteral("setFullScreen"));
    ASSERT_FALSE(sets.isEmpty());
    // The last setFullScreen call carries the opposite of the state shown before the press.
    EXPECT_EQ(sets.last().arguments.toMap().value(QStringLiteral("isFullScreen")), QVariant(expected));
    EXPECT_EQ(toggle->glyph(), expected ? AppIcon::fullscreenExit : AppIcon::fullscreen);
  }
}

// This fixture installs no window-manager channel, so the toggle shows not full screen both before
// and after a press.
TEST_F(ComponentTest, WithoutAWindowTheToggleShowsNotFullScreen) {
  auto* toggle = show(new ButtonWindowToggleFullScreenWidget(container(), Qt::black));
  spinTurns(10);
  EXPECT_FALSE(toggle->showsFullScreen());
  click(toggle);
  spinTurns(10);
  EXPECT_FALSE(toggle->showsFullScreen());
}

}  // namespace
