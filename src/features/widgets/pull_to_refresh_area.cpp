#include "features/widgets/pull_to_refresh_area.h"

#include "configs/app_colors.h"
#include "features/theme/responsive.h"
#include "features/widgets/circular_progress_indicator.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qzx {

namespace {
constexpr double kSpinnerUnits = 25;  // a stroke of about 2.5
constexpr double kRestUnits = 40;     // where the spinner waits while the reload runs
}  // namespace

PullToRefreshArea::PullToRefreshArea(std::function<void()> onRefresh, QWidget* parent)
    : QWidget(parent), onRefresh_(std::move(onRefresh)) {
  setObjectName(QStringLiteral("PullToRefreshArea"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  spinner_ = new CircularProgressIndicator(kSpinnerUnits, QColor::fromRgba(AppColors::primary), this);
  spinner_->setObjectName(QStringLiteral("pullSpinner"));
  spinner_->hide();
  qApp->installEventFilter(this);
}

PullToRefreshArea::~PullToRefreshArea() { qApp->removeEventFilter(this); }

void PullToRefreshArea::setContent(QWidget* content) {
  if (content_ == content) return;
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
  spinner_->raise();
}

void PullToRefreshArea::endRefresh() {
  if (!refreshing_) return;
  refreshing_ = false;
  spinner_->hide();
}

void PullToRefreshArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (spinner_->isVisible()) placeSpinner(spinner_->y() + spinner_->height());
}

void PullToRefreshArea::placeSpinner(int pulled) {
  const QSize size = spinner_->sizeHint();
  const int bottom = qMin(pulled, Responsive::w(kThresholdUnits));
  spinner_->setGeometry((width() - size.width()) / 2, qMax(0, bottom - size.height()), size.width(), size.height());
  spinner_->show();
  spinner_->raise();
}

// A pull that begins on a list scrolled down scrolls that list instead.
bool PullToRefreshArea::startsPull(QWidget* target) const {
  for (QWidget* w = target; w && w != this; w = w->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
      if (area->verticalScrollBar()->value() > area->verticalScrollBar()->minimum()) return false;
    }
  }
  return true;
}

bool PullToRefreshArea::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return QWidget::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (!widget || !isVisible()) return false;
  const QPoint at = mapFromGlobal(mouse->globalPosition().toPoint());

  if (type == QEvent::MouseButtonPress) {
    // Only the first delivery of a press counts (it travels up through the parents).
    if (mouse->button() != Qt::LeftButton || mouse->timestamp() == pressTime_) return false;
    pressTime_ = mouse->timestamp();
    tracking_ = false;
    if (!rect().contains(at) || !(widget == this || isAncestorOf(widget)) || widget->window() != window()) return false;
    tracking_ = !refreshing_ && startsPull(widget);
    pulling_ = false;
    pressTarget_ = widget;
    pressAt_ = at;
    return false;
  }
  if (!tracking_) return false;
  const QPoint moved = at - pressAt_;
  if (type == QEvent::MouseMove) {
    if (!(mouse->buttons() & Qt::LeftButton)) return false;
    if (!pulling_ && moved.y() > Responsive::w(12) && moved.y() > 2 * qAbs(moved.x())) pulling_ = true;
    if (pulling_) placeSpinner(qMax(0, moved.y()) / 2 + Responsive::w(kSpinnerUnits));
    return false;
  }
  // Release: the first delivery ends the gesture.
  tracking_ = false;
  if (!pulling_) return false;
  pulling_ = false;
  // A pull is no tap: the control it began on lets go without a click.
  for (QWidget* w = pressTarget_; w && w != this; w = w->parentWidget())
    if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setDown(false);
  if (moved.y() / 2 + Responsive::w(kSpinnerUnits) >= Responsive::w(kThresholdUnits)) {
    refreshing_ = true;
    placeSpinner(Responsive::w(kRestUnits + kSpinnerUnits));
    if (onRefresh_) onRefresh_();
  } else {
    spinner_->hide();
  }
  return true;
}

}  // namespace qzx
