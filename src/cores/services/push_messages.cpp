#include "cores/services/push_messages.h"

namespace qzx {

PushMessages& PushMessages::instance() {
  static PushMessages* messages = new PushMessages;  // for the whole run
  return *messages;
}

int PushMessages::subscriberCount() const { return receivers(SIGNAL(messageReceived(PushMessage))); }

}  // namespace qzx
