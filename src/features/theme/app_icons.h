#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QLabel;

namespace qzx {

// The application's own line icons, drawn from small vector shapes in any colour and size.
enum class AppIcon {
  check,
  info,
  print,
  close,
  editOutline,
  settings,
  mail,
  lock,
  phone,
  antenna,
  wifi,
  fullscreen,
  fullscreenExit,
  horizontalDistribute,
  grid,
  dot,
  minusCircle,
  back,
  menu,
  timer,
  tag,
  help,
  logout,
  refresh,
  warning,
  speechBubble,
  // Icons of the overview page:
  barChart,
  table,
  cancelCircle,
  cancelCircleSolid,
  checkCircleSolid,
  skipForward,

  // Icons of the kitchen and dish-control pages:
  playCircle,
  chevronUp,
  cart,
  cartOff,
  lockOpen,
  search,
  swap,
  checkBoxOn,
  checkBoxOff,

  // Icons of the return page:
  diningTable,
  wavingHand,
  deleteBin,
  chevronDown,

  // Icons of the settings, help and update screens:
  notificationBell,
  agenda,
  printOutline,
  palette,
  musicNote,
  play,
  commandKey,
  checkCircleOutline,
  checkCircleFilled,
  deviceLink,
  shieldCheck,
  error,

};

namespace AppIcons {

QPixmap pixmap(AppIcon glyph, const QColor& color, int size, qreal devicePixelRatio = 1.0);
QIcon icon(AppIcon glyph, const QColor& color, int size = 24);
// Shows the glyph on the label, `units` responsive units wide, drawn again at every new scale.
void setPixmap(QLabel* label, AppIcon glyph, const QColor& color, double units);
// The vector source of a glyph, for tests and tools.
QByteArray svg(AppIcon glyph, const QColor& color);

}  // namespace AppIcons

}  // namespace qzx
