// The return holder's indexed selection and pruning end in exactly the states that the literal
// versions (a deep search per line, a published copy per selected line) ended in.

#include "features/pages/finish/finish_notifier.h"
#include "features/providers/app_providers.h"
#include "support/random_lines.h"
#include "support/reference_selection.h"
#include "support/scripted_order_data.h"
#include "utils/order_time_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace qzx;

namespace {

// The holder in a container whose order data set answers whatever the test puts in `answer`.
struct WatchedFinishHolder {
  WatchedFinishHolder() : container({orderDataAnswering(answer)}) {
    container.watch(finishProvider, &owner, [this](const FinishState&) { ++changes; });
    holder().listenDataChange();
  }
  FinishNotifier& holder() { return container.notifier(finishProvider); }
  // Delivers a new value of the order data set; the holder hears it at once.
  void deliver(const OrderTimeResponse& next) {
    *answer = next;
    container.refresh(orderTimeForDashboardAndFinishProvider);
  }
  std::shared_ptr<OrderTimeResponse> answer = std::make_shared<OrderTimeResponse>();
  ProviderContainer container;
  QObject owner;
  int changes = 0;
};

// The waiting lines of a data value, as the return page's boxes hand them over.
QList<LineItemModel> waitingLinesOf(const OrderTimeResponse& data) {
  QList<LineItemModel> waiting;
  for (const auto& lines : OrderTimeUtil::getDataViewByDish(DataByDishKey::finish, data.orderTimes).first)
    waiting << lines;
  return waiting;
}

// A new data value: some selected lines still wait as they were, some changed, some are gone,
// and new lines join; the lines come in order calls of up to five.
OrderTimeResponse nextAnswer(RandomLines& draw, const QList<LineItemModel>& selected) {
  QList<LineItemModel> lines;
  for (const auto& line : selected) {
    const int fate = draw.below(10);
    if (fate < 5) {
      lines << rebuilt(line);
    } else if (fate < 7) {
      LineItemModel changed = rebuilt(line);
      changed.quantityCancel += 1;
      lines << changed;
    }
  }
  lines << draw.some(25);
  std::shuffle(lines.begin(), lines.end(), draw.engine());
  OrderTimeResponse answer;
  for (qsizetype i = 0; i < lines.size(); i += 5) {
    OrderTimeModel call;
    call.id = 2000 + i;
    call.time = DateTime::fromUtc(2025, 1, 6, 4, static_cast<int>(i % 60));
    call.items = lines.mid(i, 5);
    answer.orderTimes << call;
  }
  return answer;
}

// Stock for the dishes drawn, a dish sometimes listed twice (the first entry counts).
QList<KitchenDoneModel> someStock(RandomLines& draw) {
  QList<KitchenDoneModel> stock;
  const int entries = draw.below(10);
  for (int i = 0; i < entries; ++i)
    stock << KitchenDoneModel{.menuItemId = draw.anyDish(), .name = QStringLiteral("Món"), .quantity = draw.below(9)};
  return stock;
}

LineItemModel finishBoxLine(qint64 id, qint64 itemId, const QString& name) {
  LineItemModel line;
  line.id = id;
  line.itemId = itemId;
  line.name = name;
  line.quantity = 2;
  line.status = 3;
  return line;
}

// The lines without later copies equal to an earlier one.
QList<LineItemModel> withoutRepeats(const QList<LineItemModel>& lines) {
  QList<LineItemModel> once;
  for (const auto& line : lines)
    if (!once.contains(line)) once << line;
  return once;
}

struct FinishSelectionPaths {
  int boxesDeselected = 0;
  int boxesSelectedSome = 0;
  int linesSkippedForStock = 0;
  int selectedLinesPruned = 0;
  int locationsReset = 0;
};

}  // namespace

