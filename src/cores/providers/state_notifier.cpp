#include "cores/providers/state_notifier.h"

void StateNotifierBase::dispose() {
  if (disposed_) return;
  disposed_ = true;
  onDispose();
  emit disposed();
}
