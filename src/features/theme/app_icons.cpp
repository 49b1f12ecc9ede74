/*
 * Draws the application's icons from small vector sources kept in code. shapes gives each glyph's
 * markup on a 24 x 24 grid with the placeholder colour C; svg wraps it in a root element with the
 * real colour and the colour's alpha as opacity; drawSvg parses that text with nanosvg and paints
 * the resulting cubic outlines with QPainter. pixmap puts the three together behind a QPixmapCache
 * lookup keyed by glyph, colour, pixel side and device ratio, and icon and setPixmap are built on
 * pixmap.
 */
#include "features/theme/app_icons.h"

#include "features/theme/responsive.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <memory>

#define NANOSVG_IMPLEMENTATION
#include <nanosvg.h>

namespace qzx {

namespace {

// Shapes on a 24 x 24 grid; C is the icon colour.
const char* shapes(AppIcon glyph) {
  // Each case returns a fragment, not a whole document; only attributes whose value is exactly "C"
  // take the caller's colour, while the #fff parts stay white whatever colour is asked for.
  switch (glyph) {
    case AppIcon::check:
      // fill="none" matters on open outlines like this one: the parser then reports no fill, so
      // only the stroke is painted.
      return R"svg(<polyline points="4.5,12.5 9.5,17.5 19.5,6.5" fill="none" stroke="C" stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"/>)svg";
    case AppIcon::info:
      // The white marks are listed after the disk, and drawSvg paints shapes in list order, so
      // they lie on top of it.
      return R"svg(<circle cx="12" cy="12" r="10" fill="C"/><rect x="10.8" y="10" width="2.4" height="7.5" rx="1" fill="#fff"/><circle cx="12" cy="7" r="1.5" fill="#fff"/>)svg";
    case AppIcon::print:
      return R"svg(<rect x="6.5" y="3" width="11" height="5" fill="none" stroke="C" stroke-width="2"/><rect x="2.5" y="8" width="19" height="9" rx="2" fill="C"/><rect x="6.5" y="13" width="11" height="8" fill="#fff" stroke="C" stroke-width="2"/><circle cx="18" cy="11" r="1" fill="#fff"/>)svg";
    case AppIcon::close:
      // The two strokes are separate subpaths of one path, crossing at the grid centre.
      return R"svg(<path d="M6 6 L18 18 M18 6 L6 18" stroke="C" stroke-width="2.4" stroke-linecap="round"/>)svg";
    case AppIcon::editOutline:
      return R"svg(<path d="M4 20 L4.8 15.8 L15.5 5.1 L18.9 8.5 L8.2 19.2 Z" fill="none" stroke="C" stroke-width="1.8" stroke-linejoin="round"/><path d="M15.5 5.1 L17.2 3.4 Q18 2.6 18.8 3.4 L20.6 5.2 Q21.4 6 20.6 6.8 L18.9 8.5" fill="none" stroke="C" stroke-width="1.8" stroke-linejoin="round"/>)svg";
    case AppIcon::settings:
      // One rounded rectangle is repeated eight times, rotated in 45 degree steps about the grid
      // centre (12, 12); the ring drawn after them overlaps their inner ends.
      return R"svg(<g fill="C"><rect x="10.3" y="1.5" width="3.4" height="5" rx="1"/><rect x="10.3" y="1.5" width="3.4" height="5" rx="1" transform="rotate(45 12 12)"/><rect x="10.3" y="1.5" width="3.4" height="5" rx="1" transform="rotate(90 12 12)"/><rect x="10.3" y="1.5" width="3.4" height="5" rx="1" transform="rotate(135 12 12)"/><rect x="10.3" y="1.5" width="3.4" height="5" rx="1" transform="rotate(180 12 12)"/><rect x="10.3" y="1.5" width="3.4" height="5" rx="1" transform="rotate(225 12 12)"/><rect x="10.3" y="1.5" width="3.4" height="5" rx="1" transform="rotate(270 12 12)"/><rect x="10.3" y="1.5" width="3.4" height="5" rx="1" transform="rotate(315 12 12)"/></g><circle cx="12" cy="12" r="5.6" fill="none" stroke="C" stroke-width="3.4"/>)svg";
    case AppIcon::mail:
      return R"svg(<rect x="2.5" y="5" width="19" height="14" rx="2" fill="none" stroke="C" stroke-width="1.9"/><polyline points="3,6.5 12,13 21,6.5" fill="none" stroke="C" stroke-width="1.9" stroke-linejoin="round"/>)svg";
    case AppIcon::lock:
      return R"svg(<rect x="4.5" y="10" width="15" height="11" rx="2" fill="none" stroke="C" stroke-width="1.9"/><path d="M8 10 V7 A4 4 0 0 1 16 7 V10" fill="none" stroke="C" stroke-width="1.9"/><circle cx="12" cy="15.5" r="1.6" fill="C"/>)svg";
    case AppIcon::phone:
      return R"svg(<rect x="6.5" y="2" width="11" height="20" rx="2.2" fill="none" stroke="C" stroke-width="1.9"/><line x1="10" y1="18.5" x2="14" y2="18.5" stroke="C" stroke-width="1.9" stroke-linecap="round"/>)svg";
    case AppIcon::antenna:
      return R"svg(<circle cx="12" cy="9" r="1.8" fill="C"/><line x1="12" y1="10.5" x2="12" y2="22" stroke="C" stroke-width="2" stroke-linecap="round"/><path d="M8.2 5.2 A5.4 5.4 0 0 0 8.2 12.8 M15.8 5.2 A5.4 5.4 0 0 1 15.8 12.8 M5.2 2.5 A9.4 9.4 0 0 0 5.2 15.5 M18.8 2.5 A9.4 9.4 0 0 1 18.8 15.5" fill="none" stroke="C" stroke-width="1.8" stroke-linecap="round"/>)svg";
    case AppIcon::wifi:
      return R"svg(<path d="M2.5 9 A13.5 13.5 0 0 1 21.5 9 M5.8 12.5 A8.8 8.8 0 0 1 18.2 12.5 M9 16 A4.3 4.3 0 0 1 15 16" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"/><circle cx="12" cy="19.3" r="1.7" fill="C"/>)svg";
    case AppIcon::fullscreen:
      return R"svg(<path d="M4 9 V4 H9 M15 4 H20 V9 M20 15 V20 H15 M9 20 H4 V15" fill="none" stroke="C" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>)svg";
    case AppIcon::fullscreenExit:
      // The same four corners as fullscreen, but each turns at an inner point, e.g. (9, 9) instead
      // of (4, 4), so the brackets face the other way.
      return R"svg(<path d="M4 9 H9 V4 M15 4 V9 H20 M20 15 H15 V20 M9 20 V15 H4" fill="none" stroke="C" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>)svg";
    case AppIcon::horizontalDistribute:
      // Three equal 5-unit bars with 2-unit gaps, spanning x 2.5 to 21.5.
      return R"svg(<g fill="C"><rect x="2.5" y="5" width="5" height="14" rx="1.2"/><rect x="9.5" y="5" width="5" height="14" rx="1.2"/><rect x="16.5" y="5" width="5" height="14" rx="1.2"/></g>)svg";
    case AppIcon::grid:
      // Four 8-unit squares with a 2-unit gap, covering x and y from 3 to 21.
      return R"svg(<g fill="C"><rect x="3" y="3" width="8" height="8" rx="1.5"/><rect x="13" y="3" width="8" height="8" rx="1.5"/><rect x="3" y="13" width="8" height="8" rx="1.5"/><rect x="13" y="13" width="8" height="8" rx="1.5"/></g>)svg";
    case AppIcon::dot:
      return R"svg(<circle cx="12" cy="12" r="8" fill="C"/>)svg";
    case AppIcon::minusCircle:
      return R"svg(<circle cx="12" cy="12" r="9" fill="none" stroke="C" stroke-width="2.2"/><line x1="7" y1="12" x2="17" y2="12" stroke="C" stroke-width="2.4" stroke-linecap="round"/>)svg";
    case AppIcon::back:
      return R"svg(<path d="M20 12 H5 M11 5 L4 12 L11 19" fill="none" stroke="C" stroke-width="2.3" stroke-linecap="round" stroke-linejoin="round"/>)svg";
    case AppIcon::menu:
      return R"svg(<path d="M3 6 H21 M3 12 H21 M3 18 H21" stroke="C" stroke-width="2.3" stroke-linecap="round"/>)svg";
    case AppIcon::timer:
      return R"svg(<circle cx="12" cy="13.5" r="8" fill="none" stroke="C" stroke-width="2"/><path d="M12 13.5 V8.5 M9.5 2.5 H14.5 M18.5 6 L20 4.5" stroke="C" stroke-width="2" stroke-linecap="round"/>)svg";
    case AppIcon::tag:
      return R"svg(<path d="M3 3 H11.5 L21 12.5 L12.5 21 L3 11.5 Z" fill="none" stroke="C" stroke-width="2" stroke-linejoin="round"/><circle cx="7.5" cy="7.5" r="1.7" fill="C"/>)svg";
    case AppIcon::help:
      return R"svg(<circle cx="12" cy="12" r="10" fill="C"/><path d="M9 9.3 A3 3 0 1 1 13.2 12 Q12 12.6 12 14" fill="none" stroke="#fff" stroke-width="2" stroke-linecap="round"/><circle cx="12" cy="17.3" r="1.3" fill="#fff"/>)svg";
    case AppIcon::logout:
      return R"svg(<path d="M10 4 H5 V20 H10" fill="none" stroke="C" stroke-width="2" stroke-linejoin="round"/><path d="M9 12 H20 M16 8 L20 12 L16 16" fill="none" stroke="C" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>)svg";
    case AppIcon::refresh:
      return R"svg(<path d="M19.5 12 A7.5 7.5 0 1 1 17 6.4" fill="none" stroke="C" stroke-width="2.2" stroke-linecap="round"/><path d="M13.5 2.8 L17.8 6 L14 9.3" fill="none" stroke="C" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>)svg";
    case AppIcon::warning:
      return R"svg(<path d="M12 2.8 L22 20.5 H2 Z" fill="C" stroke="C" stroke-width="1.5" stroke-linejoin="round"/><rect x="10.9" y="8.5" width="2.2" height="6.5" rx="1" fill="#fff"/><circle cx="12" cy="17.5" r="1.3" fill="#fff"/>)svg";
    case AppIcon::speechBubble:
      return R"svg(<path d="M4 3.5 H20 Q21.5 3.5 21.5 5 V15 Q21.5 16.5 20 16.5 H10 L5.5 20.5 V16.5 H4 Q2.5 16.5 2.5 15 V5 Q2.5 3.5 4 3.5 Z" fill="C"/><path d="M7 8.2 H17 M7 11.8 H14" stroke="#fff" stroke-width="1.8" stroke-linecap="round"/>)svg";
      // Icons of the overview page:
    case AppIcon::barChart:
      return R"svg(<g fill="C"><rect x="3.5" y="12" width="4" height="8.5" rx="1"/><rect x="10" y="4" width="4" height="16.5" rx="1"/><rect x="16.5" y="8.5" width="4" height="12" rx="1"/></g>)svg";
    case AppIcon::table:
      return R"svg(<rect x="2" y="7" width="20" height="3.2" rx="1" fill="C"/><path d="M5 10 V19 M19 10 V19 M8.5 10 V15.5 H15.5 V10" fill="none" stroke="C" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>)svg";
    case AppIcon::cancelCircle:
      return R"svg(<circle cx="12" cy="12" r="9" fill="none" stroke="C" stroke-width="2"/><path d="M8.5 8.5 L15.5 15.5 M15.5 8.5 L8.5 15.5" stroke="C" stroke-width="2.2" stroke-linecap="round"/>)svg";
    case AppIcon::cancelCircleSolid:
      return R"svg(<circle cx="12" cy="12" r="10" fill="C"/><path d="M8.3 8.3 L15.7 15.7 M15.7 8.3 L8.3 15.7" stroke="#fff" stroke-width="2.4" stroke-linecap="round"/>)svg";
    case AppIcon::checkCircleSolid:
      return R"svg(<circle cx="12" cy="12" r="10" fill="C"/><polyline points="7,12.3 10.6,15.8 17.2,8.6" fill="none" stroke="#fff" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/>)svg";
    case AppIcon::skipForward:
      // The triangle is both filled and stroked with round joins, which rounds its corners
      // slightly.
      return R"svg(<path d="M4.5 5 L14 12 L4.5 19 Z" fill="C" stroke="C" stroke-width="1.2" stroke-linejoin="round"/><rect x="16" y="5" width="3.2" height="14" rx="1" fill="C"/>)svg";

