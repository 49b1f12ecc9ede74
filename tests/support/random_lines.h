#pragma once

// Random order lines, seeded, for comparing the selection code against its literal form. The
// pools are small on purpose: the same line comes back (built anew, so equal without sharing
// anything), a line comes back changed under its id, combo parts turn up as lines of their own
// and with the ids of plain lines, so equal records, equal ids and repeated taps all occur.

#include "models/order_time_model.h"

#include <QList>

#include <cstdint>
#include <random>

namespace qzx {

class RandomLines {
 public:
  explicit RandomLines(std::uint32_t seed, qint64 firstStatus = 1, qint64 lastStatus = 4);

  // A plain line: new, an earlier line again, a changed copy of one, or a part of an earlier combo.
  LineItemModel plain();
  // A combo with one to four parts (their statuses drawn, their parent the combo).
  LineItemModel combo();
  // Plain four times out of five.
  LineItemModel any();
  // Up to `most` lines of any kind; repeats happen.
  QList<LineItemModel> some(int most);
  // Lines of earlier draws whose dish is `itemId` (a dish box's lines), parts included.
  QList<LineItemModel> ofDish(qint64 itemId) const;
  qint64 anyDish();

  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }
  bool chance(int percent) { return below(100) < percent; }
  std::mt19937& engine() { return engine_; }

 private:
  LineItemModel fresh(qint64 id, qint64 itemId);

  std::mt19937 engine_;
  qint64 firstStatus_;
  qint64 lastStatus_;
  QList<LineItemModel> drawn_;  // every line handed out, parts of combos included
};

// A copy that shares no data with the original (read back from its JSON form).
LineItemModel rebuilt(const LineItemModel& line);

}  // namespace qzx
