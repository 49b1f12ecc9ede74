#pragma once

#include "engine/export.h"

class QPoint;
class QScreen;

namespace qzx::engine {

// Dots per inch of a monitor in physical pixels, as the desktop reports it (96 is scale 1).
// Qt folds the desktop scale into the device pixel ratio, so both parts count. 96 without a screen.
QZX_ENGINE_API int screenDpi(const QScreen* screen);

// The screen that holds `point`, else the one nearest to it, else the primary screen.
QZX_ENGINE_API QScreen* screenNearest(const QPoint& point);

}  // namespace qzx::engine