      // Icons of the kitchen and dish-control pages:
    case AppIcon::playCircle:
      // Unlike most glyphs, the disk has radius 11, nearly the whole 24-unit grid.
      return R"svg(<circle cx="12" cy="12" r="11" fill="C"/><path d="M9.5 6.8 V17.2 L17.6 12 Z" fill="#fff" stroke="#fff" stroke-width="1.2" stroke-linejoin="round"/>)svg";
    case AppIcon::chevronUp:
      return R"svg(<polyline points="5.5,15 12,8.5 18.5,15" fill="none" stroke="C" stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"/>)svg";
    case AppIcon::cart:
      return R"svg(<path d="M2 3.5 H5 L7.6 15 H18.5 L21 7 H6" fill="none" stroke="C" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/><circle cx="9" cy="19.5" r="1.8" fill="C"/><circle cx="17" cy="19.5" r="1.8" fill="C"/>)svg";
    case AppIcon::cartOff:
      // The same markup as cart with one diagonal line added across the whole grid.
      return R"svg(<path d="M2 3.5 H5 L7.6 15 H18.5 L21 7 H6" fill="none" stroke="C" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/><circle cx="9" cy="19.5" r="1.8" fill="C"/><circle cx="17" cy="19.5" r="1.8" fill="C"/><line x1="2.5" y1="2.5" x2="21.5" y2="21.5" stroke="C" stroke-width="2.2" stroke-linecap="round"/>)svg";
    case AppIcon::lockOpen:
      // The markup of lock with the shackle path ending at 15.7, 5.4 instead of returning down to
      // the body.
      return R"svg(<rect x="4.5" y="10" width="15" height="11" rx="2" fill="none" stroke="C" stroke-width="1.9"/><path d="M8 10 V7 A4 4 0 0 1 15.7 5.4" fill="none" stroke="C" stroke-width="1.9" stroke-linecap="round"/><circle cx="12" cy="15.5" r="1.6" fill="C"/>)svg";
    case AppIcon::search:
      return R"svg(<circle cx="10.5" cy="10.5" r="6.5" fill="none" stroke="C" stroke-width="2.2"/><line x1="15.5" y1="15.5" x2="21" y2="21" stroke="C" stroke-width="2.4" stroke-linecap="round"/>)svg";
    case AppIcon::swap:
      return R"svg(<path d="M4 8 H18.5 M15 4.5 L18.5 8 L15 11.5 M20 16 H5.5 M9 12.5 L5.5 16 L9 19.5" fill="none" stroke="C" stroke-width="2.1" stroke-linecap="round" stroke-linejoin="round"/>)svg";
    case AppIcon::checkBoxOn:
      return R"svg(<rect x="3" y="3" width="18" height="18" rx="3" fill="C"/><polyline points="7,12.3 10.5,15.8 17,8.6" fill="none" stroke="#fff" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round"/>)svg";
    case AppIcon::checkBoxOff:
      return R"svg(<rect x="4" y="4" width="16" height="16" rx="2.5" fill="none" stroke="C" stroke-width="2"/>)svg";

