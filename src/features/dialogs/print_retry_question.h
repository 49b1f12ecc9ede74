#pragma once

// The question between two print attempts of an action a user started.

#include "features/dialogs/screen_context.h"
#include "utils/app_printer/print_retry.h"

#include <QPointer>
#include <QString>

namespace qzx {

namespace print_retry {

// The retry question ("Thử in lại", title "Chú ý", no cancel button) with the given message.
// Anything but the action button, or a screen that has gone, stops the loop.
Ask askOn(QPointer<ScreenContext> context, QString message);

}  // namespace print_retry

}  // namespace qzx
