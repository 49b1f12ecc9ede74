#pragma once

#include "features/theme/app_icons.h"
#include "features/theme/app_text_style.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

namespace qzx {

// A flat button with a filled, rounded background, an optional icon before its label, and
// content that is scaled down to fit when the button is narrower than it.
class FilledButton : public QAbstractButton {
  Q_OBJECT
 public:
  FilledButton(const QString& label, QColor background, QColor content, QWidget* parent = nullptr);

  void setTextStyle(const TextStyle& style);
  void setIconGlyph(std::optional<AppIcon> glyph);
  void setAction(std::function<void()> action);
  // Height in responsive units; 0 keeps the natural height.
  void setButtonHeight(double units);
  void setMinimumButtonWidth(double units);

  QColor background() const { return background_; }
  QColor contentColor() const { return content_; }
  std::optional<AppIcon> iconGlyph() const { return glyph_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QSize contentSize() const;

  QColor background_;
  QColor content_;
  std::optional<AppIcon> glyph_;
  std::function<void()> action_;
  double heightUnits_ = 0;
  double minWidthUnits_ = 0;
};

}  // namespace qzx
