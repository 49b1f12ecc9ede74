#pragma once

#include <QSize>

#include <functional>

class QBoxLayout;
class QLayout;
class QObject;
class QWidget;

namespace qzx {

// Sizes of fonts and boxes follow the window: one unit is one pixel at the design size of
// 1280 x 720 and grows or shrinks with the smaller of the two ratios.
//
// A size read in paintEvent, sizeHint or a layout pass follows by itself. A size set once on a
// widget or layout (margins, spacings, fixed sizes, icon sizes, lengths in a style sheet) is set
// inside `follow`, so that it is set again at every new scale, exactly as a fresh build would.
class Responsive {
 public:
  static constexpr QSize designSize{1280, 720};

  static double scale();
  // Recomputes the scale for a window of this size; true when it changed.
  static bool setWindowSize(QSize size);
  // Pixel size of a font of `units`, and the pixel length of a box of `units`.
  static int sp(double units);
  static int w(double units);

  // Runs `apply` now and again after every change of the scale, for as long as `owner` lives.
  static void follow(QObject* owner, std::function<void()> apply);
  // The commonest `follow`s, in units: a layout's or a widget's margins, a layout's spacing, a
  // fixed gap in a box layout, and a widget's fixed or least width or height.
  static void setMargins(QLayout* layout, double left, double top, double right, double bottom);
  static void setMargins(QLayout* layout, double all) { setMargins(layout, all, all, all, all); }
  static void setMargins(QWidget* widget, double left, double top, double right, double bottom);
  static void setSpacing(QLayout* layout, double units);
  static void addSpacing(QBoxLayout* layout, double units);
  static void setFixedWidth(QWidget* widget, double units);
  static void setFixedHeight(QWidget* widget, double units);
  static void setMinimumWidth(QWidget* widget, double units);
  static void setMinimumHeight(QWidget* widget, double units);
  // Runs `apply` after every change of the scale, once every `follow` of that change has run, for
  // as long as `owner` lives: for what places or measures other widgets by their sizes (a view
  // laying out its items, a notice over the window), which their own followers, started later,
  // have set again by then. Not now: the owner places them itself the first time.
  static void followPlacement(QObject* owner, std::function<void()> apply);

  // Applies the current scale again everywhere: text styles (AppTextStyle::apply), then every
  // `follow`, every `followPlacement`, then every widget's size hint and paint.
  static void reapply();
  // The window's size sets the scale: a resize is taken once per turn of the event loop, so a
  // window dragged through many sizes lays out once per turn, not once per step.
  static void followWindow(QWidget* window);
};

}  // namespace qzx
