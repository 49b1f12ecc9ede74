#pragma once

// A list of selected lines changed many times in one go (a table or an order call tapped on the
// overview page, a box tapped on the return page). Membership is by value of the whole record:
// found through a hash of the line's numbers, flags and list sizes (on which equal lines agree)
// and decided by equality; removing a line leaves a gap instead of shifting the rest; the order
// of selection is kept. The result is read once, at the end.

#include "models/order_time_model.h"

#include <QHash>
#include <QList>

#include <optional>
#include <vector>

namespace qzx {

// For each of `lines`, whether some line of `among` equals it (by value of the whole record).
// Equal lines share their id, so only the lines with an id of the other list are indexed and compared.
std::vector<bool> lineItemsFoundIn(const QList<LineItemModel>& lines, const QList<LineItemModel>& among);
// Whether some line of `lines` equals some line of `among`; stops at the first found.
bool anyLineItemFoundIn(const QList<LineItemModel>& lines, const QList<LineItemModel>& among);

class LineSelection {
 public:
  // `appending`: about how many lines may be appended, to size the indexes once.
  explicit LineSelection(const QList<LineItemModel>& lines, qsizetype appending = 0);
  // The slots point into this object's own list.
  LineSelection(const LineSelection&) = delete;
  LineSelection& operator=(const LineSelection&) = delete;

  bool contains(const LineItemModel& line) const;
  // Removes the first held line equal to `line`; false when none is held.
  bool removeOne(const LineItemModel& line);
  // Holds the line by reference, not by copy: it must outlive this selection, as the lines
  // handed to the operation that changes the selection do.
  void append(const LineItemModel& line);
  // Whether a held line has this id.
  bool containsId(qint64 id) const;
  // Removes every held line whose parent is `parentId`.
  void removeChildrenOf(qint64 parentId);
  // The remaining quantities (quantity less cancelled) of the held lines of a dish, summed, and
  // held at the ends of the quantities' range.
  qint64 takenOf(qint64 itemId) const;

  // Whether a line was appended or removed since the start.
  bool changed() const { return released_ > 0 || appended_ > 0; }
  // The held lines in order; the given list itself while nothing changed.
  QList<LineItemModel> lines() const;

 private:
  // Slots of equal hash are chained in order; released ones are unlinked when next met.
  struct Slot {
    const LineItemModel* line;
    std::size_t hash;
    qsizetype nextOfHash;
    bool held;
  };
  struct Chain {
    qsizetype first;
    qsizetype last;
  };
  qsizetype firstEqual(const LineItemModel& line, std::size_t hash) const;
  void hold(const LineItemModel* line);
  void release(qsizetype slot);

  QList<LineItemModel> given_;  // kept shared: the first slots point into it
  mutable std::vector<Slot> slots_;
  qsizetype appended_ = 0;
  qsizetype released_ = 0;
  mutable QHash<std::size_t, Chain> chains_;
  QHash<qint64, std::vector<qsizetype>> slotsByParent_;
  // Counted at the first question and kept up from then on: most operations never ask.
  mutable std::optional<QHash<qint64, qsizetype>> countById_;
  // Summed wider than a quantity, so that taking a line out again undoes its adding exactly.
  mutable std::optional<QHash<qint64, __int128>> takenByItem_;
};

}  // namespace qzx
