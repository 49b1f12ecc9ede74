/*
 * Plays one event's feedback on the presenter's screen: an overlay entry replaces any overlay the
 * presenter holds, and every other kind first closes that overlay, then shows a snackbar or starts
 * a detached message dialog.
 */
#include "features/dialogs/event_presenter.h"

#include "cores/services/detached_task.h"
#include "features/navigation/notices.h"

namespace qzx {

EventPresenter::EventPresenter(QWidget* place) : QObject(place), place_(place) {
  setObjectName(QStringLiteral("EventPresenter"));
}

void EventPresenter::play(const EventFeedback& feedback, const std::optional<QString>& messageText) {
  if (!place_) return;
  if (feedback.kind == EventFeedback::Kind::overlay) {
    // The move assignment closes the previous overlay before taking the new handle.
    overlay_ = showProcessing(place_, feedback.text);
    return;
  }
  overlay_.close();
  switch (feedback.kind) {
    case EventFeedback::Kind::notice:
      showDoneSnackBar(place_, feedback.text);
      break;
    case EventFeedback::Kind::message:
      // No text, as when the rule answered none, opens no dialog.
      if (messageText) startTask(showMessage(place_, *messageText, feedback.title), "Thông báo sự kiện");
      break;
    case EventFeedback::Kind::overlay:
    case EventFeedback::Kind::nothing:
      break;
  }
}

}  // namespace qzx
