#pragma once

// Checks that a screen follows the window's size: after a resize, every visible widget stands and
// draws exactly where it would in the same screen built fresh at that size, and at another scale
// its fonts, margins, spacing and fixed sizes are those of 1280 x 720 scaled.

#include "support/widget_fixture.h"

#include <QList>
#include <QSize>
#include <QString>

#include <functional>

namespace qzx::widget_test {

struct ScaleCheck {
  // Builds the screen into a frame (its navigator, or the frame itself), as the test does.
  std::function<void(TestFrame&)> build;
  // Holds once what the screen shows has arrived (data loaded, first draw done); optional.
  std::function<bool(TestFrame&)> ready;
  // What is compared below the frame: the frame itself when empty.
  std::function<QWidget*(TestFrame&)> part;
  // Screenshot names: <name>_<width>x<height> and <name>_<width>x<height>_fresh.
  QString name;
  QList<QSize> sizes{QSize(1920, 1080), QSize(1280, 720)};
  // Pixels may differ (a spinner that turns, a clock); the layout still must not.
  bool comparePixels = true;
};

// Builds the screen at 1280 x 720 in a frame that follows its size, resizes it to each size in
// turn, and after each compares it with the screen built fresh in a new frame of that size; at a
// size of another scale, also the sizes the scale sets in the fresh screen with those of the first
// build at 1280 x 720.
void expectFollowsWindowSize(const ScaleCheck& check);

}  // namespace qzx::widget_test
