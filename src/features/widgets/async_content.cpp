/*
 * Switches one SwitchBox between the loading, error, empty and content views of a single source
 * and hands each new value to the content. follow installs pass_, which reads the source and calls
 * present, and reload_, which refreshes it. redraw runs pass_ at once or once on the next turn.
 * present rebuilds a view only when the kind shown (or the error text) changes, or always when the
 * page shows each load afresh.
 */
#include "features/widgets/async_content.h"

#include "features/widgets/app_empty_widget.h"
#include "features/widgets/app_error_simple_widget.h"
#include "features/widgets/app_loading_simple_widget.h"
#include "features/widgets/pull_to_refresh_area.h"
#include "features/widgets/switch_box.h"

#include <QVBoxLayout>

namespace qzx {

AsyncContent::AsyncContent(Page page, QWidget* parent) : QWidget(parent), page_(std::move(page)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The box holds the one view shown now; showView replaces it.
  box_ = new SwitchBox;
  layout->addWidget(box_);
}

QWidget* AsyncContent::current() const { return box_->content(); }

PullToRefreshArea* AsyncContent::pullArea() const { return pull_; }

void AsyncContent::redraw() {
  if (page_.redraw == Redraw::now) {
    redrawNow();
    return;
  }
  // With Redraw::nextTurn, every call until the queued call runs is folded into one redraw.
  if (pending_) return;
  pending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // A redrawNow in between clears pending_, so the queued call then does nothing.
        if (pending_) redrawNow();
      },
      Qt::QueuedConnection);
}

void AsyncContent::redrawNow() {
  pending_ = false;
  ++redraws_;
  // pass_ is set by follow, so follow must come before any redraw.
  pass_();
}

void AsyncContent::retry() {
  // The page's own retry wins; otherwise the source is refreshed.
  if (page_.retry)
    page_.retry();
  else
    reload_();
}

void AsyncContent::present(AsyncState state, bool loading, const QString& error, bool empty,
                           const std::function<void()>& draw) {
  // A finished load ends the pull gesture, whichever view follows.
  if (pull_ && !loading) pull_->endRefresh();
  // holdLoading keeps the loading view whatever the source holds.
  if (page_.holdLoading && page_.holdLoading()) state = AsyncState::Loading;
  // A page that shows every load from its start draws each value afresh; the others keep what
  // shows while it stays the same.
  const bool afresh = page_.onRefresh == OnRefresh::ShowLoading;
  switch (state) {
    case AsyncState::Loading:
      // The loading view is built again only when something else shows, when nothing shows, or
      // when afresh.
      if (afresh || shows_ != Shows::loading || !current())
        showView(Shows::loading,
                 page_.loading ? page_.loading() : new AppLoadingSimpleWidget(QStringLiteral("Đang tải dữ liệu")));
      return;
    case AsyncState::Error:
      // A new error text rebuilds the error view even if an error already shows.
      if (afresh || shows_ != Shows::error || shownError_ != error) {
        shownError_ = error;
        showView(Shows::error, page_.error ? page_.error(error) : sharedError(error));
      }
      return;
    case AsyncState::Data:
      break;
  }
  if (empty) {
    if (afresh || shows_ != Shows::empty)
      showView(Shows::empty, pullable(page_.empty ? page_.empty() : new AppEmptyWidget));
    return;
  }
  // The content is built once when it comes to show; every later value only goes through draw.
  if (afresh || shows_ != Shows::content) showView(Shows::content, pullable(page_.content()));
  // draw runs after showView, so the content it fills already exists.
  draw();
}

QWidget* AsyncContent::sharedError(const QString& message) {
  // The view is the scaffold's child: it never outlives it.
  return new AppErrorSimpleWidget([this] { retry(); }, message);
}

void AsyncContent::showView(Shows shows, QWidget* view) {
  shows_ = shows;
  box_->setContent(view);
}

QWidget* AsyncContent::pullable(QWidget* view) {
  // Each content or empty view built gets a new pull area; pull_ keeps the latest one.
  if (!page_.pullToRefresh) return view;
  pull_ = new PullToRefreshArea;
  pull_->setContent(view);
  // Pulling always refreshes the source itself, not the page's retry.
  pull_->setOnRefresh([this] { reload_(); });
  return pull_;
}

}  // namespace qzx
