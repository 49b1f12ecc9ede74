#pragma once

#include <qcoro/qcorotask.h>

namespace kqzx {

// The application's entry: settings store, permissions, main window, then the root application.
QCoro::Task<> main();

}  // namespace kqzx
