// The print jobs' grouping, found through the keys' hash, gives the groups the linear search gave.

#include "support/reference_selection.h"
#include "utils/app_printer/print_job.h"

#include <gtest/gtest.h>

#include <random>

using namespace qzx;

TEST(PrintJobGrouping, RandomLinesGroupAsTheLinearSearchGroupsThem) {
  std::mt19937 engine(3);
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine); };
  int tablesEqualButBuiltApart = 0;
  for (int round = 0; round < 1000; ++round) {
    QList<LineItemModel> lines;
    const int count = below(60);
    for (int i = 0; i < count; ++i) {
      LineItemModel line;
      line.id = i;
      // Printers and tables from small pools; a table now and then carrying its order calls or
      // a different name under the same id, so equal keys must be told from near ones.
      line.printer = PrinterModel{.name = QStringLiteral("Bếp %1").arg(below(3)),
                                  .ip = QStringLiteral("10.0.0.%1").arg(below(2)),
                                  .port = 9100 + below(2)};
      if (below(5) > 0) {
        TableModel table;
        table.id = below(4);
        table.name = below(6) == 0 ? QStringLiteral("Bàn mới") : QStringLiteral("Bàn %1").arg(table.id);
        if (below(8) == 0) table.orderTimes = QList<OrderTimeModel>{};
        line.table = TableModel::fromJson(table.toJson());  // equal to the others, sharing nothing
        ++tablesEqualButBuiltApart;
      }
      if (below(4) > 0) line.orderTimeId = below(5);
      lines << line;
    }
    const auto byPrinter = [](const LineItemModel& l) { return l.printer; };
    const auto byTable = [](const LineItemModel& l) { return l.table; };
    const auto byCall = [](const LineItemModel& l) { return l.orderTimeId.value_or(-1); };
    ASSERT_EQ((print_job::groupBy<PrinterModel>(lines, byPrinter)),
              (ReferenceSelection::groupBy<PrinterModel>(lines, byPrinter)));
    ASSERT_EQ((print_job::groupBy<std::optional<TableModel>>(lines, byTable)),
              (ReferenceSelection::groupBy<std::optional<TableModel>>(lines, byTable)));
    ASSERT_EQ((print_job::groupBy<qint64>(lines, byCall)), (ReferenceSelection::groupBy<qint64>(lines, byCall)));
  }
  EXPECT_GT(tablesEqualButBuiltApart, 0);
}
