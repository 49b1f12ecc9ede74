#pragma once

#include "features/pages/settings/settings_slider.h"

#include <QWidget>

class QLabel;

namespace qzx {

class CustomGridViewScrollbar;
class CustomListViewHorizontalOnlyWidget;
class ProviderContainer;

// The display section: the box size with its slider, and the two previews of what it governs,
// a sideways strip of order-call boxes and a grid of dish boxes.
class BoxColSizeViewWidget : public QWidget {
  Q_OBJECT
 public:
  // The slider moves in tenths of a pixel.
  static constexpr int kSliderScale = 10;

  explicit BoxColSizeViewWidget(ProviderContainer& container, QWidget* parent = nullptr);

  SettingsSlider* slider() const { return slider_; }
  QString shownValue() const;
  // The size as the screen shows it: whole pixels, the fraction dropped ("300").
  static QString sizeText(double size);
  CustomListViewHorizontalOnlyWidget* strip() const { return strip_; }
  CustomGridViewScrollbar* grid() const { return grid_; }

 private:
  void showSize(double size);

  SettingsSlider* slider_ = nullptr;
  QLabel* value_ = nullptr;
  CustomListViewHorizontalOnlyWidget* strip_ = nullptr;
  double size_ = 300;
  CustomGridViewScrollbar* grid_ = nullptr;
};

}  // namespace qzx
