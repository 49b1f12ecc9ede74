/*
 * Declares the section title, a label built from its text and an optional parent.
 */
#pragma once

#include "features/theme/app_label.h"

#include <QString>

namespace qzx {

class TitleSimpleWidget : public AppLabel {
  Q_OBJECT
 public:
  explicit TitleSimpleWidget(const QString& title, QWidget* parent = nullptr);
};

}  // namespace qzx
