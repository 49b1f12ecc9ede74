#include "host/windows/win32_window.h"

#include "host/host_rules.h"
#include "host/windows/engine_api.h"
#include "host/windows/title_bar_theme.h"

namespace qzx::host::win32 {

namespace {

// The process's live window objects; the last one to go takes the window class with it.
int gLiveWindows = 0;

// Registers the window class at first use and forgets it only once the system has let it go.
class WindowClassRegistrar {
 public:
  static WindowClassRegistrar& instance() {
    static WindowClassRegistrar registrar;
    return registrar;
  }

  const wchar_t* windowClass(WNDPROC procedure) {
    if (!registered_) {
      WNDCLASSEXW windowClass{};
      windowClass.cbSize = sizeof(windowClass);
      windowClass.style = CS_HREDRAW | CS_VREDRAW;
      windowClass.lpfnWndProc = procedure;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kAppIconResource));
      windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      windowClass.hbrBackground = nullptr;
      windowClass.lpszMenuName = nullptr;
      windowClass.lpszClassName = kWindowClassName;
      registered_ = RegisterClassExW(&windowClass) != 0;
    }
    return kWindowClassName;
  }

  void unregisterWindowClass() {
    // Fails while a window of the class still exists (a window being destroyed right now); the
    // class then stays registered until the next attempt.
    if (registered_ && UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr))) {
      registered_ = false;
    }
  }

 private:
  WindowClassRegistrar() = default;
  bool registered_ = false;
};

Win32Window* windowObjectOf(HWND window) {
  return reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace

Win32Window::Win32Window() { ++gLiveWindows; }

Win32Window::~Win32Window() {
  --gLiveWindows;
  closeWindow();
}

int Win32Window::liveWindowCount() { return gLiveWindows; }

bool Win32Window::openWindow(const std::wstring& title, POINT origin, SIZE size) {
  closeWindow();

  const wchar_t* windowClass = WindowClassRegistrar::instance().windowClass(windowProcedure);

  const HMONITOR monitor = MonitorFromPoint(origin, MONITOR_DEFAULTTONEAREST);
  const int dpi = static_cast<int>(engineDpiForMonitor(monitor));

  const HWND window = CreateWindowExW(
      0, windowClass, title.c_str(), WS_OVERLAPPEDWINDOW, scaleLogicalUnit(origin.x, dpi),
      scaleLogicalUnit(origin.y, dpi), scaleLogicalUnit(size.cx, dpi), scaleLogicalUnit(size.cy, dpi),
      nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!window) return false;

  applyTitleBarTheme(window);
  return afterCreate();
}

bool Win32Window::presentWindow() { return ShowWindow(window_, SW_SHOWNORMAL) != 0; }

void Win32Window::closeWindow() {
  beforeDestroy();
  content_ = nullptr;
  if (window_) {
    const HWND window = window_;
    window_ = nullptr;
    DestroyWindow(window);
  }
  if (gLiveWindows == 0) WindowClassRegistrar::instance().unregisterWindowClass();
}

void Win32Window::attachContent(HWND content) {
  content_ = content;
  SetParent(content, window_);
  const RECT area = clientArea();
  MoveWindow(content, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
  SetFocus(content);
}

RECT Win32Window::clientArea() const {
  RECT area{};
  GetClientRect(window_, &area);
  return area;
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    auto* self = static_cast<Win32Window*>(creation->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    enableNonClientDpiScaling(window);
    self->window_ = window;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  if (Win32Window* self = windowObjectOf(window)) {
    return self->handleMessage(window, message, wparam, lparam);
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DESTROY:
      window_ = nullptr;
      closeWindow();
      if (quitWhenClosed_) PostQuitMessage(0);
      return 0;

    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }

    case WM_SIZE:
      if (content_) {
        const RECT area = clientArea();
        MoveWindow(content_, area.left, area.top, area.right - area.left, area.bottom - area.top,
                   TRUE);
      }
      return 0;

    case WM_ACTIVATE:
      if (content_) SetFocus(content_);
      return 0;

    case WM_DWMCOLORIZATIONCOLORCHANGED:
      applyTitleBarTheme(window_);
      return 0;
  }
  // The window the message is for: the stored handle while there is one, and still the right
  // one for the last messages after the destroy message has forgotten it.
  return DefWindowProcW(window, message, wparam, lparam);
}

bool enableNonClientDpiScaling(HWND window) {
  const HMODULE user = LoadLibraryW(L"User32.dll");
  if (!user) return false;
  using EnableNonClientDpiScaling = BOOL(WINAPI*)(HWND);
  // Through void*: FARPROC is a function type of its own, and casting it directly warns.
  const auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
      reinterpret_cast<void*>(GetProcAddress(user, "EnableNonClientDpiScaling")));
  if (enable) enable(window);
  FreeLibrary(user);
  return enable != nullptr;
}

}  // namespace qzx::host::win32
