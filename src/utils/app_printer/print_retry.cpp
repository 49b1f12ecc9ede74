/*
 * Repeats attempts on the lines left unprinted until none remain, kMaxAttempts is reached or
 * askAgain answers no.
 */
#include "utils/app_printer/print_retry.h"

namespace qzx {

namespace print_retry {

QCoro::Task<QList<LineItemModel>> run(QList<LineItemModel> lines, Attempt attempt, Ask askAgain) {
  QList<LineItemModel> left = std::move(lines);
  for (int done = 1;; ++done) {
    auto printing = attempt(left);
    left = co_await printing;
    // The last attempt's leftovers are returned without asking.
    if (left.isEmpty() || done == kMaxAttempts) break;
    if (askAgain) {
      auto question = askAgain();
      const bool again = co_await question;
      if (!again) break;
    }
  }
  co_return left;
}

}  // namespace print_retry

}  // namespace qzx
