/*
 * Adds pull-to-refresh to an existing scroll area through the QScroller on its viewport. The
 * constructor turns on drag scrolling, lets the viewport always overshoot vertically, and filters
 * the viewport's scroll events. While the scroller is dragging, each scroll event arms or disarms
 * the helper depending on whether the top overshoot has reached the threshold, and arming shows
 * the spinner. When the scroller leaves the Dragging state, released() disarms and runs the
 * refresh callback only if the helper was armed. The helper is a direct child of the area, which
 * is how of() finds it again.
 */
#include "features/widgets/pull_to_refresh.h"

#include "features/theme/responsive.h"
#include "features/widgets/circular_progress_indicator.h"
#include "features/widgets/virtual_scroll_area.h"

#include <QScrollArea>
#include <QScrollEvent>
#include <QScroller>
#include <QScrollerProperties>
#include <QVBoxLayout>

namespace qzx {

PullToRefresh::PullToRefresh(QAbstractScrollArea* area, std::function<void()> refresh)
    : QObject(area), area_(area), refresh_(std::move(refresh)) {
  setObjectName(QStringLiteral("PullToRefresh"));
  enableDragScrolling(area);
  QScroller* scroller = QScroller::scroller(area->viewport());
  QScrollerProperties properties = scroller->scrollerProperties();
  // Also content that fits can be pulled.
  properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                             QVariant::fromValue(QScrollerProperties::OvershootAlwaysOn));
  // Pulling past the top moves the content at half the finger's speed, so the overshoot reported
  // in scroll events is about half of the drag distance.
  properties.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.5);
  properties.setScrollMetric(QScrollerProperties::OvershootDragDistanceFactor, 0.35);
  scroller->setScrollerProperties(properties);
  area->viewport()->installEventFilter(this);
  // Only a change out of Dragging counts as a release, so a scroller that goes from Inactive to
  // Scrolling, or between other states, never triggers released().
  connect(scroller, &QScroller::stateChanged, this, [this](QScroller::State state) {
    const bool wasDragging = dragging_;
    dragging_ = state == QScroller::Dragging;
    if (wasDragging && !dragging_) released();
  });

  // The spinner is a child of the area, not of the viewport, so its position is in the area's
  // coordinates; it stays hidden until armed.
  indicator_ = new CircularProgressIndicator(26, QColor::fromRgba(AppColors::primary), area);
  indicator_->setObjectName(QStringLiteral("pullIndicator"));
  indicator_->hide();
}

PullToRefresh* PullToRefresh::attach(QAbstractScrollArea* area, std::function<void()> refresh) {
  return new PullToRefresh(area, std::move(refresh));
}

QAbstractScrollArea* PullToRefresh::wrap(QWidget* content, std::function<void()> refresh) {
  auto* area = new QScrollArea;
  area->setObjectName(QStringLiteral("pullArea"));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidget(content);
  attach(area, std::move(refresh));
  return area;
}

PullToRefresh* PullToRefresh::of(QAbstractScrollArea* area) {
  // Only direct children are searched, which matches the QObject(area) parent set by the
  // constructor; a null area gives null.
  return area ? area->findChild<PullToRefresh*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Scroll) {
    const auto* scroll = static_cast<QScrollEvent*>(event);
    // Content pulled down past its top overshoots upwards.
    if (dragging_) setArmed(scroll->overshootDistance().y() <= -Responsive::w(kThresholdUnits));
  }
  return QObject::eventFilter(watched, event);
}

void PullToRefresh::setArmed(bool armed) {
  if (armed_ == armed) return;
  armed_ = armed;
  // area_ is a QPointer, so once the area is gone only the flag changes and the spinner is left
  // alone.
  if (!area_) return;
  if (armed) {
    const QSize side = indicator_->sizeHint();
    // Centred across the area: width 400 with a 26-px spinner gives x = 187, and the top is
    // Responsive::w(8).
    indicator_->setGeometry((area_->width() - side.width()) / 2, Responsive::w(8), side.width(), side.height());
    indicator_->show();
    indicator_->raise();
  } else {
    indicator_->hide();
  }
}

void PullToRefresh::released() {
  // Read before setArmed(false) clears it; otherwise the refresh could never fire.
  const bool reload = armed_;
  setArmed(false);
  // An empty callback only disarms.
  if (reload && refresh_) refresh_();
}

}  // namespace qzx
