/*
 * Keeps a stack of routes (pages, dialogs and overlays) as full-size frames in one widget, and
 * lets openers await the value each route closes with. addRoute wraps the content in a RouteFrame,
 * raises it and returns a shared Completion, which pushRoute awaits through RouteAwaiter. closeAt,
 * the content's destroyed handler and the destructor complete it, and the opener resumes on a
 * later event-loop turn. Index 0 is the root page, and none of the close calls ever removes it.
 * After each change, updateVisibility hides what a page covers, and focus moves to the top route
 * or back to where it was before that route covered it.
 */
#include "features/navigation/navigator.h"
#include "configs/app_colors.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>

namespace qzx {

struct Navigator::Completion {
  bool done = false;
  QVariant result;
  std::coroutine_handle<> waiter;

  // Only the first completion counts; later calls with another value are ignored. If no coroutine
  // waits yet, the value is kept for await_ready to find.
  void complete(const QVariant& value) {
    if (done) return;
    done = true;
    result = value;
    if (!waiter) return;
    // The opener resumes on a later turn: whatever closed the route finishes its own work first.
    QMetaObject::invokeMethod(
        qApp, [handle = std::exchange(waiter, {})] { handle.resume(); }, Qt::QueuedConnection);
  }
};

class Navigator::RouteAwaiter {
 public:
  explicit RouteAwaiter(std::shared_ptr<Completion> completion) : completion_(std::move(completion)) {}
  // A route that is already done, such as one pushed with no content, is read without suspending.
  bool await_ready() const noexcept { return completion_->done; }
  void await_suspend(std::coroutine_handle<> handle) noexcept { completion_->waiter = handle; }
  QVariant await_resume() const { return completion_->result; }

 private:
  std::shared_ptr<Completion> completion_;
};

namespace {

QPointer<Navigator>& rootNavigator() {
  static QPointer<Navigator> navigator;
  return navigator;
}

// The frame of one route: fills the navigator, keeps the keyboard focus cycling inside, and for a
// dialog paints the barrier that swallows taps around the centred content (or closes a
// dismissible dialog).
class RouteFrame : public QWidget {
 public:
  // A page fills the frame, while dialog and overlay content keep their own size, centred. For
  // those two, no system background is filled first, so only the barrier colour shows around the
  // content.
  RouteFrame(QWidget* content, RouteKind kind, QWidget* parent, bool barrierDismissible = false)
      : QWidget(parent), kind_(kind), content_(content), barrierDismissible_(barrierDismissible) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (kind == RouteKind::page) {
      layout->addWidget(content);
    } else {
      layout->addWidget(content, 0, Qt::AlignCenter);
      setAttribute(Qt::WA_NoSystemBackground);
    }
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (kind_ == RouteKind::page) {
      // Pages stand on white.
      painter.fillRect(rect(), Qt::white);
      return;
    }
    // Dialogs and overlays each get their own barrier colour.
    painter.fillRect(rect(), QColor::fromRgba(kind_ == RouteKind::dialog ? AppColors::dialogBarrier : AppColors::overlayBarrier));
  }
  // A tap on the barrier closes nothing, unless the route asked for it.
  void mousePressEvent(QMouseEvent* event) override {
    // Every press is accepted, so taps never reach the routes below. Only a dismissible route
    // closes, and only for a tap outside the content's geometry, given in frame coordinates.
    event->accept();
    if (!barrierDismissible_ || !content_ || content_->geometry().contains(event->position().toPoint())) return;
    if (auto* navigator = qobject_cast<Navigator*>(parentWidget())) navigator->closeRoute(content_);
  }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

  // Always returns true, so Tab never leaves the frame. The candidates are tab-focusable, visible
  // and enabled descendants, walked in the window's focus chain from the first one. The walk stops
  // when it loops back or has them all.
  bool focusNextPrevChild(bool next) override {
    QList<QWidget*> chain;
    for (QWidget* w : findChildren<QWidget*>()) {
      if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled()) chain << w;
    }
    if (chain.isEmpty()) return true;
    // Order by the window's focus chain.
    QList<QWidget*> ordered;
    QWidget* start = chain.first();
    QWidget* w = start;
    do {
      if (chain.contains(w)) ordered << w;
      w = w->nextInFocusChain();
    } while (w && w != start && ordered.size() < chain.size());
    if (ordered.isEmpty()) return true;
    const int at = ordered.indexOf(QApplication::focusWidget());
    const int n = int(ordered.size());
    // Example with three widgets: Tab from index 2 gives (2 + 1) % 3 = 0, Shift+Tab from 0 gives
    // (0 + 2) % 3 = 2, and with nothing focused inside, the first one is taken.
    const int target = at < 0 ? 0 : (at + (next ? 1 : n - 1)) % n;
    ordered[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }

