/*
 * Builds the box-size section: a header with a reset, a slider with its value label, a horizontal
 * strip of order-call boxes and a grid of dish boxes. The slider and the reset only write
 * boxSizeView through the settings notifier. The watched boxSizeView calls showSize, which moves
 * the slider with its signals blocked, updates the label, stores size_ and applies the new width
 * to the strip's built boxes. The slider works in integer tenths of a pixel, kSliderScale steps
 * per pixel.
 */
#include "features/pages/settings/box_col_size_view_widget.h"

#include "configs/app_colors.h"
#include "features/pages/settings/settings_notifier.h"
#include "features/pages/settings/settings_sample_boxes.h"
#include "features/pages/settings/settings_slider.h"
#include "features/pages/settings/sub_title_settings_widget.h"
#include "features/pages/settings/title_settings_widget.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/custom_grid_view_scrollbar.h"
#include "features/widgets/custom_list_view_horizontal_only_widget.h"
#include "features/widgets/virtual_scroll_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace qzx {

BoxColSizeViewWidget::BoxColSizeViewWidget(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("BoxColSizeViewWidget"));
  ProviderContainer* source = &container;

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  Responsive::setMargins(column, 24);
  Responsive::setSpacing(column, 14);

  auto* top = new QHBoxLayout;
  auto* controls = new QVBoxLayout;
  Responsive::setSpacing(controls, 10);
  controls->addWidget(TitleSettingsWidget::header(QStringLiteral("Kích thước hiển thị"), [source] {
    // The reset writes 300, the same value size_ starts with.
    source->notifier(settingsProvider).onChangeSetting({.boxSizeView = 300.0});
  }));
  auto* sliderRow = new QHBoxLayout;
  // The slider shows its value in whole pixels; for example, 3005 becomes 300.5 and is shown as
  // "300".
  slider_ = new SettingsSlider(kSliderScale, [](int value) { return sizeText(double(value) / kSliderScale); });
  slider_->setObjectName(QStringLiteral("boxSizeSlider"));
  slider_->setAccessibleName(QStringLiteral("Kích thước hiển thị"));
  // The range is 100 to 1000 pixels, with a 1-pixel single step and a 50-pixel page step.
  slider_->setRange(100 * kSliderScale, 1000 * kSliderScale);
  slider_->setSingleStep(kSliderScale);
  slider_->setPageStep(50 * kSliderScale);
  // Each value change writes the setting, including every step of a drag.
  connect(slider_, &QSlider::valueChanged, this, [source](int value) {
    source->notifier(settingsProvider).onChangeSetting({.boxSizeView = double(value) / kSliderScale});
  });
  sliderRow->addWidget(slider_, 1);
  value_ = new AppLabel;
  value_->setObjectName(QStringLiteral("boxSizeValue"));
  Responsive::setMinimumWidth(value_, 64);
  value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  AppTextStyle::apply(value_, AppTextStyle::bold(std::nullopt, 18));
  sliderRow->addWidget(value_);
  controls->addLayout(sliderRow);
  top->addLayout(controls, 1);
  top->addStretch(1);
  column->addLayout(top);

  column->addWidget(new SubTitleSettingsWidget(QStringLiteral("View theo Hàng")));
  // Every box of the strip is exactly the size wide.
  strip_ = new CustomListViewHorizontalOnlyWidget(int(settings_samples::dishes().size()), [this, source](int index) {
    return settings_samples::orderCallBox(*source, QString::number(index + 1),
                                          {{settings_samples::dishes().at(index), {}}}, size_);
  });
  Responsive::setFixedHeight(strip_, 220);
  column->addWidget(strip_);

  column->addWidget(new SubTitleSettingsWidget(QStringLiteral("View theo Cột")));
  // The grid's boxes are built from the dish and its number only; size_ is not passed to them.
  grid_ = new CustomGridViewScrollbar(container, int(settings_samples::dishes().size()), [source](int index) {
    return settings_samples::dishBox(*source, settings_samples::dishes().at(index), index + 1);
  });
  Responsive::setFixedHeight(grid_, 350);
  column->addWidget(grid_);
  column->addStretch(1);

  auto* scroll = scrollAreaFor(content, QStringLiteral("displayScroll"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);

  container.watch(settingsProvider.select([](const SettingsState& s) { return s.appSettings.boxSizeView; }), this,
                  [this](double size) { showSize(size); });
}

QString BoxColSizeViewWidget::shownValue() const { return value_->text(); }

// std::trunc drops the fraction toward zero, so 300.9 is shown as "300".
QString BoxColSizeViewWidget::sizeText(double size) { return QString::number(qint64(std::trunc(size))); }

void BoxColSizeViewWidget::showSize(double size) {
  {
    // The blocker is scoped to setValue alone, so moving the slider to the stored value does not
    // write it back.
    const QSignalBlocker quiet(slider_);
    // The size is rounded to the nearest tenth; for example, 300.46 becomes 3005.
    slider_->setValue(int(std::lround(size * kSliderScale)));
  }
  value_->setText(sizeText(size));
  size_ = size;
  // The boxes built keep their contents and take the new width; the others are built with it.
  for (int index : strip_->builtIndexes()) settings_samples::setBoxWidth(strip_->itemAt(index), size);
  // Called after the built boxes' widths change, so the strip can account for their new size.
  strip_->itemsResized();
}

}  // namespace qzx
