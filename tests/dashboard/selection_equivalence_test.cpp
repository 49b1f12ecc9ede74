// The overview holder's indexed selection ends in exactly the states that the literal selection,
// one published copy per line, ended in; a tap of many lines reaches the watchers as one change.

#include "features/pages/dashboard/dashboard_notifier.h"
#include "support/order_answer_generator.h"
#include "support/random_lines.h"
#include "support/reference_selection.h"
#include "utils/order_time_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace qzx;

namespace {

// The holder as the page has it, in a container of its own; counts the changes it publishes.
struct WatchedDashboardHolder {
  WatchedDashboardHolder() {
    container.watch(dashboardProvider, &owner, [this](const DashboardState&) { ++changes; });
  }
  DashboardNotifier& holder() { return container.notifier(dashboardProvider); }
  ProviderContainer container;
  QObject owner;
  int changes = 0;
};

// Which paths of the per-line toggle the random taps reached, counted on the literal side.
struct DashboardTogglePaths {
  int linesAdded = 0;
  int linesRemoved = 0;
  int comboPartsDropped = 0;
  int comboPartsAdded = 0;
  int equalLineTwiceInOneTap = 0;
  int dishMarksDropped = 0;
};

// The literal side of a tap of many lines, one line at a time, noting the paths taken.
DashboardState literalTap(DashboardState state, const QList<LineItemModel>& lines, DashboardTogglePaths& paths) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const LineItemModel& line = lines[i];
    const DashboardState next = ReferenceSelection::updateItemSelectByOnly(state, line);
    const qsizetype before = state.itemSelecting.size();
    const qsizetype after = next.itemSelecting.size();
    if (line.comboItems.isEmpty()) {
      (after > before ? paths.linesAdded : paths.linesRemoved)++;
    } else if (after < before) {
      ++paths.comboPartsDropped;
    } else if (after > before) {
      ++paths.comboPartsAdded;
    }
    if (next.dishIdsSelected.size() < state.dishIdsSelected.size()) ++paths.dishMarksDropped;
    if (std::find(lines.cbegin(), lines.cbegin() + i, line) != lines.cbegin() + i) ++paths.equalLineTwiceInOneTap;
    state = next;
  }
  return state;
}

}  // namespace

