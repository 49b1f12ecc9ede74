/*
 * Finds lines of one list in another by whole-record equality, and keeps a selection of lines that
 * is edited many times. Each line is hashed over its numbers, flags and list sizes; slots of equal
 * hash form a chain in selection order, and firstEqual walks a chain, comparing whole records.
 * Removing a line only clears its slot's held flag, so slot indexes stay valid and lines()
 * rebuilds the list by skipping released slots.
 */
#include "utils/line_selection.h"

#include <QMultiHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace qzx {

namespace {

// A hash over the line's numbers, flags and list sizes only: lines that are equal agree on all of
// them, so they meet in one chain, where equality of the whole record decides. Hashing the
// texts as well would cost more than the whole index saves.
std::size_t lineKeyHash(const LineItemModel& line) {
  std::size_t h = rec::hashCombine(std::hash<qint64>{}(line.id), std::hash<qint64>{}(line.itemId));
  h = rec::hashCombine(h, std::hash<qint64>{}(line.quantity));
  h = rec::hashCombine(h, std::hash<qint64>{}(line.status));
  h = rec::hashCombine(h, std::hash<qint64>{}(line.quantityCancel));
  // An absent parent and an absent order-call id both hash as one fixed value, so two lines
  // lacking them still meet.
  h = rec::hashCombine(h, std::hash<qint64>{}(line.parentId ? *line.parentId : -0x5bd1e995));
  h = rec::hashCombine(h, std::hash<qint64>{}(line.timesOrder));
  h = rec::hashCombine(h, std::hash<qint64>{}(line.orderTimeId ? *line.orderTimeId : -0x5bd1e995));
  h = rec::hashCombine(h, static_cast<std::size_t>(line.comboItems.size()));
  h = rec::hashCombine(h, static_cast<std::size_t>(line.requestCancel.size()));
  return rec::hashCombine(h, (line.cancel ? 1u : 0u) | (line.statusCook ? 2u : 0u));
}

}  // namespace

std::vector<bool> lineItemsFoundIn(const QList<LineItemModel>& lines, const QList<LineItemModel>& among) {
  std::vector<bool> found(static_cast<std::size_t>(lines.size()), false);
  if (lines.isEmpty() || among.isEmpty()) return found;
  QSet<qint64> amongIds;
  amongIds.reserve(among.size());
  for (const auto& line : among) amongIds.insert(line.id);
  QMultiHash<std::size_t, qsizetype> candidates;  // lines that may be found, by their hash
  QSet<qint64> candidateIds;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (!amongIds.contains(lines[i].id)) continue;
    candidates.insert(lineKeyHash(lines[i]), i);
    candidateIds.insert(lines[i].id);
  }
  for (const auto& other : among) {
    if (!candidateIds.contains(other.id)) continue;
    const auto [first, last] = std::as_const(candidates).equal_range(lineKeyHash(other));
    for (auto it = first; it != last; ++it) {
      auto&& mark = found[static_cast<std::size_t>(*it)];
      // A line already marked is not compared again, so duplicates in among cost no more full
      // comparisons.
      if (!mark && lines[*it] == other) mark = true;
    }
  }
  return found;
}

bool anyLineItemFoundIn(const QList<LineItemModel>& lines, const QList<LineItemModel>& among) {
  if (lines.isEmpty() || among.isEmpty()) return false;
  QMultiHash<std::size_t, qsizetype> amongByKey;
  amongByKey.reserve(among.size());
  for (qsizetype i = 0; i < among.size(); ++i) amongByKey.insert(lineKeyHash(among[i]), i);
  // Among is indexed rather than lines, so this scan can stop at the first equal pair.
  for (const auto& line : lines) {
    const auto [first, last] = std::as_const(amongByKey).equal_range(lineKeyHash(line));
    for (auto it = first; it != last; ++it)
      if (among[*it] == line) return true;
  }
  return false;
}

LineSelection::LineSelection(const QList<LineItemModel>& lines, qsizetype appending) : given_(lines) {
  const qsizetype expected = given_.size() + appending;
  slots_.reserve(static_cast<std::size_t>(expected));
  chains_.reserve(expected);
  // Through the const data: a non-const access would copy the shared list.
  const LineItemModel* data = given_.constData();
  for (qsizetype i = 0; i < given_.size(); ++i) hold(data + i);
}

