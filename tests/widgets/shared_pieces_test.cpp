// The shared pieces every page builds on: the scaffold that shows a data source, and the side rail.

#include "features/widgets/app_empty_widget.h"
#include "features/widgets/app_error_simple_widget.h"
#include "features/widgets/app_loading_simple_widget.h"
#include "features/widgets/async_content.h"
#include "features/widgets/side_rail.h"
#include "support/event_spin.h"
#include "support/widget_fixture.h"

#include <QAccessible>
#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>

using namespace qzx;

using namespace widget_test;

namespace {

// A source whose values the test pushes; every load (the first and each reload) is counted.
struct PushedSource {
  // Counts calls to the provider's builder: the first load and each reload or retry.
  int loads = 0;
  std::optional<StreamSink<int>> sink;
  // Each load stores its sink and replaces the one before, so values pushed after a reload go to
  // the newest load.
  StreamProvider<int> provider{"pushed", ProviderLifetime::Keep, [this](ProviderRef, StreamSink<int> s) {
                                 ++loads;
                                 sink = s;
                               }};
  // Sends a runtime_error with the message as the source's error. It needs a load to have set the
  // sink first.
  void fail(const char* message) { sink->addError(std::make_exception_ptr(std::runtime_error(message))); }
};

// A page on the scaffold: its content is a label that shows the value drawn last.
struct ScaffoldPage {
  // Any content factory in the given page is replaced by one that makes a fresh QLabel and counts
  // the builds.
  explicit ScaffoldPage(ProviderContainer& container, PushedSource& source, AsyncContent::Page page = {}) {
    page.content = [this] {
      ++built;
      return label = new QLabel;
    };
    body = new AsyncContent(std::move(page));
    // Each value updates the label and counts one draw. The last lambda marks the value 0 as
    // empty.
    body->follow(
        container, source.provider,
        [this](const int& value) {
          ++draws;
          label->setText(QString::number(value));
        },
        [](const int& value) { return value == 0; });
    body->show();
  }
  // The scaffold is created in the constructor and deleted here.
  ~ScaffoldPage() { delete body; }
  template <class W>
  bool shows() const {
    // True when the view shown now is of type W.
    return qobject_cast<W*>(body->current()) != nullptr;
  }
  // The texts of the view shown now.
  QStringList texts() const {
    QStringList all;
    // Collects every QLabel under the current view, which the tests search for state texts.
    for (const QLabel* l : body->current()->findChildren<QLabel*>()) all << l->text();
    return all;
  }

