/*
 * Builds the retry question asked between print attempts. askOn returns a callable, and each call
 * opens one confirm dialog with the retry options on the screen context. It answers true only for
 * the action button; a screen context that has gone, or any other close, answers false.
 */
#include "features/dialogs/print_retry_question.h"

#include <optional>

namespace qzx {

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
  if (!context) co_return false;
  const ConfirmActionOptions options = retryOptions();
  auto dialog = context->showConfirmAction(message, options);
  const std::optional<bool> answer = co_await dialog;
  co_return answer == true;
}

}  // namespace

Ask askOn(QPointer<ScreenContext> context, QString message) {
  return [context, message]() { return ask(context, message); };
}

}  // namespace print_retry

}  // namespace qzx
