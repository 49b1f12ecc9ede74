#pragma once

#include <qcoro/qcorotask.h>

namespace qzx {

// The application's entry: settings store, permissions, main window, then the root application.
QCoro::Task<> main();

}  // namespace qzx
