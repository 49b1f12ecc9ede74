#pragma once

#include "host/windows/engine_api.h"
#include "host/windows/win32_window.h"

#include <memory>

namespace qzx::host::win32 {

// The main window with the engine inside: creates the engine's view controller for the project,
// registers the native plugins, places the view and shows the window with the application's
// first frame. The engine sees every message of the window first.
class EngineHostWindow : public Win32Window {
 public:
  explicit EngineHostWindow(EngineProject project);
  // Releases the view controller, then the project, then the window.
  ~EngineHostWindow() override;

  EngineViewController* controller() const { return controller_.get(); }

 protected:
  LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  bool afterCreate() override;
  void beforeDestroy() override;

 private:
  EngineProject project_;
  std::unique_ptr<EngineViewController> controller_;
};

}  // namespace qzx::host::win32