      // Icons of the return page:
    case AppIcon::diningTable:
      return R"svg(<rect x="2" y="6" width="20" height="3.2" rx="1" fill="C"/><path d="M5 9 V19 M19 9 V19 M9 9 L7.5 14 M15 9 L16.5 14" stroke="C" stroke-width="2.2" stroke-linecap="round"/><path d="M6 14 H18" stroke="C" stroke-width="1.8" stroke-linecap="round"/>)svg";
    case AppIcon::wavingHand:
      return R"svg(<path d="M8.2 12.5 V5.2 Q8.2 3.8 9.5 3.8 Q10.8 3.8 10.8 5.2 V11 V3.6 Q10.8 2.2 12.1 2.2 Q13.4 2.2 13.4 3.6 V11 V4.6 Q13.4 3.2 14.7 3.2 Q16 3.2 16 4.6 V11.5 V7.2 Q16 5.8 17.3 5.8 Q18.6 5.8 18.6 7.2 V14.5 Q18.6 21.5 12.4 21.5 Q8.6 21.5 6.5 18.2 L3.6 13.6 Q2.9 12.4 4 11.7 Q5.1 11.1 6 12.1 Z" fill="C"/><path d="M3.5 5.5 Q4.2 3.2 6.2 2.2 M20.5 2.5 Q22 4 22 6.2" fill="none" stroke="C" stroke-width="1.6" stroke-linecap="round"/>)svg";
    case AppIcon::deleteBin:
      return R"svg(<path d="M4 6.5 H20 M9.5 6.5 V4 H14.5 V6.5" fill="none" stroke="C" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/><path d="M6 6.5 L7 20.5 H17 L18 6.5 Z" fill="C"/><path d="M10 10 V17 M14 10 V17" stroke="#fff" stroke-width="1.6" stroke-linecap="round"/>)svg";
    case AppIcon::chevronDown:
      // chevronUp mirrored top to bottom about y 12: the same x values, with y 15 and 8.5 turned
      // into 9 and 15.5.
      return R"svg(<polyline points="5.5,9 12,15.5 18.5,9" fill="none" stroke="C" stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"/>)svg";

      // Icons of the settings, help and update screens:
    case AppIcon::notificationBell:
      return R"svg(<path d="M12 3.5 C8.8 3.5 6.6 6 6.6 9.3 V14.3 L4.6 17 H19.4 L17.4 14.3 V9.3 C17.4 6 15.2 3.5 12 3.5 Z" fill="none" stroke="C" stroke-width="1.9" stroke-linejoin="round"/><path d="M9.8 19.6 A2.3 2.3 0 0 0 14.2 19.6" fill="none" stroke="C" stroke-width="1.9" stroke-linecap="round"/><path d="M4.3 4.2 A9 9 0 0 0 2.2 9.6 M19.7 4.2 A9 9 0 0 1 21.8 9.6" fill="none" stroke="C" stroke-width="1.8" stroke-linecap="round"/>)svg";
    case AppIcon::agenda:
      return R"svg(<rect x="3" y="3.5" width="18" height="17" rx="2" fill="none" stroke="C" stroke-width="1.9"/><line x1="3" y1="12" x2="21" y2="12" stroke="C" stroke-width="1.9"/><rect x="6" y="6.5" width="6" height="2.4" rx="0.6" fill="C"/><rect x="6" y="15" width="6" height="2.4" rx="0.6" fill="C"/>)svg";
    case AppIcon::printOutline:
      return R"svg(<path d="M6.5 8 V3 H17.5 V8" fill="none" stroke="C" stroke-width="1.9" stroke-linejoin="round"/><path d="M6.5 17 H4 Q2.5 17 2.5 15.5 V9.5 Q2.5 8 4 8 H20 Q21.5 8 21.5 9.5 V15.5 Q21.5 17 20 17 H17.5" fill="none" stroke="C" stroke-width="1.9" stroke-linejoin="round"/><rect x="6.5" y="13" width="11" height="8" fill="none" stroke="C" stroke-width="1.9"/><circle cx="18" cy="11" r="1.1" fill="C"/>)svg";
    case AppIcon::palette:
      return R"svg(<path d="M12 2.8 A9.2 9.2 0 1 0 12 21.2 C13.3 21.2 13.9 20.3 13.4 19.2 C12.8 17.9 13.6 16.6 15 16.6 H17.2 A4 4 0 0 0 21.2 12.6 C21.2 7.2 17.1 2.8 12 2.8 Z" fill="none" stroke="C" stroke-width="1.8" stroke-linejoin="round"/><circle cx="7.3" cy="11.5" r="1.4" fill="C"/><circle cx="9.6" cy="7.3" r="1.4" fill="C"/><circle cx="14.4" cy="7.3" r="1.4" fill="C"/><circle cx="17" cy="11" r="1.4" fill="C"/>)svg";
    case AppIcon::musicNote:
      return R"svg(<path d="M9 17.5 V5.2 L19 3 V15" fill="none" stroke="C" stroke-width="2" stroke-linejoin="round"/><ellipse cx="6.6" cy="17.7" rx="2.8" ry="2.3" fill="C"/><ellipse cx="16.6" cy="15.2" rx="2.8" ry="2.3" fill="C"/>)svg";
    case AppIcon::play:
      return R"svg(<path d="M7.5 4.5 L19.5 12 L7.5 19.5 Z" fill="C" stroke="C" stroke-width="1.6" stroke-linejoin="round"/>)svg";
    case AppIcon::commandKey:
      return R"svg(<path d="M9 9 H15 V15 H9 Z M9 9 V6.8 A2.3 2.3 0 1 0 6.8 9 Z M15 9 H17.2 A2.3 2.3 0 1 0 15 6.8 Z M15 15 V17.2 A2.3 2.3 0 1 0 17.2 15 Z M9 15 H6.8 A2.3 2.3 0 1 0 9 17.2 Z" fill="none" stroke="C" stroke-width="1.8" stroke-linejoin="round"/>)svg";
    case AppIcon::checkCircleOutline:
      return R"svg(<circle cx="12" cy="12" r="9" fill="none" stroke="C" stroke-width="2"/><polyline points="7.6,12.3 10.6,15.3 16.4,9.1" fill="none" stroke="C" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>)svg";
    case AppIcon::checkCircleFilled:
      return R"svg(<circle cx="12" cy="12" r="10" fill="C"/><polyline points="7.3,12.3 10.6,15.6 16.8,9" fill="none" stroke="#fff" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/>)svg";
    case AppIcon::deviceLink:
      return R"svg(<rect x="2" y="4" width="14.5" height="10.5" rx="1.3" fill="none" stroke="C" stroke-width="1.8"/><path d="M2.5 18.5 H13" stroke="C" stroke-width="1.9" stroke-linecap="round"/><rect x="15.5" y="8" width="6.5" height="12.5" rx="1.3" fill="C"/>)svg";
    case AppIcon::shieldCheck:
      return R"svg(<path d="M12 2.5 L20 5.6 V11.5 C20 16.3 16.7 19.9 12 21.5 C7.3 19.9 4 16.3 4 11.5 V5.6 Z" fill="C"/><polyline points="8.2,12 11,14.8 16,9.5" fill="none" stroke="#fff" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>)svg";
    case AppIcon::error:
      return R"svg(<circle cx="12" cy="12" r="10" fill="C"/><rect x="10.8" y="6.3" width="2.4" height="7.8" rx="1" fill="#fff"/><circle cx="12" cy="17.2" r="1.5" fill="#fff"/>)svg";
  }
  // A glyph with no case gets an empty fragment: the parsed image has no shapes and the pixmap
  // stays transparent.
  return "";
}