void LineSelection::hold(const LineItemModel* line) {
  const auto slot = static_cast<qsizetype>(slots_.size());
  const std::size_t hash = lineKeyHash(*line);
  slots_.push_back(Slot{line, hash, -1, true});
  const auto chain = chains_.find(hash);
  // A negative first means firstEqual unlinked every slot of this chain, so it restarts here
  // instead of linking after a stale last.
  if (chain == chains_.end()) {
    chains_.insert(hash, Chain{slot, slot});
  } else if (chain->first < 0) {
    *chain = Chain{slot, slot};
  } else {
    slots_[static_cast<std::size_t>(chain->last)].nextOfHash = slot;
    chain->last = slot;
  }
  if (line->parentId) slotsByParent_[*line->parentId].push_back(slot);
  // The lazy indexes, once built, are kept exact here and in release.
  if (countById_) ++(*countById_)[line->id];
  if (takenByItem_) (*takenByItem_)[line->itemId] += line->quantityFinal();
}

void LineSelection::release(qsizetype slot) {
  // The slot keeps its place and line pointer; only the flag clears, so indexes held in chains and
  // slotsByParent_ stay valid.
  Slot& s = slots_[static_cast<std::size_t>(slot)];
  s.held = false;
  ++released_;
  if (countById_) --(*countById_)[s.line->id];
  if (takenByItem_) (*takenByItem_)[s.line->itemId] -= s.line->quantityFinal();
}

bool LineSelection::containsId(qint64 id) const {
  // Built from the held slots at the first call; hold and release keep it current from then on.
  if (!countById_) {
    countById_.emplace();
    countById_->reserve(static_cast<qsizetype>(slots_.size()));
    for (const Slot& s : slots_)
      if (s.held) ++(*countById_)[s.line->id];
  }
  return countById_->value(id) > 0;
}

qint64 LineSelection::takenOf(qint64 itemId) const {
  if (!takenByItem_) {
    takenByItem_.emplace();
    for (const Slot& s : slots_)
      if (s.held) (*takenByItem_)[s.line->itemId] += s.line->quantityFinal();
  }
  // The wide sum cannot overflow; only the answer is clamped, so a total past kMost reads as
  // kMost.
  const __int128 taken = takenByItem_->value(itemId);
  return static_cast<qint64>(std::clamp<__int128>(taken, quantity::kLeast, quantity::kMost));
}

qsizetype LineSelection::firstEqual(const LineItemModel& line, std::size_t hash) const {
  const auto chain = chains_.find(hash);
  if (chain == chains_.end()) return -1;
  qsizetype previous = -1;
  // The chain is in selection order, so the first held equal slot found is the earliest selected.
  for (qsizetype at = chain->first; at >= 0;) {
    Slot& s = slots_[static_cast<std::size_t>(at)];
    const qsizetype next = s.nextOfHash;
    if (!s.held) {
      // Unlinked once, so a line toggled again and again stays cheap to find.
      if (previous < 0)
        chain->first = next;
      else
        slots_[static_cast<std::size_t>(previous)].nextOfHash = next;
      // When the unlinked slot was the tail, last moves back to the previous kept slot, or to -1,
      // which hold treats as an empty chain.
      if (chain->last == at) chain->last = previous;
    } else if (*s.line == line) {
      return at;
    } else {
      previous = at;
    }
    at = next;
  }
  return -1;
}

bool LineSelection::contains(const LineItemModel& line) const { return firstEqual(line, lineKeyHash(line)) >= 0; }

bool LineSelection::removeOne(const LineItemModel& line) {
  const qsizetype slot = firstEqual(line, lineKeyHash(line));
  if (slot < 0) return false;
  release(slot);
  return true;
}

void LineSelection::append(const LineItemModel& line) {
  ++appended_;
  hold(&line);
}

void LineSelection::removeChildrenOf(qint64 parentId) {
  const auto it = slotsByParent_.find(parentId);
  if (it == slotsByParent_.end()) return;
  // Released children are skipped so that released_ and the lazy indexes are not lowered twice.
  for (const qsizetype s : *it)
    if (slots_[static_cast<std::size_t>(s)].held) release(s);
  slotsByParent_.erase(it);
}

QList<LineItemModel> LineSelection::lines() const {
  // Nothing changed means every slot is held in given order, so the shared list is returned
  // without a copy.
  if (!changed()) return given_;
  QList<LineItemModel> out;
  out.reserve(static_cast<qsizetype>(slots_.size()) - released_);
  for (const Slot& s : slots_)
    if (s.held) out.append(*s.line);
  return out;
}

}  // namespace qzx
