/*
 * Implements the pieces shared by the overview's boxes: the look's selection index and delay tint,
 * the host's access to the state holder and to page messages, the painted widgets (tap area, fill,
 * card), a label that caches its wrapped heights, a line that shrinks its text to fit, and small
 * factory helpers. DashboardLook::index must run after itemSelecting is filled, because isSelected
 * reads only the multi-hash it builds. The painted widgets draw from fields whose setters schedule
 * a repaint. statusPixmap keeps scaled icons in a cache keyed by asset, side and pixel ratio.
 */
#include "features/pages/dashboard/dashboard_look.h"

#include "configs/app_colors.h"
#include "configs/item_status.h"
#include "cores/services/detached_task.h"
#include "cores/services/run_scope.h"
#include "features/dialogs/app_dialogs.h"
#include "features/navigation/notices.h"
#include "features/pages/dashboard/dashboard_notifier.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/app_theme.h"
#include "features/theme/responsive.h"
#include "features/widgets/line_column.h"
#include "utils/order_time_util.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace qzx {

// ---- Look ---------------------------------------------------------------------------------

void DashboardLook::index() {
  selectedById_.clear();
  selectedById_.reserve(itemSelecting.size());
  // Each line id maps to every position holding it; the multi-hash keeps duplicates, so two
  // selected records with the same id both stay findable.
  for (qsizetype i = 0; i < itemSelecting.size(); ++i) selectedById_.insert(itemSelecting[i].id, i);
}

bool DashboardLook::isSelected(const LineItemModel& line) const {
  // Walks every position stored under the id and compares whole records, so a line whose id is
  // selected but whose other fields differ counts as unselected.
  for (auto it = selectedById_.constFind(line.id); it != selectedById_.cend() && it.key() == line.id; ++it)
    if (itemSelecting[*it] == line) return true;
  return false;
}

QColor DashboardLook::delayTint(const DateTime& time) const {
  // The clock is the look's currentTime, so every box tints against the same moment.
  return dashboard_look::withAlpha(OrderTimeUtil::getColorDelayOrderTime(time, currentTime), 0.15);
}

// ---- Host ---------------------------------------------------------------------------------

DashboardNotifier& DashboardHost::holder() const { return container_.notifier(dashboardProvider); }

bool DashboardHost::maySelect(const QList<LineItemModel>& lines, bool overview) const {
  // The page is copied into a QPointer for the lambda, so a message requested after the page is
  // gone is skipped.
  QPointer<QWidget> page = page_;
  return OrderTimeUtil::checkDishDashboardSelect(
      [page](const QString& message) {
        if (page) startTask(showMessage(page, message), "Thông báo chọn món");
      },
      lines, overview);
}

void DashboardHost::notice(const QString& text) const {
  // No notice once the page has been destroyed.
  if (page_) showDoneSnackBar(page_, text);
}

// ---- Tap area -----------------------------------------------------------------------------

DashboardTapArea::DashboardTapArea(QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void DashboardTapArea::setFill(QColor fill) {
  // An equal colour returns early, so refreshing with the same fill does not repaint.
  if (fill_ == fill) return;
  fill_ = fill;
  update();
}

void DashboardTapArea::setBorder(QColor color, double widthUnits) {
  border_ = color;
  borderUnits_ = widthUnits;
  update();
}

void DashboardTapArea::setRadius(double units, bool topOnly) {
  radiusUnits_ = units;
  topOnly_ = topOnly;
  update();
}

// The children's layout decides the size.
QSize DashboardTapArea::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(); }
QSize DashboardTapArea::minimumSizeHint() const { return layout() ? layout()->minimumSize() : QSize(); }

void DashboardTapArea::paintEvent(QPaintEvent*) {
  // Nothing is drawn when the fill is transparent and there is no visible border; a border colour
  // with 0 units also counts as no border.
  if (fill_.alpha() == 0 && (border_.alpha() == 0 || borderUnits_ <= 0)) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The border width scales with the screen but never falls below one pixel; 0 units means no
  // stroke at all.
  const qreal pen = borderUnits_ > 0 ? qMax(1.0, borderUnits_ * Responsive::scale()) : 0;
  // The shape is inset by half the pen, so the stroke, which is centred on the path, stays inside
  // the widget.
  const QRectF box = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
  const qreal r = Responsive::w(radiusUnits_);
  QPainterPath shape;
  // Top-only shape: straight sides down to square bottom corners and arcs at the two upper corners
  // only; with r = 8 each arc sits in a 16 by 16 box.
  if (topOnly_ && r > 0) {
    shape.moveTo(box.bottomLeft());
    shape.lineTo(box.left(), box.top() + r);
    shape.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
    shape.lineTo(box.right() - r, box.top());
    shape.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
    shape.lineTo(box.bottomRight());
    shape.closeSubpath();
  } else {
    shape.addRoundedRect(box, r, r);
  }
  painter.fillPath(shape, fill_);
  if (pen > 0 && border_.alpha() > 0) {
    painter.setPen(QPen(border_, pen));
    painter.drawPath(shape);
  }
}

// ---- Fill -----------------------------------------------------------------------------------

DashboardFill::DashboardFill(QWidget* parent) : QWidget(parent) {}

void DashboardFill::setFill(QColor fill) {
  if (fill_ == fill) return;
  fill_ = fill;
  update();
}

void DashboardFill::paintEvent(QPaintEvent*) {
  if (fill_.alpha() == 0) return;
  QPainter painter(this);
  painter.fillRect(rect(), fill_);
}

// ---- Card -----------------------------------------------------------------------------------

