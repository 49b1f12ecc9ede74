#pragma once

#include "models/order_time_model.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace qzx {

class DashboardHost;
class DashboardTapArea;
struct DashboardLook;

// One order line on the overview: its quantity, name and note, its selection or status mark, the
// rows of its cancel requests and, for a combo, one row per child. Taps select the line (or the
// combo's new children) or a child, unless the line waits for a cancel answer or the page follows.
class LineFoodWidget : public QWidget {
  Q_OBJECT
 public:
  // What the mark at the right of a row shows.
  enum class Mark { none, selected, status };

  LineFoodWidget(const DashboardHost& host, LineItemModel line, const DashboardLook& look, QWidget* parent = nullptr);

  // What the row's height depends on, hashed: its texts, its quantities, its cancel requests and
  // the combo's children it shows (LineColumn::Row::shape).
  static std::size_t shapeOf(const LineItemModel& line, bool overview);

  const LineItemModel& line() const { return line_; }
  // Whether this row, built for these data, can stand for them (its children depend on follow mode).
  bool shows(const LineItemModel& line, bool overview) const { return overview == overview_ && line == line_; }
  // The selection marks (and the follow-mode status icons) after a change of the look; the
  // structure stays, so callers rebuild the widget when follow mode changes.
  void refreshLook(const DashboardLook& look);

  QAbstractButton* row() const;
  Mark mark() const { return mark_; }
  // The shown children of a combo, in order, with their marks.
  QList<QAbstractButton*> childRows() const;
  QList<Mark> childMarks() const;
  bool hasPendingRequests() const { return !line_.requestCancel.isEmpty(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Child {
    LineItemModel line;
    DashboardTapArea* row = nullptr;
    QLabel* mark = nullptr;
    Mark shown = Mark::none;
  };
  void tapLine();
  void tapChild(const LineItemModel& child);

  const DashboardHost& host_;
  LineItemModel line_;
  bool overview_ = false;
  DashboardTapArea* row_ = nullptr;
  QLabel* markLabel_ = nullptr;
  Mark mark_ = Mark::none;
  bool marked_ = false;
  QList<Child> children_;
};

}  // namespace qzx