// nanosvg packs a colour as 0xAABBGGRR, red in the low byte: 0xff0000ff gives opaque red.
QColor svgColor(unsigned int abgr) {
  return QColor(int(abgr & 0xff), int((abgr >> 8) & 0xff), int((abgr >> 16) & 0xff), int((abgr >> 24) & 0xff));
}

// Butt caps and any unknown value fall to Qt::FlatCap, the same shape as SVG's butt cap.
Qt::PenCapStyle penCap(char cap) {
  switch (cap) {
    case NSVG_CAP_ROUND:
      return Qt::RoundCap;
    case NSVG_CAP_SQUARE:
      return Qt::SquareCap;
  }
  return Qt::FlatCap;
}

// Miter joins and unknown values become Qt::SvgMiterJoin, which applies the miter limit the way
// SVG does; drawSvg sets that limit on the pen.
Qt::PenJoinStyle penJoin(char join) {
  switch (join) {
    case NSVG_JOIN_ROUND:
      return Qt::RoundJoin;
    case NSVG_JOIN_BEVEL:
      return Qt::BevelJoin;
  }
  return Qt::SvgMiterJoin;
}

// Draws the parsed shapes (every outline already turned into cubic curves) in a side x side square,
// with the painter's antialiasing. Only what the icons use: flat colours, no gradients or dashes.
void drawSvg(QPainter& painter, const QByteArray& source, int side) {
  QByteArray text = source;  // the parser writes into its input
  // nsvgParse takes units "px" at 96 dpi; the unique_ptr frees the image with nsvgDelete on every
  // return path.
  const std::unique_ptr<NSVGimage, decltype(&nsvgDelete)> image(nsvgParse(text.data(), "px", 96), &nsvgDelete);
  // A failed parse or an image without size draws nothing, leaving the caller's pixmap as it was
  // filled.
  if (!image || image->width <= 0 || image->height <= 0) return;
  // Scales the image's units to the square: a 24-unit image drawn at side 36 is scaled by 1.5 in
  // both directions.
  painter.scale(side / image->width, side / image->height);
  // Shapes are painted one after another in the parser's list order, so later ones cover earlier
  // ones.
  for (const NSVGshape* shape = image->shapes; shape; shape = shape->next) {
    // Shapes without the visible flag are skipped.
    if (!(shape->flags & NSVG_FLAGS_VISIBLE)) continue;
    QPainterPath outline;
    // The SVG fill rule carries over: evenodd becomes Qt::OddEvenFill, anything else nonzero
    // winding.
    outline.setFillRule(shape->fillRule == NSVG_FILLRULE_EVENODD ? Qt::OddEvenFill : Qt::WindingFill);
    for (const NSVGpath* path = shape->paths; path; path = path->next) {
      const float* p = path->pts;
      // pts holds the start point followed by three points per cubic segment, as x, y pairs.
      outline.moveTo(p[0], p[1]);
      // Each step reads the next two control points and the end point, then moves p on six floats:
      // npts 7 gives two curves, and a leftover of fewer than three points is not drawn.
      for (int i = 0; i + 3 < path->npts; i += 3, p += 6) outline.cubicTo(p[2], p[3], p[4], p[5], p[6], p[7]);
      // Only closed paths get a closing segment; open ones keep their ends for the pen's caps.
      if (path->closed) outline.closeSubpath();
    }
    // The shape's opacity applies to both its fill and its stroke, and is set anew for each shape
    // so none carries into the next.
    painter.setOpacity(shape->opacity);
    // Fill is painted before stroke, so the stroke lies on top; gradient and unpainted fills are
    // skipped.
    if (shape->fill.type == NSVG_PAINT_COLOR) painter.fillPath(outline, svgColor(shape->fill.color));
    // A zero-width or uncoloured stroke draws nothing.
    if (shape->stroke.type == NSVG_PAINT_COLOR && shape->strokeWidth > 0) {
      // Caps and joins map through penCap and penJoin; the width stays in image units and is
      // scaled with the painter.
      QPen pen(svgColor(shape->stroke.color), shape->strokeWidth, Qt::SolidLine, penCap(shape->strokeLineCap),
               penJoin(shape->strokeLineJoin));
      pen.setMiterLimit(shape->miterLimit);
      painter.strokePath(outline, pen);
    }
  }
}

}  // namespace

