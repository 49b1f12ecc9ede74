/*
 * Lays out the search row of the dish-control page and wires it to the state holder in both
 * directions. Typing and the clear button send the search text, and the two check boxes send
 * toggles. Watches on the holder's filterProductLocked and enableMultiSelect set the boxes back.
 * The field is filled from the holder once at construction, while the boxes follow every later
 * change.
 */
#include "features/pages/dish_control/dish_control_search_widget.h"

#include "configs/app_colors.h"
#include "features/pages/dish_control/dish_control_notifier.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/app_check_box.h"
#include "features/widgets/icon_button.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qzx {

DishControlSearchWidget::DishControlSearchWidget(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DishControlSearchWidget"));
  auto* row = new QHBoxLayout(this);
  Responsive::setMargins(row, 12, 8, 12, 4);
  Responsive::setSpacing(row, 16);

  auto* fieldColumn = new QVBoxLayout;
  Responsive::setSpacing(fieldColumn, 2);
  auto* label = new AppLabel(QStringLiteral("Tìm kiếm"));
  label->setObjectName(QStringLiteral("searchLabel"));
  AppTextStyle::apply(label, AppTextStyle::medium(QColor::fromRgba(AppColors::dimText), 13));
  fieldColumn->addWidget(label);
  auto* fieldRow = new QHBoxLayout;
  Responsive::setSpacing(fieldRow, 4);
  field_ = new QLineEdit;
  field_->setObjectName(QStringLiteral("searchField"));
  field_->setPlaceholderText(QStringLiteral("Nhập tên món ăn cần tìm"));
  field_->setAccessibleName(QStringLiteral("Tìm kiếm"));
  AppTextStyle::apply(field_, AppTextStyle::regular(std::nullopt, 17));
  // The action starts with an empty icon; the follow callback draws the lens at the current scale,
  // together with the field's minimum height.
  QAction* lens = field_->addAction(QIcon(), QLineEdit::LeadingPosition);
  Responsive::follow(field_, [field = field_, lens] {
    field->setMinimumHeight(Responsive::w(50));
    lens->setIcon(AppIcons::icon(AppIcon::search, QColor::fromRgba(AppColors::dimText), Responsive::w(22)));
  });
  fieldRow->addWidget(field_, 1);
  clear_ = new IconButton(AppIcon::close, QColor::fromRgba(AppColors::red), QStringLiteral("Xoá tìm kiếm"), 26);
  clear_->setObjectName(QStringLiteral("clearSearchButton"));
  fieldRow->addWidget(clear_);
  fieldColumn->addLayout(fieldRow);
  row->addLayout(fieldColumn, 2);

  locked_ = new AppCheckBox(QStringLiteral("Lọc món đang khoá"));
  locked_->setObjectName(QStringLiteral("lockedFilterBox"));
  row->addWidget(locked_, 1, Qt::AlignBottom);
  multi_ = new AppCheckBox(QStringLiteral("Chọn nhiều"));
  multi_->setObjectName(QStringLiteral("multiSelectBox"));
  row->addWidget(multi_, 1, Qt::AlignBottom);

  // The field is filled before textChanged is connected, so restoring the kept text sends nothing
  // back to the holder.
  ProviderContainer* source = &container;
  // The field shows the search text the state keeps across menu loads.
  field_->setText(container.read(dishControlProvider).keySearch);
  // The text is trimmed before it reaches the holder; for example, "  phở " searches for "phở".
  connect(field_, &QLineEdit::textChanged, this, [source](const QString& text) {
    source->notifier(dishControlProvider).changeKeySearch(text.trimmed());
  });
  // Clearing a field that held text already sends an empty key through textChanged, and the direct
  // call sends one even when the field was empty.
  connect(clear_, &QToolButton::clicked, this, [this, source] {
    field_->clear();
    source->notifier(dishControlProvider).changeKeySearch(QString());
  });
  // The boxes send toggles, not their checked values; the holder's new value comes back through
  // the watches below and sets the box.
  connect(locked_, &QAbstractButton::clicked, this,
          [source] { source->notifier(dishControlProvider).changeFilterProductLocked(); });
  connect(multi_, &QAbstractButton::clicked, this,
          [source] { source->notifier(dishControlProvider).changeMultiSelect(); });
  container.watch(dishControlProvider.select(&DishControlState::filterProductLocked), this,
                  [this](bool on) { locked_->setChecked(on); });
  container.watch(dishControlProvider.select(&DishControlState::enableMultiSelect), this,
                  [this](bool on) { multi_->setChecked(on); });
}

}  // namespace qzx
