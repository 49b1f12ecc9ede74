/*
 * Hands out seeded order lines that feed back on themselves. Every line given out, including combo
 * parts, is kept in drawn_. plain() and combo() later return earlier entries again, either rebuilt
 * or changed, and ofDish() reads the same history. All draws share one engine, so the same seed
 * and the same sequence of calls reproduce the same lines.
 */
#include "support/random_lines.h"

namespace qzx {

namespace {

const QString kRandomLineNotes[] = {QString(), QStringLiteral("Ít cay"), QStringLiteral("Không hành")};
const QString kRandomLineCategories[] = {QString(), QStringLiteral("Món nước"), QStringLiteral("Đồ uống")};

}  // namespace

// A round trip through JSON produces a copy that equals the original without sharing its data.
LineItemModel rebuilt(const LineItemModel& line) { return LineItemModel::fromJson(line.toJson()); }

RandomLines::RandomLines(std::uint32_t seed, qint64 firstStatus, qint64 lastStatus)
    : engine_(seed), firstStatus_(firstStatus), lastStatus_(lastStatus) {}

LineItemModel RandomLines::fresh(qint64 id, qint64 itemId) {
  LineItemModel l;
  l.id = id;
  l.itemId = itemId;
  l.name = QStringLiteral("Món %1").arg(itemId);
  // Quantity is 1..3. A cancelled quantity of 0..2 appears one time in five.
  l.quantity = 1 + below(3);
  l.quantityCancel = chance(20) ? below(3) : 0;
  // Status is uniform over firstStatus_..lastStatus_, which is 1..4 by default.
  l.status = firstStatus_ + below(static_cast<int>(lastStatus_ - firstStatus_ + 1));
  l.unit = QStringLiteral("đĩa");
  l.notes = kRandomLineNotes[below(3)];
  l.categoryName = kRandomLineCategories[below(3)];
  l.timesOrder = 1 + below(2);
  if (chance(70)) {
    const int port = below(3);
    // Printer 2 carries a null name.
    l.printer = PrinterModel{.name = port == 2 ? QString() : QStringLiteral("Bếp %1").arg(port),
                             .ip = QStringLiteral("10.0.0.%1").arg(20 + port),
                             .port = 9100 + port};
  }
  // A table and an orderTimeId are set together or not at all.
  if (chance(80)) {
    TableModel table;
    table.id = 1 + below(3);
    table.name = QStringLiteral("Bàn %1").arg(table.id);
    l.table = table;
    l.orderTimeId = 1000 + below(4);
  }
  // In one line in ten, a single cancel request for the same dish is attached, with an id of
  // 900..904.
  if (chance(10)) {
    LineItemModel request;
    request.id = 900 + below(5);
    request.itemId = itemId;
    request.name = l.name;
    request.quantity = 1;
    request.status = 1;
    request.cancel = true;
    l.requestCancel << request;
  }
  if (chance(30)) l.time = DateTime::fromUtc(2025, 1, 6, 4, below(3));
  return l;
}

LineItemModel RandomLines::plain() {
  QList<qsizetype> earlier;
  // Combo parts count as plain lines here, because only lines with parts are excluded.
  for (qsizetype i = 0; i < drawn_.size(); ++i)
    if (drawn_[i].comboItems.isEmpty()) earlier << i;
  const int kind = below(100);
  // With 35% chance an earlier plain line comes back rebuilt. It is not appended to drawn_ again.
  // With no history, both branches fall through to a fresh line.
  if (!earlier.isEmpty() && kind < 35) return rebuilt(drawn_[earlier[below(static_cast<int>(earlier.size()))]]);
  if (!earlier.isEmpty() && kind < 50) {
    // With 15% chance a changed copy keeps the original's id and is recorded as a new draw.
    LineItemModel changed = rebuilt(drawn_[earlier[below(static_cast<int>(earlier.size()))]]);
    switch (below(4)) {
      case 0:
        changed.notes = QStringLiteral("Thêm rau");
        break;
      case 1:
        changed.status = firstStatus_ + below(static_cast<int>(lastStatus_ - firstStatus_ + 1));
        break;
      case 2:
        changed.quantityCancel += 1;
        break;
      default:
        changed.requestCancel.clear();
        break;
    }
    drawn_ << changed;
    return changed;
  }
  // Ids 1..40 are drawn with repeats, so unrelated lines can share an id.
  LineItemModel line = fresh(1 + below(40), 100 + below(8));
  drawn_ << line;
  return line;
}

LineItemModel RandomLines::combo() {
  QList<qsizetype> earlier;
  for (qsizetype i = 0; i < drawn_.size(); ++i)
    if (!drawn_[i].comboItems.isEmpty()) earlier << i;
  // An earlier combo returns rebuilt with 35% chance.
  if (!earlier.isEmpty() && chance(35)) return rebuilt(drawn_[earlier[below(static_cast<int>(earlier.size()))]]);
  // Combo ids 30..44 overlap the plain ids 1..40, and combo dishes are 500..502.
  LineItemModel c = fresh(30 + below(15), 500 + below(3));
  const int parts = 1 + below(4);
  for (int i = 0; i < parts; ++i) {
    LineItemModel part = fresh(1 + below(40), 100 + below(8));
    part.parentId = c.id;
    // Parts take the combo's table and call. They go into drawn_ before the combo itself.
    part.table = c.table;
    part.orderTimeId = c.orderTimeId;
    c.comboItems << part;
    drawn_ << part;
  }
  drawn_ << c;
  return c;
}

LineItemModel RandomLines::any() { return chance(20) ? combo() : plain(); }

QList<LineItemModel> RandomLines::some(int most) {
  QList<LineItemModel> lines;
  // Draws 0..most lines, so most must not be negative.
  const int count = below(most + 1);
  // When lines is not empty its size equals i, so below(i) can pick any earlier line in this
  // batch.
  for (int i = 0; i < count; ++i) lines << (chance(15) && !lines.isEmpty() ? lines[below(i)] : any());
  return lines;
}

QList<LineItemModel> RandomLines::ofDish(qint64 itemId) const {
  QList<LineItemModel> lines;
  for (const auto& line : drawn_)
    if (line.itemId == itemId && line.comboItems.isEmpty()) lines << line;
  return lines;
}

// Matches the dish pools above: 100..107 for plain lines and 500..502 for combos.
qint64 RandomLines::anyDish() { return chance(80) ? 100 + below(8) : 500 + below(3); }

}  // namespace qzx
