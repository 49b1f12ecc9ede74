/*
 * Wraps one content widget and turns a downward pull on it into a refresh request. Pulls come from
 * two sources: mouse events seen by an application-wide event filter, and scroll events from
 * drag-scrolling lists inside it, whose top overshoot stands in for the pull. press(), move() and
 * release() step through tracking_, pulling_ and pulled_. A release at or past threshold() sets
 * refreshing_, spins the indicator and emits refreshRequested before calling onRefresh_.
 * refreshing_ stays set until the owner calls endRefresh(), and presses made meanwhile are not
 * tracked.
 */
#include "features/widgets/pull_to_refresh_area.h"

#include "configs/app_colors.h"
#include "features/theme/responsive.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScrollEvent>
#include <QScroller>
#include <QScrollerProperties>
#include <QVBoxLayout>
#include <QWindow>

namespace qzx {

namespace pull_to_refresh {
// The kThreshold and kSlop values are units that are always passed through Responsive::w before
// use, so they scale with the screen.
constexpr double kThreshold = 80;  // units of pull that start a refresh
constexpr double kSlop = 10;       // units before a drag counts as a pull
// kBubble is the indicator's side length and kStroke is the arc's pen width, both in units.
constexpr double kBubble = 40;
constexpr double kStroke = 2.5;
}  // namespace pull_to_refresh

// The round indicator: an arc that grows with the pull, then turns while the refresh runs.
class PullToRefreshArea::Indicator : public QWidget {
 public:
  explicit Indicator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("refreshIndicator"));
    // Presses over the indicator fall through to the content below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The fixed size is recomputed whenever the responsive scale changes.
    Responsive::follow(this, [this] {
      const int side = Responsive::w(pull_to_refresh::kBubble);
      setFixedSize(side, side);
    });
    // Each 16 ms tick turns the arc by 8°, so a full turn takes 45 ticks, about 0.72 s.
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
      angle_ = (angle_ + 8) % 360;
      update();
    });
    hide();
  }
  void setProgress(qreal progress) {
    // Clamped to 0..1: a pull of 40 px against a threshold of 80 gives 0.5, and 120 px gives 1.
    progress_ = qBound<qreal>(0, progress, 1);
    update();
  }
  void setSpinning(bool spinning) {
    if (spinning)
      timer_.start();
    else
      timer_.stop();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bubble = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(QColor::fromRgba(AppColors::outline), 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(bubble);
    const qreal stroke = Responsive::w(pull_to_refresh::kStroke);
    // The ring is inset by 28% of the width on each side, so a 40-px bubble gets a ring about 17.6
    // px across.
    const qreal inset = width() * 0.28;
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(QColor::fromRgba(AppColors::primary), qMax<qreal>(1.5, stroke), Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // drawArc takes 1/16 degrees. While spinning, a 270° arc starts at -angle_ and so turns
    // clockwise. Otherwise the arc starts at 12 o'clock and grows clockwise by up to 300°, so a
    // progress of 0.5 draws 150°.
    if (timer_.isActive())
      painter.drawArc(ring, -angle_ * 16, 270 * 16);
    else
      painter.drawArc(ring, 90 * 16, -int(progress_ * 300) * 16);
  }

 private:
  QTimer timer_;
  qreal progress_ = 0;
  int angle_ = 0;
};

PullToRefreshArea::PullToRefreshArea(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PullToRefreshArea"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The indicator is not in the layout; placeIndicator() positions it by hand over the content.
  indicator_ = new Indicator(this);
  // Placed by the indicator's size, which its own follow sets first.
  Responsive::followPlacement(this, [this] { placeIndicator(); });
  // An application-wide filter sees mouse events for any descendant, and for this widget's window,
  // before they are delivered. The destructor removes it.
  qApp->installEventFilter(this);
}

PullToRefreshArea::~PullToRefreshArea() { qApp->removeEventFilter(this); }

// This is static, but its value follows the current responsive scale, so it is not a constant.
int PullToRefreshArea::threshold() { return Responsive::w(pull_to_refresh::kThreshold); }

void PullToRefreshArea::setContent(QWidget* content) {
  if (content_ == content) return;
  // The old content leaves the layout, is hidden and is deleted later. content_ is a QPointer, so
  // content deleted elsewhere reads as null here.
  if (QWidget* old = content_.data()) {
    layout()->removeWidget(old);
    old->hide();
    old->deleteLater();
  }
  content_ = content;
  if (content) {
    layout()->addWidget(content);
    content->show();
  }
  // Keeps the indicator above content that was just added.
  indicator_->raise();
}

void PullToRefreshArea::endRefresh() {
  // Calling this when no refresh is running does nothing.
  if (!refreshing_) return;
  refreshing_ = false;
  indicator_->setSpinning(false);
  indicator_->hide();
}

bool PullToRefreshArea::startsAtTop(const QPointF& globalPos) const {
  if (!isVisible() || !rect().contains(mapFromGlobal(globalPos).toPoint())) return false;
  // The topmost widget there must be ours: not a dialog or a notice laid over the area.
  QWidget* top = window();
  QWidget* under = top->childAt(top->mapFromGlobal(globalPos).toPoint());
  if (under != this && !isAncestorOf(under)) return false;
  // A column scrolled away from its top scrolls back first.
  for (QWidget* w = under; w && w != this; w = w->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
      if (area->verticalScrollBar()->value() > area->verticalScrollBar()->minimum()) return false;
    }
  }
  return true;
}

