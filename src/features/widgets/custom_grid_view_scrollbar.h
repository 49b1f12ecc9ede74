#pragma once

#include "features/widgets/virtual_scroll_area.h"

namespace qzx {

class ProviderContainer;

// A vertically scrolling grid of square items at most `boxSizeView` (the stored setting) wide,
// without spacing, with its scrollbar on the left edge. Only the rows in view are built.
class CustomGridViewScrollbar : public VirtualScrollArea {
  Q_OBJECT
 public:
  CustomGridViewScrollbar(ProviderContainer& container, int itemCount, ItemBuilder builder, QWidget* parent = nullptr);

  int columnCount() const { return columns_; }
  double itemExtent() const { return extent_; }
  double maxItemExtent() const { return maxExtent_; }

 protected:
  void layoutItems() override;

 private:
  double maxExtent_ = 300;
  int columns_ = 1;
  double extent_ = 0;
};

}  // namespace qzx