namespace AppIcons {

// Builds the whole SVG text for one glyph: a root element with a 24-unit viewBox, the coloured
// fragment and the closing tag.
QByteArray svg(AppIcon glyph, const QColor& color) {
  QByteArray body(shapes(glyph));
  // The colour goes in as #rrggbb with its alpha dropped; replacing the quoted "C" leaves other
  // letters C in the markup alone.
  body.replace("\"C\"", '"' + color.name(QColor::HexRgb).toLatin1() + '"');
  // The alpha becomes the root opacity with three decimals: alpha 128 gives 0.502.
  const QByteArray opacity = QByteArray::number(color.alphaF(), 'f', 3);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" opacity=\"" + opacity + "\">" + body +
         "</svg>";
}

// Returns a pixmap whose logical size is size and whose pixel side is size times devicePixelRatio.
QPixmap pixmap(AppIcon glyph, const QColor& color, int size, qreal devicePixelRatio) {
  // The pixel side is the logical size times the ratio, at least 1: size 24 at ratio 1.5 gives 36,
  // and size 0 still gives a 1-pixel square.
  const int side = qMax(1, qRound(size * devicePixelRatio));
  // Drawing an icon parses its vector source: every glyph, colour and size is drawn once.
  const QString key = QStringLiteral("qzx-icon|%1|%2|%3|%4")
                          .arg(int(glyph))
                          .arg(color.name(QColor::HexArgb))
                          .arg(side)
                          .arg(devicePixelRatio);
  // The key holds the ARGB name, so colours differing only in alpha are cached apart; a cache
  // miss, including after eviction, just draws again.
  if (QPixmap cached; QPixmapCache::find(key, &cached)) return cached;
  QPixmap out(side, side);
  // A new pixmap's contents are undefined, so it is cleared to transparent before painting.
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::Antialiasing);
  drawSvg(painter, svg(glyph, color), side);
  // The painter is ended before the ratio is set and the pixmap is cached and returned, so no
  // painting is still under way on it.
  painter.end();
  // Setting the ratio after drawing keeps the logical size at size: 48 pixels at ratio 2 show as
  // 24.
  out.setDevicePixelRatio(devicePixelRatio);
  QPixmapCache::insert(key, out);
  return out;
}

QIcon icon(AppIcon glyph, const QColor& color, int size) {
  // Adds the 1x and 2x renderings of the same logical size, so QIcon can choose the one that
  // matches the screen's ratio.
  QIcon result;
  result.addPixmap(pixmap(glyph, color, size, 1.0));
  result.addPixmap(pixmap(glyph, color, size, 2.0));
  return result;
}

// The units are responsive units, turned into a pixel size by Responsive::w.
void setPixmap(QLabel* label, AppIcon glyph, const QColor& color, double units) {
  // The lambda captures the glyph, colour and units by value and redraws at Responsive::w(units)
  // and the label's own ratio each time follow runs it.
  Responsive::follow(label, [label, glyph, color, units] {
    label->setPixmap(pixmap(glyph, color, Responsive::w(units), label->devicePixelRatioF()));
  });
}

}  // namespace AppIcons

}  // namespace qzx