 private:
  RouteKind kind_;
  QPointer<QWidget> content_;
  bool barrierDismissible_;
};

}  // namespace

RouteSpec defaultPage(QWidget* page) { return RouteSpec{page, RouteKind::page}; }

Navigator::Navigator(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Navigator"));
  // The first navigator made becomes the root unless one is set; the QPointer clears itself if the
  // root is destroyed.
  if (!rootNavigator()) rootNavigator() = this;
}

Navigator::~Navigator() {
  // The routes are taken out first, so nothing reached while waiters are completed sees stale
  // routes. Content is disconnected so its destruction with the frames does not run the destroyed
  // handler, and each waiter gets an empty value.
  auto routes = std::move(routes_);
  for (auto& route : routes) {
    if (route.content) disconnect(route.content, nullptr, this, nullptr);
    if (route.completion) route.completion->complete(QVariant());
  }
}

Navigator* Navigator::of(QWidget* place) {
  // Starts at `place` itself and takes the nearest Navigator up the parent chain; without one it
  // falls back to the root, which can be null.
  for (QWidget* w = place; w; w = w->parentWidget()) {
    if (auto* navigator = qobject_cast<Navigator*>(w)) return navigator;
  }
  return rootNavigator();
}

Navigator* Navigator::root() { return rootNavigator(); }
void Navigator::setRoot(Navigator* navigator) { rootNavigator() = navigator; }

void Navigator::setRootPage(QWidget* page) {
  if (routes_.empty()) {
    addRoute(defaultPage(page));
    return;
  }
  Route& first = routes_.front();
  if (first.frame) {
    first.frame->hide();
    // The old frame owns the old page through its layout, so deleting the frame later takes the
    // page with it. The first route's completion is kept.
    first.frame->deleteLater();
  }
  auto* frame = new RouteFrame(page, RouteKind::page, this);
  frame->setGeometry(rect());
  // lower() keeps the new root frame under every route already open.
  frame->lower();
  first.frame = frame;
  first.content = page;
  updateVisibility();
  if (routes_.size() == 1) focusTop();
  emit routesChanged();
}

QWidget* Navigator::rootPage() const { return routes_.empty() ? nullptr : routes_.front().content.data(); }

QWidget* Navigator::topContent() const { return routes_.empty() ? nullptr : routes_.back().content.data(); }

QWidget* Navigator::contentAt(int index) const {
  return index >= 0 && index < routeCount() ? routes_[std::size_t(index)].content.data() : nullptr;
}

RouteKind Navigator::kindAt(int index) const {
  return index >= 0 && index < routeCount() ? routes_[std::size_t(index)].kind : RouteKind::page;
}

std::shared_ptr<Navigator::Completion> Navigator::addRoute(RouteSpec request) {
  auto completion = std::make_shared<Completion>();
  // Content that is null completes at once with an empty value and adds no route.
  if (!request.content) {
    completion->complete(QVariant());
    return completion;
  }
  Route route;
  // Remembered only when something is covered, so that closing this route can give focus back.
  if (!routes_.empty()) route.focusBeforeCover = QApplication::focusWidget();
  auto* frame = new RouteFrame(request.content, request.kind, this, request.barrierDismissible);
  frame->setGeometry(rect());
  frame->show();
  frame->raise();
  route.frame = frame;
  route.content = request.content;
  route.kind = request.kind;
  route.completion = completion;
  // Content deleted by someone else closes its route.
  connect(request.content, &QObject::destroyed, this, [this, frame] {
    for (std::size_t i = 1; i < routes_.size(); ++i) {
      if (routes_[i].frame == frame) {
        auto done = routes_[i].completion;
        routes_.erase(routes_.begin() + std::ptrdiff_t(i));
        frame->deleteLater();
        if (done) done->complete(QVariant());
        updateVisibility();
        emit routesChanged();
        return;
      }
    }
  });
  routes_.push_back(std::move(route));
  updateVisibility();
  focusTop();
  emit routesChanged();
  return completion;
}

