#pragma once

// The sample boxes the display and colour sections draw to show what their settings govern: an
// order-call box as the sideways lists show it, and a dish box as the grids show it.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace qzx {

class ProviderContainer;

namespace settings_samples {

// The sample dishes of the display previews, in order.
const QStringList& dishes();

struct DishLine {
  QString name;
  std::optional<QColor> fill;  // the line-selection colour of a marked line
};

// A green header "Bàn: <table>" with a chip "1", the call line "#1" with the time as HH:mm and
// the waiting-time chip started now, then one line "1/1" per dish; `width` logical pixels wide.
QWidget* orderCallBox(ProviderContainer& container, const QString& table, const QList<DishLine>& lines, double width);
// Makes a box from orderCallBox `width` logical pixels wide.
void setBoxWidth(QWidget* box, double width);
// A green header with the dish and a chip "1/1", and a line "1/1 Bàn n (#n)" with the waiting-time
// chip on a transparent background.
QWidget* dishBox(ProviderContainer& container, const QString& dish, int n);

}  // namespace settings_samples

}  // namespace qzx
