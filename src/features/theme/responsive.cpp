#include "features/theme/responsive.h"

#include "cores/services/run_scope.h"
#include "features/theme/app_text_style.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace qzx {

namespace {

double currentScale = 1.0;

// Its signals carry a change of the scale to every follower, in the order they started: first
// to those that set sizes, then to those that place by them.
class ScaleSignal : public QObject {
  Q_OBJECT
 public:
  static ScaleSignal& instance() {
    static QPointer<ScaleSignal> signal;
    if (!signal) signal = new ScaleSignal(RunScope::owner());
    return *signal;
  }
  using QObject::QObject;
 signals:
  void changed();
  void placed();
};

// The gap of `addSpacing`: its own kind, so that a plain spacer is never taken for it.
class UnitGap : public QSpacerItem {
 public:
  UnitGap() : QSpacerItem(0, 0) {}
};

// Takes a window's resizes: the newest size of a turn sets the scale once, at the turn's end.
class WindowFollower : public QObject {
 public:
  explicit WindowFollower(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || event->type() != QEvent::Resize || pending_) return false;
    if (!window_->isVisible()) {
      // Nothing is drawn before the window shows: its first size is taken at once.
      take();
      return false;
    }
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
      pending_ = false;
      take();
    });
    return false;
  }

 private:
  void take() {
    if (window_ && Responsive::setWindowSize(window_->size())) Responsive::reapply();
  }

  QPointer<QWidget> window_;
  bool pending_ = false;
};

}  // namespace

double Responsive::scale() { return currentScale; }

bool Responsive::setWindowSize(QSize size) {
  if (size.width() <= 0 || size.height() <= 0) return false;
  const double next = std::clamp(
      std::min(double(size.width()) / designSize.width(), double(size.height()) / designSize.height()), 0.5, 3.0);
  if (std::abs(next - currentScale) < 1e-6) return false;
  currentScale = next;
  return true;
}

int Responsive::sp(double units) { return std::max(1, int(std::lround(units * currentScale))); }

int Responsive::w(double units) { return int(std::lround(units * currentScale)); }

void Responsive::follow(QObject* owner, std::function<void()> apply) {
  apply();
  QObject::connect(&ScaleSignal::instance(), &ScaleSignal::changed, owner, std::move(apply));
}

void Responsive::followPlacement(QObject* owner, std::function<void()> apply) {
  QObject::connect(&ScaleSignal::instance(), &ScaleSignal::placed, owner, std::move(apply));
}

void Responsive::setMargins(QLayout* layout, double left, double top, double right, double bottom) {
  follow(layout, [=] { layout->setContentsMargins(w(left), w(top), w(right), w(bottom)); });
}

void Responsive::setMargins(QWidget* widget, double left, double top, double right, double bottom) {
  follow(widget, [=] { widget->setContentsMargins(w(left), w(top), w(right), w(bottom)); });
}

void Responsive::setFixedWidth(QWidget* widget, double units) {
  follow(widget, [=] { widget->setFixedWidth(w(units)); });
}

void Responsive::setFixedHeight(QWidget* widget, double units) {
  follow(widget, [=] { widget->setFixedHeight(w(units)); });
}

void Responsive::setMinimumWidth(QWidget* widget, double units) {
  follow(widget, [=] { widget->setMinimumWidth(w(units)); });
}

void Responsive::setMinimumHeight(QWidget* widget, double units) {
  follow(widget, [=] { widget->setMinimumHeight(w(units)); });
}

void Responsive::setSpacing(QLayout* layout, double units) {
  follow(layout, [=] { layout->setSpacing(w(units)); });
}

void Responsive::addSpacing(QBoxLayout* layout, double units) {
  auto* gap = new UnitGap;
  layout->addSpacerItem(gap);
  follow(layout, [=] {
    // A layout emptied and filled again no longer holds the gap (and a new one may stand at its
    // address): only a gap of this kind that the layout still holds is touched.
    bool held = false;
    for (int i = 0; i < layout->count() && !held; ++i) held = dynamic_cast<UnitGap*>(layout->itemAt(i)) == gap;
    if (!held) return;
    const bool across =
        layout->direction() == QBoxLayout::LeftToRight || layout->direction() == QBoxLayout::RightToLeft;
    if (across)
      gap->changeSize(w(units), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    else
      gap->changeSize(0, w(units), QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->invalidate();
  });
}

void Responsive::reapply() {
  const QWidgetList widgets = QApplication::allWidgets();
  // Texts first. Under the theme's style sheet a widget takes its parent's font when it is first
  // styled, and no later font of the parent: those that wear their parent's font now, as a fresh
  // build gives them, are given the parent's new font, parents before children.
  QList<std::pair<int, QWidget*>> inheriting;
  for (QWidget* widget : widgets) {
    QWidget* parent = widget->parentWidget();
    if (!parent || widget->isWindow() || AppTextStyle::hasStyle(widget) || widget->font() != parent->font()) continue;
    int depth = 0;
    for (QWidget* above = parent; above; above = above->parentWidget()) ++depth;
    inheriting.append({depth, widget});
  }
  std::stable_sort(inheriting.begin(), inheriting.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (QWidget* widget : widgets) AppTextStyle::rescale(widget);
  for (const auto& [depth, widget] : inheriting) widget->setFont(widget->parentWidget()->font());
  emit ScaleSignal::instance().changed();
  emit ScaleSignal::instance().placed();
  // A follower may have deleted widgets (a list built again): ask the application afresh.
  for (QWidget* widget : QApplication::allWidgets()) {
    widget->updateGeometry();
    widget->update();
  }
}

void Responsive::followWindow(QWidget* window) { new WindowFollower(window); }

}  // namespace qzx

#include "responsive.moc"
