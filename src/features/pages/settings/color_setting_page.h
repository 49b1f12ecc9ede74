#pragma once

#include "features/pages/settings/settings_slider.h"
#include "models/app_settings.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class QLabel;

namespace qzx {

class ProviderContainer;
class SwitchBox;

// One colour choice: a chip filled with its colour, marked when it is the setting's colour.
class ColorChip : public QAbstractButton {
  Q_OBJECT
 public:
  ColorChip(QRgb value, const QString& name, QWidget* parent = nullptr);
  QRgb value() const { return value_; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRgb value_;
  bool selected_ = false;
};

// A colour setting's card: its title, the thirteen colour chips, and the opacity slider with
// its percentage.
class ColorTypeSettingWidget : public QWidget {
  Q_OBJECT
 public:
  // The slider moves in thousandths.
  static constexpr int kSliderScale = 1000;

  ColorTypeSettingWidget(const QString& title, QWidget* parent = nullptr);
  void showSetting(const ColorSetting& setting);
  const QList<ColorChip*>& chips() const { return chips_; }
  SettingsSlider* slider() const { return slider_; }
  QString shownPercent() const;
  // "15%": the smallest whole number not below opacity x 100.
  static QString percentText(double opacity);

 signals:
  void changed(const ColorSetting& setting);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ColorSetting setting_;
  QList<ColorChip*> chips_;
  SettingsSlider* slider_ = nullptr;
  QLabel* percent_ = nullptr;
};

// The colour section: the page background and the selection colour, each with its card, and a
// sample order-call box that shows them. The section itself is painted in the background colour.
class ColorSettingPage : public QWidget {
  Q_OBJECT
 public:
  explicit ColorSettingPage(ProviderContainer& container, QWidget* parent = nullptr);

  ColorTypeSettingWidget* backgroundCard() const { return background_; }
  ColorTypeSettingWidget* lineSelectCard() const { return lineSelect_; }
  QWidget* preview() const;
  QColor paintedBackground() const { return painted_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void showPreview();

  ProviderContainer& container_;
  ColorTypeSettingWidget* background_ = nullptr;
  ColorTypeSettingWidget* lineSelect_ = nullptr;
  SwitchBox* preview_ = nullptr;
  QColor painted_;
  ColorSetting lineSelectColor_;
  double boxSize_ = 300;
};

}  // namespace qzx
