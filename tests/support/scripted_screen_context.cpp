/*
 * Stands in for the dialog layer: each show call appends a record to dialogs_, emits its index,
 * then answers from the front of a scripted queue or, for messages, may suspend until released.
 * Records are only marked closed, not removed, and only clear() drops them.
 */
#include "support/scripted_screen_context.h"

#include <gtest/gtest.h>

namespace qzx {

// Suspends a message dialog until releaseMessages() resumes it.
struct ScriptedScreenContext::Hold {
  ScriptedScreenContext* context;
  bool await_ready() const noexcept { return false; }
  // Keeping the handle leaves showMessage suspended; releaseMessages() resumes it, and it then
  // marks its dialog closed.
  void await_suspend(std::coroutine_handle<> handle) { context->held_.push_back(handle); }
  void await_resume() const noexcept {}
};

ScriptedScreenContext::~ScriptedScreenContext() {
  // Let held messages finish while this object is still whole.
  releaseMessages();
}

void ScriptedScreenContext::releaseMessages() {
  // Moving the list out first means a resumed message that is held again lands in the emptied
  // held_. It then waits for the next release instead of joining this loop.
  auto held = std::move(held_);
  held_.clear();
  for (auto handle : held) handle.resume();
}

QList<ScriptedScreenContext::Dialog> ScriptedScreenContext::dialogsOf(Kind kind) const {
  QList<Dialog> out;
  for (const auto& d : dialogs_)
    if (d.kind == kind) out.append(d);
  return out;
}

QStringList ScriptedScreenContext::messages() const {
  QStringList out;
  for (const auto& d : dialogs_)
    if (d.kind == Kind::message) out << d.message;
  return out;
}

qsizetype ScriptedScreenContext::openDialogCount() const {
  return std::count_if(dialogs_.cbegin(), dialogs_.cend(), [](const Dialog& d) { return !d.closed; });
}

qsizetype ScriptedScreenContext::open(Dialog dialog) {
  dialogs_.append(std::move(dialog));
  const qsizetype index = dialogs_.size() - 1;
  emit dialogOpened(static_cast<int>(index));
  return index;
}

QCoro::Task<> ScriptedScreenContext::showMessage(QString message, QString title, QString textAction) {
  const qsizetype index = open(Dialog{.kind = Kind::message, .message = message, .title = title, .actionTitle = textAction});
  if (holdMessages_) co_await Hold{this};
  // The size check covers clear() having shortened dialogs_ while the message was held.
  if (index < dialogs_.size()) dialogs_[index].closed = true;
}

QCoro::Task<std::optional<bool>> ScriptedScreenContext::showConfirmAction(QString message, ConfirmActionOptions options) {
  const qsizetype index = open(Dialog{.kind = Kind::confirmAction,
                                      .message = message,
                                      .title = options.title.value_or(QStringLiteral("Xác nhận")),
                                      .actionTitle = options.actionTitle.value_or(QStringLiteral("Đồng ý")),
                                      .notCancel = options.notCancel});
  std::optional<bool> answer;
  // An empty queue records a non-fatal failure and the dialog answers std::nullopt, so the test
  // runs on.
  if (confirmAnswers.empty()) {
    ADD_FAILURE() << "unscripted confirmation: " << message.toStdString();
  } else {
    answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    // Only an explicit false is refused here; a scripted nullopt passes even when the dialog has
    // no cancel button.
    if (options.notCancel && answer == false) ADD_FAILURE() << "a dialog without a cancel button cannot answer false";
  }
  dialogs_[index].closed = true;
  // As the real dialog: the action runs after closing with true, not awaited.
  if (answer == true && options.action) options.action();
  co_return answer;
}

QCoro::Task<std::optional<PrinterLocationModel>> ScriptedScreenContext::showChoicePrinterLocationDialog() {
  const qsizetype index = open(Dialog{.kind = Kind::choicePrinterLocation});
  std::optional<PrinterLocationModel> answer;
  if (locationAnswers.empty()) {
    ADD_FAILURE() << "unscripted printer location choice";
  } else {
    answer = locationAnswers.front();
    locationAnswers.pop_front();
  }
  dialogs_[index].closed = true;
  co_return answer;
}

}  // namespace qzx