TEST(DashboardSelectionEquivalence, RandomTapsEndWhereTheLiteralSelectionEnded) {
  DashboardTogglePaths paths;
  int failures = 0;
  for (std::uint32_t seed = 1; seed <= 250 && failures < 3; ++seed) {
    RandomLines draw(seed);
    WatchedDashboardHolder page;
    DashboardState expected;
    for (int step = 0; step < 60; ++step) {
      const int changesBefore = page.changes;
      bool oneChange = false;  // a tap of many lines must reach the watchers once
      QString what;
      const int kind = draw.below(20);
      if (kind < 4) {
        const LineItemModel line = draw.any();
        what = QStringLiteral("line");
        page.holder().updateItemSelectByOnly(line);
        expected = ReferenceSelection::updateItemSelectByOnly(expected, line);
      } else if (kind < 12) {
        // An order call (a few lines) or a table (many), or the selection itself tapped again
        // in another order, which deselects lines from the middle.
        QList<LineItemModel> lines = kind < 7 ? draw.some(6) : draw.some(30);
        if (kind == 11) {
          lines = expected.itemSelecting;
          for (auto& line : lines) line = rebuilt(line);
          std::shuffle(lines.begin(), lines.end(), draw.engine());
          lines << draw.some(5);
        }
        what = QStringLiteral("%1 lines").arg(lines.size());
        if (kind < 7) {
          page.holder().updateItemsSelectByOrder(lines);
        } else {
          page.holder().updateItemSelectByTable(lines);
        }
        expected = literalTap(expected, lines, paths);
        oneChange = !lines.isEmpty();
        if (lines.isEmpty()) {
          EXPECT_EQ(page.changes, changesBefore) << "an empty tap publishes nothing";
        }
      } else if (kind < 16) {
        const qint64 dish = draw.anyDish();
        QList<LineItemModel> lines = draw.ofDish(dish);
        if (draw.chance(50)) lines.resize(draw.below(static_cast<int>(lines.size()) + 1));
        what = QStringLiteral("dish %1").arg(dish);
        page.holder().updateItemSelectByDish(dish, lines);
        expected = ReferenceSelection::updateItemSelectByDish(expected, dish, lines);
        oneChange = true;
      } else if (kind < 18) {
        const LineItemModel line =
            !expected.itemSelecting.isEmpty() && draw.chance(70)
                ? rebuilt(expected.itemSelecting[draw.below(static_cast<int>(expected.itemSelecting.size()))])
                : draw.plain();
        what = QStringLiteral("check print only");
        page.holder().checkPrintOnly(line);
        expected = ReferenceSelection::checkPrintOnly(expected, line);
      } else if (kind == 18) {
        what = QStringLiteral("follow mode");
        page.holder().changeOverview();
        expected.overview = !expected.overview;
        if (expected.overview) expected.itemSelecting.clear();
      } else {
        what = QStringLiteral("reset");
        page.holder().resetSelect();
        expected.itemSelecting.clear();
        expected.dishIdsSelected.clear();
      }
      if (oneChange) {
        EXPECT_EQ(page.changes, changesBefore + 1) << what.toStdString();
      }
      if (page.holder().state() != expected) {
        ++failures;
        ADD_FAILURE() << "seed " << seed << ", step " << step << " (" << what.toStdString() << ")\nexpected "
                      << expected.toString().toStdString() << "\ngot "
                      << page.holder().state().toString().toStdString();
        break;
      }
    }
  }
  // The random taps must reach every path, or the comparison above proves little.
  EXPECT_GT(paths.linesAdded, 0);
  EXPECT_GT(paths.linesRemoved, 0);
  EXPECT_GT(paths.comboPartsDropped, 0);
  EXPECT_GT(paths.comboPartsAdded, 0);
  EXPECT_GT(paths.equalLineTwiceInOneTap, 0);
  EXPECT_GT(paths.dishMarksDropped, 0);
}

TEST(DashboardSelectionEquivalence, ARestaurantSizedTableSelectsAndDeselectsInAnyOrderAsBefore) {
  const OrderTimeResponse answer = OrderTimeUtil::compressDataAPI(makeOrderAnswer(benchOrderAnswerShape(3000)));
  QList<LineItemModel> table;
  for (const auto& call : answer.orderTimes)
    for (LineItemModel line : call.items) {
      line.status = 1;
      for (auto& part : line.comboItems) part.status = 1;
      table << line;
    }
  ASSERT_GE(table.size(), 2500);
  WatchedDashboardHolder page;
  DashboardTogglePaths paths;
  DashboardState expected;

  page.holder().updateItemSelectByDish(table[5].itemId, {table[5]});
  expected = ReferenceSelection::updateItemSelectByDish(expected, table[5].itemId, {table[5]});
  page.holder().updateItemSelectByTable(table);
  expected = literalTap(expected, table, paths);
  ASSERT_EQ(page.holder().state(), expected);
  EXPECT_GT(expected.itemSelecting.size(), table.size()) << "the combos' parts are selected in their place";

  // Half of the lines again, out of order: they leave from everywhere in the selection.
  QList<LineItemModel> half = table.mid(0, table.size() / 2);
  std::mt19937 engine(11);
  std::shuffle(half.begin(), half.end(), engine);
  page.holder().updateItemSelectByTable(half);
  expected = literalTap(expected, half, paths);
  ASSERT_EQ(page.holder().state(), expected);

  page.holder().updateItemSelectByTable(table);
  expected = literalTap(expected, table, paths);
  EXPECT_EQ(page.holder().state(), expected);
  EXPECT_FALSE(expected.itemSelecting.isEmpty());
}