QCoro::Task<QVariant> Navigator::pushRoute(RouteSpec route) {
  RouteAwaiter awaiter(addRoute(route));
  co_return co_await awaiter;
}

void Navigator::closeAt(std::size_t index, const QVariant& result) {
  // The root and indexes past the end are ignored.
  if (index == 0 || index >= routes_.size()) return;
  const bool wasTop = index + 1 == routes_.size();
  Route route = std::move(routes_[index]);
  routes_.erase(routes_.begin() + std::ptrdiff_t(index));
  // Disconnected before the frame deletes the content, so the destroyed handler cannot remove a
  // second route.
  if (route.content) disconnect(route.content, nullptr, this, nullptr);
  if (route.frame) {
    route.frame->hide();
    route.frame->deleteLater();
  }
  updateVisibility();
  if (wasTop) {
    // On the next turn: a route is also closed while the screen below it is being torn down (a
    // page going with its overlay open), and that screen's widgets must not be walked then.
    QMetaObject::invokeMethod(
        this,
        [this, before = route.focusBeforeCover] {
          if (before)
            before->setFocus(Qt::OtherFocusReason);
          else
            focusTop();
        },
        Qt::QueuedConnection);
  } else if (index < routes_.size() && !routes_[index].focusBeforeCover) {
    // The route above now covers what this one covered.
    routes_[index].focusBeforeCover = route.focusBeforeCover;
  }
  // Completed last, once the stack is consistent; the opener still resumes only on a later turn.
  if (route.completion) route.completion->complete(result);
}

bool Navigator::closeRoute(QWidget* content, QVariant result) {
  if (!content) return false;
  // Only routes above the root match; it returns false for null or unknown content.
  for (std::size_t i = 1; i < routes_.size(); ++i) {
    if (routes_[i].content == content) {
      closeAt(i, result);
      emit routesChanged();
      return true;
    }
  }
  return false;
}

void Navigator::popRoute(QVariant result) {
  if (routes_.size() <= 1) return;
  closeAt(routes_.size() - 1, result);
  emit routesChanged();
}

void Navigator::popToRootRoute() {
  if (routes_.size() <= 1) return;
  while (routes_.size() > 1) closeAt(routes_.size() - 1, QVariant());
  emit routesChanged();
}

void Navigator::updateVisibility() {
  // Everything down to and including the topmost page stays visible; pages below it are hidden.
  bool covered = false;
  // Walks from the top. Example: with [page, page, dialog], the dialog and the second page show
  // and the first page is hidden.
  for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
    if (it->frame) it->frame->setVisible(!covered);
    if (it->kind == RouteKind::page) covered = true;
  }
}

void Navigator::focusTop() {
  if (routes_.empty() || !routes_.back().frame) return;
  QWidget* frame = routes_.back().frame;
  // The first tab-focusable, visible and enabled descendant, in findChildren order, takes the
  // focus.
  for (QWidget* w : frame->findChildren<QWidget*>()) {
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(frame) && w->isEnabled()) {
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  // Nothing to type into: keep the keys away from the routes below.
  frame->setFocusPolicy(Qt::StrongFocus);
  frame->setFocus(Qt::OtherFocusReason);
}

void Navigator::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (auto& route : routes_) {
    // Hidden frames are resized too, so they fit when shown again.
    if (route.frame) route.frame->setGeometry(rect());
  }
}

QCoro::Task<QVariant> pushRoute(QWidget* place, RouteSpec route) {
  Navigator* navigator = Navigator::of(place);
  if (!navigator) {
    // With no navigator at all, the content is deleted and the opener gets an empty value at once.
    delete route.content;
    co_return QVariant();
  }
  co_return co_await navigator->pushRoute(route);
}

QCoro::Task<QVariant> push(QWidget* place, QWidget* page) { return pushRoute(place, defaultPage(page)); }

void pop(QWidget* place, QVariant result) {
  // Closes the top route of the navigator holding `place`, which is not necessarily the route
  // `place` sits in.
  if (Navigator* navigator = Navigator::of(place)) navigator->popRoute(std::move(result));
}

void popToRoot(QWidget* place) {
  if (Navigator* navigator = Navigator::of(place)) navigator->popToRootRoute();
}

}  // namespace qzx
