#pragma once

#include <windows.h>

#include <string>

namespace qzx::host::win32 {

// The name of the main window's class, registered once per process while windows exist.
inline constexpr wchar_t kWindowClassName[] = L"HOST_RUNNER_WIN32_WINDOW";
// The executable's icon group, the window class's icon.
inline constexpr int kAppIconResource = 101;

// A top-level window with DPI-aware placement, the desktop's title-bar theme and one child
// content window that fills it. One object holds at most one window at a time.
class Win32Window {
 public:
  Win32Window();
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the window, hidden: origin and size are logical units (96 per inch), scaled by the
  // DPI of the monitor nearest to the origin. The result of afterCreate, or false without a window.
  bool openWindow(const std::wstring& title, POINT origin, SIZE size);
  // Shows the window in its normal state; answers whether it was visible before.
  bool presentWindow();
  // Runs beforeDestroy, destroys the window if there is one, and unregisters the window class
  // when no Win32Window is left.
  void closeWindow();
  // Makes `content` a child of the window, sized to the whole client area, with the keyboard focus.
  void attachContent(HWND content);
  void setQuitWhenClosed(bool quitWhenClosed) { quitWhenClosed_ = quitWhenClosed; }
  RECT clientArea() const;

  HWND windowHandle() const { return window_; }
  HWND contentWindow() const { return content_; }

  // Live Win32Window objects in this process.
  static int liveWindowCount();

 protected:
  // Every message of the window once it has an object; the default window procedure's result
  // for those it does not handle.
  virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  virtual bool afterCreate() { return true; }
  virtual void beforeDestroy() {}

 private:
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND window_ = nullptr;
  HWND content_ = nullptr;
  bool quitWhenClosed_ = false;
};

// Lets the system scale the title bar and borders of `window` with the monitor's DPI, where the
// system's user library offers it (Windows 10 1607 and later). Answers whether it did.
bool enableNonClientDpiScaling(HWND window);

}  // namespace qzx::host::win32
