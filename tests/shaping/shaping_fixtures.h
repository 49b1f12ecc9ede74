/*
 * Builds the order lines and order calls the shaping tests feed in, so each case spells out only
 * the fields it is about. Line wraps one LineItemModel behind chainable setters and converts to it
 * implicitly, call() groups lines under a table, time and notes, and stamped() copies a call's
 * time and notes onto a line and its combo parts. ids() and callById() read the results back out.
 */
#pragma once

// Small builders for order calls and lines, so each case states only what it is about.

#include "cores/network/responses/responses.h"

#include <QList>

#include <initializer_list>

using namespace qzx;

namespace shaping {

// An empty name falls back to "Bàn <id>", so table(3) is named "Bàn 3".
inline TableModel table(qint64 id, const QString& name = QString()) {
  return TableModel{.id = id, .name = name.isEmpty() ? QStringLiteral("Bàn %1").arg(id) : name};
}

// Every time falls in one fixed UTC hour; only minute and second vary, so at(0), at(1) and so on
// order calls plainly.
inline DateTime at(int minute, int second = 0) { return DateTime::fromUtc(2024, 12, 6, 8, minute, second); }

// A line of dish `itemId` with its quantity and status; refine with the setters.
class Line {
 public:
  // The default name "Món <itemId>" gives lines of one dish the same name unless name() overrides
  // it.
  Line(qint64 id, qint64 itemId, qint64 quantity, qint64 status) {
    m_.id = id;
    m_.itemId = itemId;
    m_.name = QStringLiteral("Món %1").arg(itemId);
    m_.quantity = quantity;
    m_.status = status;
  }
  // The comma expression sets the field and then yields *this, which lets setters chain.
  Line& cancel(bool on = true) { return m_.cancel = on, *this; }
  Line& quantityCancel(qint64 q) { return m_.quantityCancel = q, *this; }
  Line& cook() { return m_.statusCook = true, *this; }
  Line& name(const QString& n) { return m_.name = n, *this; }
  Line& atTable(std::optional<TableModel> t) { return m_.table = std::move(t), *this; }
  Line& in(std::optional<qint64> orderTimeId) { return m_.orderTimeId = orderTimeId, *this; }
  Line& ignore(std::optional<bool> flag) { return m_.ignore = flag, *this; }
  Line& printer(const PrinterModel& p) { return m_.printer = p, *this; }
  // Each part gets this line's id as parentId, which the constructor has already set.
  Line& parts(std::initializer_list<LineItemModel> children) {
    m_.comboItems = QList<LineItemModel>(children);
    for (auto& c : m_.comboItems) c.parentId = m_.id;
    return *this;
  }
  Line& requests(std::initializer_list<LineItemModel> lines) { return m_.requestCancel = QList<LineItemModel>(lines), *this; }
  // The implicit conversion lets a Line be written straight into a braced list of LineItemModel.
  operator LineItemModel() const { return m_; }
  LineItemModel get() const { return m_; }

 private:
  LineItemModel m_;
};

inline OrderTimeModel call(qint64 id, const TableModel& t, const DateTime& time, std::initializer_list<LineItemModel> lines,
                           const QString& notes = QString()) {
  OrderTimeModel ot;
  ot.id = id;
  ot.table = t;
  ot.time = time;
  ot.notes = notes;
  ot.items = QList<LineItemModel>(lines);
  return ot;
}

// A line as the reshaping stamps it from the call it arrived in.
inline LineItemModel stamped(LineItemModel line, const OrderTimeModel& from) {
  line.time = from.time;
  line.noteOrderTime = from.notes;
  // Combo parts get the same time and notes as their parent line.
  for (auto& c : line.comboItems) {
    c.time = from.time;
    c.noteOrderTime = from.notes;
  }
  return line;
}

inline QList<qint64> ids(const QList<LineItemModel>& lines) {
  QList<qint64> out;
  for (const auto& l : lines) out << l.id;
  return out;
}

inline const OrderTimeModel& callById(const OrderTimeResponse& answer, qint64 id) {
  for (const auto& ot : answer.orderTimes)
    if (ot.id == id) return ot;
  // Throwing makes a lookup of an absent call fail the test instead of returning a stray
  // reference.
  throw std::out_of_range("no such order call");
}

}  // namespace shaping
