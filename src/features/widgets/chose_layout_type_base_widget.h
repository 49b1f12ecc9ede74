#pragma once

#include "configs/enums.h"

#include <QWidget>

#include <functional>

namespace qzx {

class IconButton;

// Two toggle buttons, horizontal boxes and grid; the one of the current type is marked in the
// accent colour. A press reports its type, also when it is already the current one.
class ChoseLayoutTypeBaseWidget : public QWidget {
  Q_OBJECT
 public:
  ChoseLayoutTypeBaseWidget(LayoutViewListType current, std::function<void(LayoutViewListType)> onChange,
                            QWidget* parent = nullptr);
  void setCurrent(LayoutViewListType current);
  LayoutViewListType current() const { return current_; }
  IconButton* button(LayoutViewListType type) const;

 private:
  void paintButtons();

  LayoutViewListType current_;
  std::function<void(LayoutViewListType)> onChange_;
  IconButton* horizontal_ = nullptr;
  IconButton* grid_ = nullptr;
};

}  // namespace qzx
