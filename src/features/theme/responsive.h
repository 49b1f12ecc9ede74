#pragma once

#include <QSize>

class QWidget;

namespace qzx {

// Sizes of fonts and boxes follow the window: one unit is one pixel at the design size of
// 1280 x 720 and grows or shrinks with the smaller of the two ratios.
class Responsive {
 public:
  static constexpr QSize designSize{1280, 720};

  static double scale();
  // Recomputes the scale for a window of this size; true when it changed.
  static bool setWindowSize(QSize size);
  // Pixel size of a font of `units`, and the pixel length of a box of `units`.
  static int sp(double units);
  static int w(double units);

  // Applies the current scale again to every text style set below root (see AppTextStyle::apply).
  static void reapply(QWidget* root);
};

}  // namespace qzx
