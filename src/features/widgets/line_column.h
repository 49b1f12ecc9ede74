#pragma once

// The list of a box's lines: rows of varying heights one under the other, scrolling downwards
// with the area's own bar where they overflow, standing exactly as a scroll area over a column
// layout with margins, spacing and a stretch at the end would place them. The column places
// them itself in one pass; a list of ordinary length is built whole, a long one only where in
// view (and a row on each side, for the focus to move to). Heights are measured once for a
// width and a scale per shape of row (what a row's height depends on: rows of one shape take
// one height), a row out of view built aside to be measured and dropped again, so building a
// box and bringing it up to date cost in the number of its rows, never their square. A new list
// keeps the built rows whose key remains and that still fit their data; the scroll position
// stays where the new list allows it.

#include "features/widgets/virtual_scroll_area.h"

#include <QHash>
#include <QPointer>

#include <climits>

#include <cstddef>
#include <functional>
#include <vector>

namespace qzx {

class LineColumn : public VirtualScrollArea {
  Q_OBJECT
 public:
  struct Row {
    // Which row this is across lists; a key met again in one list gets one of its own.
    qint64 key = 0;
    // What the row's height depends on, hashed: rows of one shape are measured once.
    std::size_t shape = 0;
    // Builds the row in `parent`; none: a gap of `gapUnits` with no spacing around it.
    std::function<QWidget*(QWidget* parent)> make;
    // Whether a built row of the key still shows the row's data (none: any does).
    std::function<bool(QWidget* built)> fits;
    double gapUnits = 0;
  };

  explicit LineColumn(QWidget* parent = nullptr);

  // The column's margins and the spacing between rows, in units (as a layout's).
  void setMarginUnits(double left, double top, double right, double bottom);
  void setSpacingUnits(double units);

  void setRows(QList<Row> rows);
  int rowCount() const { return int(rows_.size()); }
  const Row& rowAt(int index) const { return rows_[std::size_t(index)]; }
  // The row built now for a key, or none.
  QWidget* row(qint64 key) const;
  // The rows built now, top to bottom.
  QList<QWidget*> builtRows() const;
  // How many rows were built aside to be measured (one for each shape, width and scale).
  int measureCount() const { return measureCount_; }
  // The height the rows take at this width of the column, margins included; the count stops
  // once past `enough`.
  int contentHeight(int width, int enough = INT_MAX);
  // The rows' own sizes one under the other, margins included, counted until `enough` high.
  QSize rowsHint(int enough) const;
  // The row's place in the content at the width the column last laid out at (none before).
  QRect rowRect(int index) const;
  // Scrolls so that the row stands in view.
  void scrollToRow(int index);

  QSize sizeHint() const override;

 protected:
  void layoutItems() override;
  void itemsResized() override;
  bool viewportEvent(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  struct Measured {
    double scale = 0;
    int widths[2] = {-1, -1};
    int heights[2] = {0, 0};
    int slot = 0;
    double hintScale = 0;  // the size hint below, at that scale
    QSize hint;
    double minimumScale = 0;  // the minimum size below, at that scale
    QSize minimum;
  };

  int marginPx(int side) const;
  // The width the rows stand at in a column this wide: its inner width, or the widest row's
  // minimum, measuring the shapes not known yet; notes the rows' least height too.
  int rowsWidth(int width);
  // The row built now, or built now for a list of ordinary length; none otherwise.
  QWidget* builtRow(int index);
  int spacingPx() const;
  // The row's height at a width of the content, measured aside unless known.
  int heightAt(int index, int width);
  void remember(std::size_t shape, int width, int height);
  // The height of a shape at a width, or -1.
  int known(std::size_t shape, int width) const;
  // Builds the row aside, gives it to `measure`, and drops it.
  void measureAside(int index, const std::function<void(QWidget*)>& measure);
  // The tops of the rows at the width, measuring what is unknown; stops once the content is
  // taller than `enough` (returns that height so far).
  int placeRows(int width, int enough);
  void ensureVisibleWidget(QWidget* widget);

  std::vector<Row> rows_;
  QHash<qint64, int> index_;
  QHash<std::size_t, Measured> shapes_;
  std::vector<int> tops_;
  int topsWidth_ = -1;
  double topsScale_ = 0;
  int leastHeight_ = 0;  // the rows' minimum heights one under the other, margins included
  int topsDone_ = 0;     // rows whose top is known
  int topsEnd_ = 0;   // the content's height at topsDone_
  bool topsRowBefore_ = false;
  bool topsDirty_ = true;
  double margins_[4] = {0, 0, 0, 0};
  double spacing_ = 0;
  // Never shown: the rows measured there are not hidden to their layouts. Gone on the next turn.
  QPointer<QWidget> aside_;
  int measureCount_ = 0;
};

}  // namespace qzx
