/*
 * Runs a print attempt, then runs it again on the lines it reports as still unprinted. It stops
 * after kMaxAttempts attempts and may ask between attempts whether to go on. askOn builds that
 * question as a confirm dialog on a screen context, held by a QPointer.
 */
#include "features/pages/dashboard/print_with_retry.h"

#include <optional>

namespace print_retry {

namespace {

// Built outside the coroutine: GCC 12 mishandles braced temporaries inside one.
ConfirmActionOptions retryOptions() {
  ConfirmActionOptions options;
  options.title = QStringLiteral("Chú ý");
  options.actionTitle = QStringLiteral("Thử in lại");
  options.notCancel = true;
  return options;
}

QCoro::Task<bool> ask(QPointer<ScreenContext> context, QString message) {
  // If the screen context is already gone, the answer is no and the retry loop stops.
  if (!context) co_return false;
  const ConfirmActionOptions options = retryOptions();
  auto dialog = context->showConfirmAction(message, options);
  const std::optional<bool> answer = co_await dialog;
  // A dismissed dialog (no value) counts as no, like an explicit false.
  co_return answer == true;
}

}  // namespace

// Each attempt returns the lines it could not print, and the next attempt gets only those. The
// loop stops when nothing is left, after the last attempt, or on a no. The returned list is empty
// only when everything printed.
QCoro::Task<QList<LineItemModel>> run(QList<LineItemModel> lines, Attempt attempt, Ask askAgain) {
  QList<LineItemModel> left = std::move(lines);
  for (int done = 1;; ++done) {
    auto printing = attempt(left);
    left = co_await printing;
    if (left.isEmpty() || done == kMaxAttempts) break;
    // With no askAgain, it retries without asking until the list is empty or the cap is reached.
    if (askAgain) {
      auto question = askAgain();
      const bool again = co_await question;
      if (!again) break;
    }
  }
  co_return left;
}

Ask askOn(QPointer<ScreenContext> context, QString message) {
  return [context, message]() { return ask(context, message); };
}

}  // namespace print_retry