void PullToRefreshArea::press(const QPointF& globalPos) {
  // start_ is recorded even when tracking is off, but move() ignores it until a tracked press.
  tracking_ = !refreshing_ && startsAtTop(globalPos);
  pulling_ = false;
  pulled_ = 0;
  start_ = globalPos;
}

void PullToRefreshArea::move(const QPointF& globalPos) {
  if (!tracking_) return;
  const QPointF delta = globalPos - start_;
  if (!pulling_) {
    // A mostly sideways drag cancels tracking. With a slop of 10, a delta of (15, 5) cancels, but
    // (15, 20) does not.
    if (std::abs(delta.x()) > Responsive::w(pull_to_refresh::kSlop) && std::abs(delta.x()) > delta.y()) {
      tracking_ = false;  // a sideways drag scrolls the list instead
      return;
    }
    // Nothing shows below the slop. Once the slop is passed, pulling_ stays set until release().
    if (delta.y() < Responsive::w(pull_to_refresh::kSlop)) return;
    pulling_ = true;
    indicator_->show();
    indicator_->raise();
  }
  // Measured from the press point, not from where the slop was passed, and floored at 0 when the
  // pointer goes back above it.
  pulled_ = qMax<qreal>(0, delta.y());
  indicator_->setProgress(pulled_ / threshold());
  placeIndicator();
}

void PullToRefreshArea::release() {
  // Decided before the state is reset below. A short pull hides the indicator unless a refresh is
  // already running.
  const bool start = tracking_ && pulling_ && pulled_ >= threshold();
  tracking_ = false;
  pulling_ = false;
  pulled_ = 0;
  if (!start) {
    if (!refreshing_) indicator_->hide();
    return;
  }
  refreshing_ = true;
  indicator_->setSpinning(true);
  // With refreshing_ set, the indicator parks at half of the full threshold.
  placeIndicator();
  emit refreshRequested();
  if (onRefresh_) onRefresh_();
}

void PullToRefreshArea::placeIndicator() {
  // The indicator travels half the pull, capped at half the threshold: a 120-px pull against a
  // threshold of 80 puts it at y = 40.
  const int travel =
      refreshing_ ? Responsive::w(pull_to_refresh::kThreshold) / 2 : int(qMin<qreal>(pulled_, threshold()) / 2);
  indicator_->move((width() - indicator_->width()) / 2, travel);
}

void PullToRefreshArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeIndicator();
}

bool PullToRefreshArea::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Scroll) {
    scrolled(watched, static_cast<QScrollEvent*>(event));
    // Scroll events are read here but never consumed.
    return QObject::eventFilter(watched, event);
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return QObject::eventFilter(watched, event);
  // An event counts when it targets a descendant widget or this widget's own QWindow; events for
  // other windows are passed on untouched.
  const bool ours = (watched->isWidgetType() && isAncestorOf(static_cast<QWidget*>(watched))) ||
                    (window()->windowHandle() && watched == window()->windowHandle());
  if (!ours) return QObject::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  // A window's event travels on to the widget under it: count it once.
  if (mouse->timestamp() == lastTimestamp_ && int(type) == lastType_ && mouse->globalPosition() == lastGlobal_)
    return QObject::eventFilter(watched, event);
  // The event is remembered so that the same event delivered next to the widget below the window
  // is skipped.
  lastTimestamp_ = mouse->timestamp();
  lastType_ = int(type);
  lastGlobal_ = mouse->globalPosition();
  // Only the left button drives the gesture; moves made without it held do nothing.
  if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
    press(mouse->globalPosition());
  else if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton))
    move(mouse->globalPosition());
  else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
    release();
  return QObject::eventFilter(watched, event);
}

// A list that scrolls with drags takes the moves of a drag for itself; pulled down past its top,
// it overshoots, and that is the pull.
void PullToRefreshArea::scrolled(QObject* watched, QScrollEvent* scroll) {
  // Only descendants that have a QScroller are followed.
  if (!watched->isWidgetType() || !isAncestorOf(static_cast<QWidget*>(watched)) || !QScroller::hasScroller(watched))
    return;
  QScroller* scroller = QScroller::scroller(watched);
  // When the drag ends, a pull that was showing goes through release(), which starts a refresh if
  // pulled_ reached the threshold.
  if (scroller->state() != QScroller::Dragging) {
    if (pulling_) release();
    return;
  }
  const qreal over = -scroll->overshootDistance().y();
  // During a refresh, or with no overshoot past the top, the current state is left as it is.
  if (refreshing_ || over <= 0) return;
  // Set so that release() accepts this pull even though no tracked press started it.
  tracking_ = true;
  if (!pulling_) {
    pulling_ = true;
    indicator_->show();
    indicator_->raise();
  }
  // The overshoot follows the finger damped by the scroller's drag resistance.
  const qreal resistance =
      scroller->scrollerProperties().scrollMetric(QScrollerProperties::OvershootDragResistanceFactor).toReal();
  // Undoes the drag resistance: an overshoot of 30 with resistance 0.5 gives a 60-px pull. The
  // factor is clamped to 0.1..1, so a resistance of 0 divides by 0.1.
  pulled_ = over / qBound<qreal>(0.1, resistance, 1.0);
  indicator_->setProgress(pulled_ / threshold());
  placeIndicator();
}

}  // namespace qzx