TEST(FinishSelectionEquivalence, RandomTapsAndReloadsEndWhereTheLiteralVersionsEnded) {
  FinishSelectionPaths paths;
  int failures = 0;
  for (std::uint32_t seed = 1; seed <= 200 && failures < 3; ++seed) {
    RandomLines draw(seed, 1, 6);
    WatchedFinishHolder page;
    FinishState expected;
    OrderTimeResponse data;
    for (int step = 0; step < 50; ++step) {
      const QList<LineItemModel> waiting = waitingLinesOf(data);
      QString what;
      const int kind = draw.below(20);
      if (kind < 5) {
        const LineItemModel line = !waiting.isEmpty() && draw.chance(70)
                                       ? waiting[draw.below(static_cast<int>(waiting.size()))]
                                       : draw.plain();
        what = QStringLiteral("line");
        page.holder().onSelectLineItem(line);
        expected = ReferenceSelection::onSelectLineItem(expected, line);
      } else if (kind < 13) {
        // A box: waiting lines of the data, a few others, or the selection itself again.
        QList<LineItemModel> lines;
        for (const auto& line : waiting)
          if (draw.chance(40)) lines << line;
        if (kind == 12) lines = expected.lineItemSelects;
        lines << draw.some(3);
        std::shuffle(lines.begin(), lines.end(), draw.engine());
        lines = withoutRepeats(lines);  // a line listed twice is the one case that differs on purpose
        QList<KitchenDoneModel> stock = someStock(draw);
        for (const auto& line : lines)
          if (draw.chance(30))
            stock << KitchenDoneModel{.menuItemId = line.itemId, .name = line.name, .quantity = draw.below(6)};
        what = QStringLiteral("box of %1").arg(lines.size());
        const int changesBefore = page.changes;
        page.holder().onSelectLineItemByList(lines, stock);
        EXPECT_LE(page.changes, changesBefore + 2) << "the event's normal, then the selection once";
        const FinishState next = ReferenceSelection::onSelectLineItemByList(expected, lines, stock);
        if (next.lineItemSelects.size() < expected.lineItemSelects.size()) ++paths.boxesDeselected;
        if (next.lineItemSelects.size() > expected.lineItemSelects.size()) ++paths.boxesSelectedSome;
        const qsizetype added = next.lineItemSelects.size() - expected.lineItemSelects.size();
        if (added >= 0 && added < lines.size()) ++paths.linesSkippedForStock;
        expected = next;
      } else if (kind < 18) {
        data = nextAnswer(draw, expected.lineItemSelects);
        what = QStringLiteral("data value");
        page.holder().setShowLoadingData(true);
        page.holder().insertKeepIdItemFinish({7, 8});
        page.deliver(data);
        ASSERT_FALSE(page.container.read(orderTimeForDashboardAndFinishProvider).isLoading());
        const FinishState next = ReferenceSelection::onOrderData(expected, data);
        if (next.lineItemSelects.size() < expected.lineItemSelects.size()) ++paths.selectedLinesPruned;
        if (next.filterPrinterLocation != expected.filterPrinterLocation) ++paths.locationsReset;
        expected = next;
      } else if (kind == 18) {
        const QString location =
            !expected.printerLocations.isEmpty() && draw.chance(80)
                ? expected.printerLocations[draw.below(static_cast<int>(expected.printerLocations.size()))]
                : QStringLiteral("Bếp 1");
        what = QStringLiteral("location");
        page.holder().changePrinterLocation(location);
        expected.filterPrinterLocation = location;
        expected.lineItemSelects.clear();
        expected.kitchenDones.clear();
      } else {
        what = QStringLiteral("reset");
        page.holder()._resetSelect();
        expected.lineItemSelects.clear();
        expected.kitchenDones.clear();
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
  EXPECT_GT(paths.boxesDeselected, 0);
  EXPECT_GT(paths.boxesSelectedSome, 0);
  EXPECT_GT(paths.linesSkippedForStock, 0);
  EXPECT_GT(paths.selectedLinesPruned, 0);
  EXPECT_GT(paths.locationsReset, 0);
}

TEST(FinishSelectionEquivalence, ABoxOfManyLinesOfFewDishesTakesTheStockFirstComeFirstServed) {
  // 3,000 lines of eight dishes against stock for about half of them: the lines that fit are
  // taken in order, later smaller ones filling what earlier larger ones left.
  RandomLines draw(77, 2, 4);
  QList<LineItemModel> box;
  for (qint64 id = 1; id <= 3000; ++id) {
    LineItemModel line = draw.plain();
    line.id = id;
    box << line;
  }
  QList<KitchenDoneModel> stock;
  for (qint64 dish = 100; dish < 108; ++dish)
    stock << KitchenDoneModel{.menuItemId = dish, .name = QStringLiteral("Món"), .quantity = 250};
  WatchedFinishHolder page;

  page.holder().onSelectLineItemByList(box, stock);
  const FinishState expected = ReferenceSelection::onSelectLineItemByList(FinishState{}, box, stock);
  ASSERT_EQ(page.holder().state(), expected);
  EXPECT_GT(expected.lineItemSelects.size(), 500);
  EXPECT_LT(expected.lineItemSelects.size(), box.size());

  page.holder().onSelectLineItemByList(box, stock);
  EXPECT_EQ(page.holder().state(), ReferenceSelection::onSelectLineItemByList(expected, box, stock));
  EXPECT_TRUE(page.holder().state().lineItemSelects.isEmpty());
}

TEST(FinishSelectionEquivalence, ABoxListingALineTwiceSelectsItOnce) {
  // The literal version toggled the second copy off again, although the stock covered it.
  const LineItemModel pho = finishBoxLine(1, 101, QStringLiteral("Phở bò tái"));
  const LineItemModel squid = finishBoxLine(2, 108, QStringLiteral("Mực chiên giòn"));
  const QList<LineItemModel> box{pho, squid, rebuilt(pho)};
  const QList<KitchenDoneModel> stock{{101, QStringLiteral("Phở bò tái"), 5, std::nullopt},
                                      {108, QStringLiteral("Mực chiên giòn"), 5, std::nullopt}};
  EXPECT_EQ(ReferenceSelection::onSelectLineItemByList(FinishState{}, box, stock).lineItemSelects,
            QList<LineItemModel>{squid});
  WatchedFinishHolder page;

  page.holder().onSelectLineItemByList(box, stock);
  EXPECT_EQ(page.holder().state().lineItemSelects, (QList<LineItemModel>{pho, squid}));
  ASSERT_EQ(page.holder().state().kitchenDones.size(), 2);
  EXPECT_EQ(page.holder().state().kitchenDones[0], FinishNotifier::selectionRecord(pho));

  page.holder().onSelectLineItemByList(box, stock);
  EXPECT_TRUE(page.holder().state().lineItemSelects.isEmpty());
  EXPECT_TRUE(page.holder().state().kitchenDones.isEmpty());
}
