/*
 * Builds a random order query answer from an OrderAnswerShape, deterministically from its seed.
 * Every draw comes from one Dice, so a given shape always yields the same answer. First the calls
 * (order times) are made, then the lines are dealt to them in runs of linesPerOrderTime. The
 * shape's percentages decide cancel requests, combos with parts, exact repeats, stray order-time
 * ids and changed tables.
 */
#include "support/order_answer_generator.h"

#include <algorithm>
#include <random>

namespace qzx {

namespace {

class Dice {
 public:
  explicit Dice(std::uint32_t seed) : engine_(seed) {}
  // Uniform in [low, high].
  qint64 between(qint64 low, qint64 high) {
    // The engine's output is taken modulo the width of the range, e.g. between(2, 6) gives 2 +
    // draw % 5. Callers pass low <= high.
    return low + static_cast<qint64>(engine_() % static_cast<std::uint64_t>(high - low + 1));
  }
  // Draws 1..100, so percent(0) is never true and percent(100) always is.
  bool percent(int p) { return between(1, 100) <= p; }
  template <class T>
  const T& pick(const QList<T>& values) {
    // Callers pass a non-empty list.
    return values[between(0, values.size() - 1)];
  }

 private:
  std::mt19937_64 engine_;
};

const QList<QString> kNotes = {QString(), QStringLiteral("Ít cay"), QStringLiteral("Không hành"),
                               QStringLiteral("Mang về")};

}  // namespace

OrderTimeResponse makeOrderAnswer(const OrderAnswerShape& shape) {
  Dice dice(shape.seed);
  // Every call time and the kitchen entry are offsets from this one instant.
  const DateTime base = DateTime::fromUtc(2024, 12, 6, 1, 0);

  QList<TableModel> tables;
  // At least one table exists even when shape.tables is zero or negative, so pick() always has
  // something to choose.
  for (int t = 1; t <= std::max(1, shape.tables); ++t)
    tables.append(TableModel{.id = t, .name = QStringLiteral("Bàn %1").arg(t)});
  const QList<PrinterModel> printers = {
      PrinterModel{},
      PrinterModel{.name = QStringLiteral("Bếp nóng"), .ip = QStringLiteral("127.0.0.2"), .port = 9100},
      PrinterModel{.name = QStringLiteral("Quầy bar"), .ip = QStringLiteral("127.0.0.3"), .port = 9100},
  };

  // Ceiling division, with at least one call. For example, 10 lines at 4 per call give (10 + 3) /
  // 4 = 3 calls, and 0 lines still give one call.
  const int callCount = std::max(1, (shape.lines + shape.linesPerOrderTime - 1) / std::max(1, shape.linesPerOrderTime));
  OrderTimeResponse answer;
  for (int c = 0; c < callCount; ++c) {
    OrderTimeModel call;
    call.id = 1000 + c;
    // Only with oddFlags, and never for the first call, because it takes the previous index's id.
    if (shape.oddFlags && c > 0 && dice.percent(3)) call.id = 1000 + c - 1;  // two calls sharing an id
    // Minutes come from [0, distinctTimes - 1]. Seconds are drawn only past 60 distinct minutes,
    // so small shapes repeat exact times.
    const qint64 minute = dice.between(0, std::max(1, shape.distinctTimes) - 1);
    const qint64 second = shape.distinctTimes > 60 ? dice.between(0, 59) : 0;
    call.time = base.addMicroseconds((minute * 60 + second) * 1'000'000);
    if (dice.percent(20)) call.time = call.time.toLocal();  // same instant, other zone flag
    call.table = dice.pick(tables);
    call.notes = dice.pick(kNotes);
    // Waiter user names cycle through three values, and timesOrder cycles through 1..4.
    call.waiter = WaiterModel{.userName = QStringLiteral("phucvu%1").arg(c % 3), .fullName = QStringLiteral("Phục vụ")};
    call.timesOrder = c % 4 + 1;
    answer.orderTimes.append(call);
  }

  QList<LineItemModel> made;
  qint64 nextId = 1;
  auto makeLine = [&](qint64 orderTimeId, const TableModel& table, bool asPart) {
    LineItemModel line;
    // nextId is shared by lines and combo parts, so every newly made line gets a fresh id. Only
    // repeats reuse one.
    line.id = nextId++;
    line.itemId = dice.between(1, std::max(1, shape.dishes));
    line.name = QStringLiteral("Món %1").arg(line.itemId);
    // Combo parts are never cancel requests.
    line.cancel = !asPart && dice.percent(shape.cancelPercent);
    if (line.cancel) {
      // Without oddFlags cancel quantities lie in -3..-1. With oddFlags they lie in -4..2, so zero
      // and positive values occur.
      line.quantity = dice.between(shape.oddFlags ? -4 : -3, shape.oddFlags ? 2 : -1);
      line.status = (shape.oddFlags && dice.percent(30)) ? 1 : dice.between(2, 6);
    } else {
      line.quantity = dice.between(0, 4);
      line.status = dice.percent(50) ? 1 : dice.between(2, 6);
    }
    line.quantityCancel = dice.percent(70) ? 0 : dice.between(0, 3);
    line.statusCook = dice.percent(15);
    line.printer = dice.pick(printers);
    line.unit = QStringLiteral("đĩa");
    line.notes = dice.pick(kNotes);
    line.timesOrder = dice.between(1, 4);
    line.table = table;
    // The line may take a random table (possibly its own), its own id under a changed name, or no
    // table at all.
    if (dice.percent(shape.otherTablePercent)) {
      switch (dice.between(0, 2)) {
        case 0: line.table = dice.pick(tables); break;
        case 1: line.table = TableModel{.id = table.id, .name = table.name + QStringLiteral(" (gộp)")}; break;
        default: line.table = std::nullopt; break;
      }
    }
    line.orderTimeId = orderTimeId;
    // ignore is set in 5% of lines under oddFlags, false seven times in ten. Otherwise it keeps
    // its default.
    if (shape.oddFlags && dice.percent(5)) line.ignore = dice.percent(70) ? std::optional<bool>(false) : true;
    return line;
  };

  for (int n = 0; n < shape.lines; ++n) {
    const qsizetype callIndex = std::min<qsizetype>(n / std::max(1, shape.linesPerOrderTime), answer.orderTimes.size() - 1);
    OrderTimeModel& call = answer.orderTimes[callIndex];
    LineItemModel line;
    // A repeat copies an earlier line whole, with its id and orderTimeId, but files it under the
    // current call.
    if (!made.isEmpty() && dice.percent(shape.duplicatePercent)) {
      line = dice.pick(made);
    } else {
      line = makeLine(call.id, call.table, false);
      // Parts are made after their combo, so their ids are higher than the combo's id, and they
      // point back through parentId.
      if (dice.percent(shape.comboPercent)) {
        const qint64 parts = dice.between(1, 3);
        for (qint64 p = 0; p < parts; ++p) {
          LineItemModel part = makeLine(call.id, call.table, true);
          part.parentId = line.id;
          line.comboItems.append(part);
        }
      }
      if (dice.percent(shape.strayPercent)) {
        switch (dice.between(0, 2)) {
          case 0: line.orderTimeId = answer.orderTimes[dice.between(0, answer.orderTimes.size() - 1)].id; break;
          // This id matches none of the calls, whose ids start at 1000, as long as fewer than
          // 998,999 calls are made.
          case 1: line.orderTimeId = 999999; break;
          default: line.orderTimeId = std::nullopt; break;
        }
      }
    }
    // Repeats are recorded as well, so a later repeat can copy one.
    made.append(line);
    call.items.append(line);
  }

  // A single fixed kitchen-done entry, timed at the base instant.
  answer.kitchenDoneData.append(KitchenDoneDataModel{
      .id = 1, .menuItemId = 1, .name = QStringLiteral("Món 1"), .time = base, .type = 2});
  return answer;
}

OrderAnswerShape randomOrderAnswerShape(std::uint32_t seed) {
  // Transforms the seed so these draws differ from the Dice that makeOrderAnswer builds from the
  // same seed. shape.seed keeps the seed untouched.
  Dice dice(seed * 2654435761u + 17);
  OrderAnswerShape shape;
  shape.seed = seed;
  shape.lines = static_cast<int>(dice.between(0, 80));
  shape.tables = static_cast<int>(dice.between(1, 4));
  shape.dishes = static_cast<int>(dice.between(1, 4));
  shape.linesPerOrderTime = static_cast<int>(dice.between(1, 6));
  shape.cancelPercent = static_cast<int>(dice.between(0, 60));
  shape.comboPercent = static_cast<int>(dice.between(0, 30));
  shape.strayPercent = static_cast<int>(dice.between(0, 30));
  shape.otherTablePercent = static_cast<int>(dice.between(0, 30));
  shape.duplicatePercent = static_cast<int>(dice.between(0, 20));
  shape.distinctTimes = static_cast<int>(dice.between(1, 6));
  shape.oddFlags = dice.percent(80);
  return shape;
}

OrderAnswerShape benchOrderAnswerShape(int lines, std::uint32_t seed) {
  OrderAnswerShape shape;
  shape.seed = seed;
  shape.lines = lines;
  // One table per twenty lines, with at least ten. For example, 1000 lines give 50 tables and 100
  // lines give 10.
  shape.tables = std::max(10, lines / 20);
  shape.dishes = 30;
  shape.linesPerOrderTime = 4;
  shape.cancelPercent = 6;
  shape.comboPercent = 5;
  shape.strayPercent = 1;
  shape.otherTablePercent = 1;
  shape.duplicatePercent = 0;
  // 180 minutes is more than 60, so seconds are drawn too and times rarely coincide.
  shape.distinctTimes = 180;
  shape.oddFlags = false;
  return shape;
}

}  // namespace qzx
