#pragma once

#include "features/widgets/virtual_scroll_area.h"

#include <vector>

namespace qzx {

// A horizontally scrolling list, only as wide as its items when they are narrower than the
// space, with its scrollbar on the top edge. Items fill the height; their widths come from their
// size hints, estimated for the items not built yet. Only the items in view are built.
class CustomListViewHorizontalOnlyWidget : public VirtualScrollArea {
  Q_OBJECT
 public:
  CustomListViewHorizontalOnlyWidget(int itemCount, ItemBuilder builder, QWidget* parent = nullptr);

  // The width of all items, measured where built and estimated elsewhere.
  int contentWidth() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // Measures every item again: the built ones now, the others when they come into view.
  void itemsResized() override;

 protected:
  void layoutItems() override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  int estimatedWidth() const;
  int widthOf(int index) const;

  std::vector<int> widths_;  // measured widths, 0 where not built yet
};

}  // namespace qzx