  AsyncContent* body = nullptr;
  QLabel* label = nullptr;
  int built = 0;
  int draws = 0;
};

// Walks one source through loading, error, retry, empty and content. Along the way it checks which
// view is shown and how often the content is built and drawn.
TEST(AsyncContentTest, ShowsEachStateOfTheSourceAndBuildsTheContentOnce) {
  PushedSource source;
  ProviderContainer container;
  ScaffoldPage page(container, source);
  EXPECT_EQ(page.body->shows(), AsyncContent::Shows::loading);
  EXPECT_TRUE(page.shows<AppLoadingSimpleWidget>());
  EXPECT_TRUE(page.texts().contains(QStringLiteral("Đang tải dữ liệu")));

  source.fail("Lỗi kết nối");
  EXPECT_EQ(page.body->shows(), AsyncContent::Shows::error);
  ASSERT_TRUE(page.shows<AppErrorSimpleWidget>());
  EXPECT_TRUE(page.texts().contains(QStringLiteral("Lỗi kết nối")));
  QAbstractButton* retry = buttonWithText(page.body->current(), QStringLiteral("Thử lại"));
  ASSERT_NE(retry, nullptr);
  // One load so far; the retry click must make a second.
  EXPECT_EQ(source.loads, 1);
  click(retry);
  EXPECT_EQ(source.loads, 2) << "the retry loads the source again";

  source.sink->add(0);
  EXPECT_EQ(page.body->shows(), AsyncContent::Shows::empty);
  EXPECT_TRUE(page.shows<AppEmptyWidget>());
  // The empty value 0 shows the empty view without ever building the content.
  EXPECT_EQ(page.built, 0);

  source.sink->add(7);
  source.sink->add(8);
  EXPECT_EQ(page.body->shows(), AsyncContent::Shows::content);
  // Pushing 7 and then 8 builds once, draws twice and leaves "8" in the label.
  EXPECT_EQ(page.built, 1) << "the content is built once and then given each value";
  EXPECT_EQ(page.draws, 2);
  EXPECT_EQ(page.label->text(), QStringLiteral("8"));
}

TEST(AsyncContentTest, AReloadKeepsWhatShowsUnlessThePageShowsEveryLoadFromItsStart) {
  struct Case {
    const char* name;
    OnRefresh mode;
    AsyncContent::Shows whileReloading;
    int builtAfterAnswer;
  };
  const Case cases[] = {
      {"keep previous", OnRefresh::KeepPrevious, AsyncContent::Shows::content, 1},
      {"show loading", OnRefresh::ShowLoading, AsyncContent::Shows::loading, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PushedSource source;
    ProviderContainer container;
    // Only the refresh mode differs between the two cases.
    ScaffoldPage page(container, source, {.onRefresh = c.mode});
    source.sink->add(5);
    // Kept so the view after the refresh can be compared with this one by identity.
    QWidget* shown = page.body->current();
    // The refresh loads again, which gives the source a new sink; the 6 below goes to it.
    container.refresh(source.provider);
    EXPECT_EQ(page.body->shows(), c.whileReloading);
    if (c.mode == OnRefresh::KeepPrevious) {
      EXPECT_EQ(page.body->current(), shown);
      EXPECT_EQ(page.draws, 1) << "nothing is drawn again while the answer is awaited";
    }
    source.sink->add(6);
    EXPECT_EQ(page.body->shows(), AsyncContent::Shows::content);
    // KeepPrevious keeps the content built once. ShowLoading replaces it with the loading view, so
    // the answer builds it a second time.
    EXPECT_EQ(page.built, c.builtAfterAnswer);
    EXPECT_EQ(page.label->text(), QStringLiteral("6"));
  }
}

TEST(AsyncContentTest, OnTheNextTurnEveryChangeIsDrawnOnceAndAHeldRetryShowsLoading) {
  PushedSource source;
  ProviderContainer container;
  bool retrying = false;
  // The page's own retry stands in for the reload. holdLoading keeps the loading view while it
  // returns true, and drawing waits for the next turn.
  ScaffoldPage page(container, source,
                    {.retry = [&] { retrying = true; },
                     .holdLoading = [&] { return retrying; },
                     .redraw = AsyncContent::Redraw::nextTurn});
  // Spun first so the redraw count below starts after the initial draws.
  spinTurns();
  const int before = page.body->redrawCount();
  for (int i = 1; i <= 50; ++i) {
    // Fifty values, each followed by a redraw request, in the same turn.
    source.sink->add(i);
    page.body->redraw();
  }
  EXPECT_TRUE(page.body->isRedrawPending());
  EXPECT_EQ(page.body->shows(), AsyncContent::Shows::loading) << "nothing is drawn before the turn";
  spinTurns();
  EXPECT_EQ(page.body->redrawCount(), before + 1);
  // After the turn, one redraw and one draw show only the last value, 50.
  EXPECT_EQ(page.draws, 1);
  EXPECT_EQ(page.label->text(), QStringLiteral("50"));

  source.fail("Lỗi máy chủ");
  spinTurns();
  ASSERT_EQ(page.body->shows(), AsyncContent::Shows::error);
  // The click calls the page's retry, which sets retrying; the source is not loaded again.
  click(buttonWithText(page.body->current(), QStringLiteral("Thử lại")));
  EXPECT_EQ(source.loads, 1) << "the page's own retry replaces the reload";
  // Draws at once instead of on the next turn, so the held state shows before any spin.
  page.body->redrawNow();
  EXPECT_EQ(page.body->shows(), AsyncContent::Shows::loading) << "held until the page lets go";
  retrying = false;
  page.body->redrawNow();
  EXPECT_EQ(page.body->shows(), AsyncContent::Shows::error);
}

// The look shared by both rail tests.
const SideRailLook kLook{.width = 100,
                         .icon = 30,
                         .padding = 20,
                         .gap = 4,
                         .label = AppTextStyle::regular(),
                         .chosenLabel = AppTextStyle::bold(),
                         .indent = 20};

TEST(SideRailTest, MarksTheCurrentEntryReportsPressesAndSaysItsBadge) {
  SideRail rail(kLook);
  rail.addEntries(rail.column(),
                  {{1, AppIcon::table, "Bàn"}, {2, AppIcon::tag, "Món"}, {3, AppIcon::wavingHand, "Bếp chờ"}});
  QList<qint64> chosen;
  // Records every key the rail reports as chosen.
  QObject::connect(&rail, &SideRail::chosen, [&](qint64 key) { chosen << key; });
  rail.show();

  rail.setCurrent(2);
  QList<bool> marks;
  for (SideRailEntry* entry : rail.entries()) marks << entry->isSelected();
  // After setCurrent(2), only the second of the three entries is marked.
  EXPECT_EQ(marks, (QList<bool>{false, true, false}));
  click(rail.entry(3));
  click(rail.entry(3));
  EXPECT_EQ(chosen, (QList<qint64>{3, 3})) << "a press on the chosen entry reports it again";

  SideRailEntry* waiting = rail.entry(3);
  // A badge of 12 is said as the entry's description, and its font is 11 units.
  rail.setBadge(3, 12);
  QAccessibleInterface* said = QAccessible::queryAccessibleInterface(waiting);
  EXPECT_EQ(said->text(QAccessible::Name), QStringLiteral("Bếp chờ"));
  EXPECT_EQ(said->text(QAccessible::Description), QStringLiteral("12"));
  EXPECT_EQ(waiting->badgeFontUnits(), 11);
  rail.setBadge(3, 0);
  EXPECT_EQ(said->text(QAccessible::Description), QString()) << "no badge, nothing said after the label";
}

TEST(SideRailTest, AGroupHeaderOpensAndClosesItsSubEntries) {
  SideRail rail(kLook);
  QWidget* body = nullptr;
  // addGroup returns the header and hands back the sub-entries' body through the last argument;
  // the caller places both in the column.
  SideRailEntry* header = rail.addGroup(11, QStringLiteral("Món chính"), {{11, "Món xào"}, {12, "Món nướng"}}, &body);
  rail.column()->addWidget(header);
  rail.column()->addWidget(body);
  QList<std::pair<qint64, bool>> toggled;
  QObject::connect(&rail, &SideRail::groupToggled, [&](SideRailEntry* h, bool open) {
    toggled.append({h->key(), open});
  });
  rail.show();
  // The group starts closed, with the body hidden.
  EXPECT_FALSE(body->isVisible());
  EXPECT_EQ(rail.entries().size(), 2) << "sub-entries are entries of the rail";

  click(header);
  EXPECT_TRUE(header->isExpanded());
  EXPECT_TRUE(body->isVisible());
  click(header);
  EXPECT_FALSE(body->isVisible());
  // Each click reports the header's key 11, first as opened, then as closed.
  EXPECT_EQ(toggled, (QList<std::pair<qint64, bool>>{{11, true}, {11, false}}));
}

}  // namespace
