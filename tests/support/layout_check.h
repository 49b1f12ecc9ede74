#pragma once

// Checks that a screen follows the window's size: after a resize, every visible widget stands and
// draws exactly where it would in the same screen built fresh at that size.

#include "support/widget_fixture.h"

#include <QImage>
#include <QSize>
#include <QStringList>

#include <functional>

namespace qzx::widget_test {

// One line per visible widget below root, depth first in child order: class, object name,
// geometry relative to root, font pixel size, minimum and maximum size where fixed.
QStringList layoutOf(QWidget* root);

// What differs between the two layouts, at most `most` lines (empty when the same).
QStringList layoutDifferences(QWidget* resized, QWidget* fresh, int most = 12);

// A frame that follows its own size, as the application's window does, at `size` (the scale set
// before anything is built in it).
std::unique_ptr<TestFrame> frameOfSize(QSize size, bool followsSize);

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
// turn, and after each compares it with the screen built fresh in a new frame of that size.
void expectFollowsWindowSize(const ScaleCheck& check);

}  // namespace qzx::widget_test
