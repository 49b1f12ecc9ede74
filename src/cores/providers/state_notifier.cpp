/*
 * Disposes a holder at most once, running onDispose before emitting disposed.
 */
#include "cores/providers/state_notifier.h"

namespace qzx {

void StateNotifierBase::dispose() {
  if (disposed_) return;
  disposed_ = true;
  onDispose();
  emit disposed();
}

}  // namespace qzx
