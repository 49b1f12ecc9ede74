/*
 * The kitchen page state: the event of the latest status request and the message shown when it
 * failed, both declared to the record macros by name.
 */
#pragma once

#include "models/order_time_model.h"
#include "models/record/record.h"

namespace qzx {

enum class CookingEvent { normal, processing, success, error };
QZX_ENUM(CookingEvent, "normal", "processing", "success", "error")

struct CookingState {
  CookingEvent event = CookingEvent::normal;
  QString errorMessage;

  QZX_RECORD(CookingState,
             QZX_FIELD("event", event),
             QZX_FIELD("errorMessage", errorMessage))
};

}  // namespace qzx