DashboardCard::DashboardCard(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("boxCard")); }

void DashboardCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts the 1-pixel outline on whole pixels.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const qreal r = Responsive::w(8);
  QPainterPath shape;
  shape.addRoundedRect(box, r, r);
  painter.fillPath(shape, Qt::white);
  painter.setPen(QPen(QColor::fromRgba(AppColors::outline), 1));
  painter.drawPath(shape);
}

// ---- Wrapping label -----------------------------------------------------------------------

DashboardWrapLabel::DashboardWrapLabel(const QString& text, QWidget* parent) : AppLabel(text, parent) {
  setWordWrap(true);
}

int DashboardWrapLabel::heightForWidth(int width) const {
  // The cache is per width; it is mutable because heightForWidth is const.
  auto it = heights_.constFind(width);
  if (it != heights_.cend()) return *it;
  const int height = QLabel::heightForWidth(width);
  heights_.insert(width, height);
  return height;
}

void DashboardWrapLabel::changeEvent(QEvent* event) {
  // A new font or style changes every height.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) heights_.clear();
  // The base class still handles the event after the cache is cleared.
  QLabel::changeEvent(event);
}

// ---- Fitting text line --------------------------------------------------------------------

FitTextLine::FitTextLine(const QString& text, int weight, double size, QColor color, QWidget* parent)
    : QWidget(parent), text_(text), color_(color) {
  setObjectName(QStringLiteral("fitTextLine"));
  AppTextStyle::apply(this, TextStyle{weight, size, color});
  // An ignored width lets layouts squeeze the line below its text width; paintEvent then scales
  // the text down.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setAccessibleName(text_);
}

void FitTextLine::setText(const QString& text) {
  if (text_ == text) return;
  text_ = text;
  setAccessibleName(text_);
  // Geometry is invalidated because sizeHint follows the text's width.
  updateGeometry();
  update();
}

QSize FitTextLine::sizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(text_), metrics.height()};
}

// A minimum width of 0 means the line never forces its row wider.
QSize FitTextLine::minimumSizeHint() const { return {0, QFontMetrics(font()).height()}; }

void FitTextLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font());
  painter.setPen(color_);
  const QFontMetricsF metrics(font());
  const qreal natural = metrics.horizontalAdvance(text_);
  // Text that fits, or empty text, is drawn normally; the natural <= 0 test also avoids dividing
  // by zero below.
  if (natural <= width() || natural <= 0) {
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text_);
    return;
  }
  // Example: text 200 px wide in 150 px gives a factor of 0.75, and the translate moves it down by
  // height*0.125, so the shrunken line stays vertically centred.
  const qreal factor = width() / natural;
  painter.translate(0, height() * (1 - factor) / 2);
  painter.scale(factor, factor);
  // Drawn in the scaled space at its full natural width, so the text is shrunk rather than cut
  // off.
  painter.drawText(QRectF(0, 0, natural, height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

// ---- Drawing pieces -----------------------------------------------------------------------

namespace dashboard_look {

LineColumn* boxLines() {
  auto* lines = new LineColumn;
  lines->setObjectName(QStringLiteral("boxLines"));
  lines->setMarginUnits(4, 0, 4, 0);
  return lines;
}

QString clockText(const DateTime& time) { return time.toLocal().toQDateTime().toString(QStringLiteral("HH:mm")); }

QPixmap statusPixmap(qint64 status, int side, qreal devicePixelRatio) {
  static RunLocal<QHash<QString, QPixmap>> kept;  // pictures go before the application does
  QHash<QString, QPixmap>& cache = *kept;
  const QString asset = ItemStatus::getImageByStatus(status);
  // For example, asset P at side 16 and ratio 2 gives the key "P@16x2", so each size and screen
  // density is cached separately.
  const QString key = asset + QLatin1Char('@') + QString::number(side) + QLatin1Char('x') +
                      QString::number(devicePixelRatio);
  auto it = cache.constFind(key);
  if (it != cache.cend()) return *it;
  QPixmap source(AppAssets::file(asset));
  QPixmap scaled;
  // A missing asset is cached as a null pixmap, so the file is not loaded again for the same key.
  if (!source.isNull()) {
    // Scaled in device pixels and tagged with the ratio, so it shows at side logical pixels; side
    // 16 at ratio 1.5 gives 24 pixels.
    const int pixels = qRound(side * devicePixelRatio);
    scaled = source.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(devicePixelRatio);
  }
  cache.insert(key, scaled);
  return scaled;
}

QFrame* divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setObjectName(QStringLiteral("divider"));
  line->setFrameShape(QFrame::NoFrame);
  line->setFixedHeight(1);
  // Auto fill paints the palette's window colour, which makes the line visible.
  line->setAutoFillBackground(true);
  QPalette p = line->palette();
  p.setColor(QPalette::Window, QColor::fromRgba(AppColors::dividerLine));
  line->setPalette(p);
  return line;
}

QLabel* label(const QString& text, int weight, double size, QColor color, bool wrap, QWidget* parent) {
  // Only wrapping labels get the height cache.
  auto* out = wrap ? new DashboardWrapLabel(text, parent) : new AppLabel(text, parent);
  AppTextStyle::apply(out, TextStyle{weight, size, color});
  return out;
}

QColor withAlpha(QRgb color, double opacity) {
  QColor c = QColor::fromRgba(color);
  // setAlphaF replaces any alpha the colour had, so the opacity is absolute and not multiplied.
  c.setAlphaF(opacity);
  return c;
}

}  // namespace dashboard_look

}  // namespace qzx
