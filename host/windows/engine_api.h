#pragma once

// The UI engine as the Windows host sees it: the operations it calls, by role. The engine is a
// library of its own; the program links one binding of these declarations (the Qt engine in the
// real program, a small engine of the tests in the cross-built test program).

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qzx::engine {
class PluginRegistrar;
}

namespace qzx::host::win32 {

// Where the engine finds what it runs: absolute paths of its assets folder, of the ICU data file
// and of the compiled application, and the arguments for the application's entry (UTF-8 texts).
struct EngineProject {
  std::wstring assetsPath;
  std::wstring icuDataPath;
  std::wstring applicationPath;
  std::vector<std::string> entryArguments;
};

// The engine with its view. Destroying the controller shuts both down.
class EngineViewController {
 public:
  virtual ~EngineViewController() = default;

  virtual bool hasEngine() const = 0;
  // The view's native window, a child window to place in the host's window; none without a view.
  virtual HWND viewWindow() const = 0;
  // One registrar per plugin name, handed to that plugin's registration entry.
  virtual engine::PluginRegistrar* registrarForPlugin(const char* pluginName) = 0;
  // Called once, after the engine has drawn its next frame.
  virtual void setNextFrameCallback(std::function<void()> callback) = 0;
  // Draws a frame even if nothing changed.
  virtual void forceRedraw() = 0;
  // A message of the top-level window, offered before the host acts on it: a result when the
  // engine or one of its plugins handled it.
  virtual std::optional<LRESULT> handleTopLevelWindowMessage(HWND window, UINT message,
                                                             WPARAM wparam, LPARAM lparam) = 0;
  // Re-reads the installed fonts.
  virtual void reloadSystemFonts() = 0;
};

// A controller with a view of this size (physical pixels) for the project; none when the engine
// cannot start.
std::unique_ptr<EngineViewController> createEngineViewController(int width, int height,
                                                                 const EngineProject& project);

// Dots per inch of a monitor (96 is scale 1).
UINT engineDpiForMonitor(HMONITOR monitor);

// Points the engine's own output at the process's standard streams again, after a console was
// created for them.
void engineResyncOutputStreams();

}  // namespace qzx::host::win32
