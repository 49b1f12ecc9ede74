/*
 * Declares a FilledButton made ready in a single constructor call from an action, a label, an
 * icon, and an optional background, content colour and height.
 */
#pragma once

#include "features/theme/app_icons.h"
#include "features/widgets/filled_button.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace qzx {

class ButtonWithIconWidget : public FilledButton {
  Q_OBJECT
 public:
  ButtonWithIconWidget(std::function<void()> action, const QString& label, std::optional<QColor> background,
                       std::optional<QColor> content, std::optional<double> heightUnits, AppIcon icon,
                       QWidget* parent = nullptr);
};

}  // namespace qzx
