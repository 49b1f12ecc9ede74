#pragma once

#include "features/widgets/filled_button.h"
#include "configs/app_colors.h"

#include <functional>
#include <optional>

namespace qzx {

// A plain button: the label in the regular style, green with white content unless told otherwise.
class ButtonSimpleWidget : public FilledButton {
  Q_OBJECT
 public:
  ButtonSimpleWidget(std::function<void()> action, const QString& label,
                     std::optional<QColor> background = std::nullopt,
                     std::optional<QColor> content = std::nullopt, QWidget* parent = nullptr);
};

// The grey "Huỷ" button; closes the dialog it sits in with false.
class ButtonCancelWidget : public FilledButton {
  Q_OBJECT
 public:
  explicit ButtonCancelWidget(QWidget* parent = nullptr);
};

inline constexpr QRgb kButtonGrey = AppColors::grey;

}  // namespace qzx
