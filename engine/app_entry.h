#pragma once

// The contract between the engine and the application library (data/app.so).
//
// The library exports exactly one C symbol, named by kQzxAppEntrySymbol:
//
//     extern "C" void qzx_app_entry(void);
//
// The engine loads the library, resolves the symbol (a library without it fails the start) and
// calls it once, on the UI thread, on the first turn of the event loop after the view controller
// was created, that is after the host has registered its plugins and placed the view. The entry
// takes no arguments and must not throw. The application reaches the engine through
// AppBinding::ensureInitialized() (runApp, entry arguments, data and assets folders) and the
// plugins only through Messenger channels.
//
// The application writes its entry as a function named `main` in its own namespace, either
// `void main()` or `QCoro::Task<> main()`, and exports it with
//
//     QZX_DEFINE_APP_ENTRY(qzx::main)
//
// at namespace scope in one source file of the library. An exception escaping `main`, at once or
// after any co_await, is caught and handed to AppBinding::reportUncaughtError.

#include "engine/app_binding.h"
#include "engine/export.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <type_traits>

extern "C" {
typedef void (*QzxAppEntryFunction)(void);
}

inline constexpr char kQzxAppEntrySymbol[] = "qzx_app_entry";

namespace qzx::engine::detail {

inline void reportEntryFailure(std::exception_ptr failure) noexcept {
  QString text = QStringLiteral("unknown error");
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
  } catch (...) {
  }
  AppBinding::ensureInitialized().reportUncaughtError(text);
}

template <typename Function>
QCoro::Task<> observeAppEntry(Function function) {
  try {
    co_await function();
  } catch (...) {
    reportEntryFailure(std::current_exception());
  }
}

template <typename Function>
void runAppEntry(Function function) noexcept {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Function>>) {
      function();
    } else {
      // Eager: runs to its first suspension here and finishes on later turns of the loop.
      observeAppEntry(function);
    }
  } catch (...) {
    reportEntryFailure(std::current_exception());
  }
}

}  // namespace qzx::engine::detail

#define QZX_DEFINE_APP_ENTRY(function)                                   \
  extern "C" QZX_APP_ENTRY_EXPORT void qzx_app_entry(void) {             \
    ::qzx::engine::detail::runAppEntry(&function);                       \
  }
