#pragma once

#include "configs/app_colors.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace qzx {

// A turning arc that shows work under way; it only animates while shown.
class CircularProgressIndicator : public QWidget {
  Q_OBJECT
 public:
  explicit CircularProgressIndicator(double sizeUnits = 36, QColor color = QColor::fromRgba(AppColors::primary),
                                     QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  double sizeUnits_;
  QColor color_;
  QTimer timer_;
  int angle_ = 0;
};

}  // namespace qzx
