#pragma once

#include "features/widgets/virtual_scroll_area.h"

namespace qzx {

// A vertically scrolling list of rows of one height, each followed by a gap, with its scrollbar
// on the left edge. Only the rows in view are built, so a list of thousands scrolls freely.
class FixedRowListView : public VirtualScrollArea {
  Q_OBJECT
 public:
  FixedRowListView(int itemCount, double rowUnits, double gapUnits, ItemBuilder builder, QWidget* parent = nullptr);

  void setRowHeight(double rowUnits);
  int rowPitch() const;
  // Scrolls so that the row is in view.
  void ensureVisible(int index);

 protected:
  void layoutItems() override;

 private:
  double rowUnits_;
  double gapUnits_;
};

}  // namespace qzx
