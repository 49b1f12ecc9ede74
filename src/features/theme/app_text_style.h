#pragma once

#include "configs/app_colors.h"

#include <QColor>
#include <QFont>
#include <QRgb>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace qzx {

// A text style: weight, size in responsive units and colour.
struct TextStyle {
  int weight = 400;
  double size = 14;
  QColor color = QColor::fromRgba(AppColors::textDefault);
};

namespace AppTextStyle {

inline constexpr QRgb defaultColor = AppColors::textDefault;
inline const char* const kFamily = "Open Sans";

TextStyle regular(std::optional<QColor> color = std::nullopt, std::optional<double> size = std::nullopt);
TextStyle medium(std::optional<QColor> color = std::nullopt, std::optional<double> size = std::nullopt);
// Always 14 units.
TextStyle semiBold(std::optional<QColor> color = std::nullopt);
TextStyle bold(std::optional<QColor> color = std::nullopt, std::optional<double> size = std::nullopt);

// The font of a style at the current responsive scale.
QFont font(const TextStyle& style);
// Sets the widget's font and text colour, and remembers the size so a new scale re-applies it.
void apply(QWidget* widget, const TextStyle& style);
// Re-applies a remembered size at the current scale; nothing for a widget without a style.
void rescale(QWidget* widget);
// Whether the widget has a style of its own (from `apply`).
bool hasStyle(const QWidget* widget);

// The message line of the placeholders: regular style, centred, wrapping.
QLabel* messageLabel(const QString& text);

}  // namespace AppTextStyle

}  // namespace qzx
