/*
 * Builds a row of two icon buttons for the horizontal and grid layout types. Each click calls
 * onChange with its type, even when that type is already current. The widget never changes
 * current_ on a click, so the caller must call setCurrent. setCurrent repaints the glyphs so the
 * current type shows in the accent colour and the other in grey.
 */
#include "features/widgets/chose_layout_type_base_widget.h"

#include "configs/app_colors.h"
#include "features/widgets/icon_button.h"

#include <QHBoxLayout>

namespace qzx {

namespace {
constexpr QRgb kLayoutGrey = AppColors::grey;
}

ChoseLayoutTypeBaseWidget::ChoseLayoutTypeBaseWidget(LayoutViewListType current,
                                                     std::function<void(LayoutViewListType)> onChange,
                                                     QWidget* parent)
    : QWidget(parent), current_(current), onChange_(std::move(onChange)) {
  setObjectName(QStringLiteral("ChoseLayoutTypeBaseWidget"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  horizontal_ = new IconButton(AppIcon::horizontalDistribute, QColor::fromRgba(kLayoutGrey), QStringLiteral("Xếp một hàng ngang"));
  horizontal_->setObjectName(QStringLiteral("listviewHorizontalButton"));
  grid_ = new IconButton(AppIcon::grid, QColor::fromRgba(kLayoutGrey), QStringLiteral("Xếp dạng lưới"));
  grid_->setObjectName(QStringLiteral("customGridViewButton"));
  // The type is captured by value, so each button keeps reporting its own type after the loop
  // ends.
  for (auto [button, type] : {std::pair{horizontal_, LayoutViewListType::listviewHorizontal},
                              std::pair{grid_, LayoutViewListType::customGridView}}) {
    // Not checkable: the marked state comes only from the glyph colour set in paintButtons.
    button->setCheckable(false);
    row->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, type = type] {
      if (onChange_) onChange_(type);
    });
  }
  // Gives the initial marking before any setCurrent call.
  paintButtons();
}

void ChoseLayoutTypeBaseWidget::setCurrent(LayoutViewListType current) {
  current_ = current;
  paintButtons();
}

IconButton* ChoseLayoutTypeBaseWidget::button(LayoutViewListType type) const {
  // Any type other than horizontal yields the grid button.
  return type == LayoutViewListType::listviewHorizontal ? horizontal_ : grid_;
}

void ChoseLayoutTypeBaseWidget::paintButtons() {
  const QColor on = QColor::fromRgba(AppColors::accent);
  const QColor off = QColor::fromRgba(kLayoutGrey);
  horizontal_->setGlyph(AppIcon::horizontalDistribute, current_ == LayoutViewListType::listviewHorizontal ? on : off);
  grid_->setGlyph(AppIcon::grid, current_ == LayoutViewListType::customGridView ? on : off);
}

}  // namespace qzx
