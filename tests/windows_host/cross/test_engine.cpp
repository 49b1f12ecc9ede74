#include "test_engine.h"

#include "host/host_rules.h"
#include "host/windows/win32_window.h"

#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace qzx::test_engine {

namespace {

constexpr wchar_t kViewClassName[] = L"QZX_TEST_ENGINE_VIEW";
// Private message that forceRedraw posts to the view; viewProcedure answers it by drawing a frame.
constexpr UINT kDrawFrameMessage = WM_APP + 1;

// Keeps the log ASCII: each code unit below 128 is kept and every other becomes '?', so an
// accented letter turns into one '?' and a surrogate pair into two.
std::string narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

// Whether the process has a console: only then does "CONOUT$" open.
bool hasConsole() {
  const HANDLE output = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (output == INVALID_HANDLE_VALUE) return false;
  CloseHandle(output);
  return true;
}

// Reads at most 63 characters of the class name plus the terminator and compares the result with
// the host's class name.
bool isHostWindow(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return std::wstring(name) == host::win32::kWindowClassName;
}

// Sees every message sent to a window of this thread, to tell when a host window is shown.
LRESULT CALLBACK watchShownWindows(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
    // A non-zero wParam means the window is being shown rather than hidden; only host-class
    // windows count, so views and other windows of the thread are ignored.
    if (message->message == WM_SHOWWINDOW && message->wParam && isHostWindow(message->hwnd)) {
      TestEngine::instance().note("window-shown");
    }
  }
  // Passes the message on so any other hooks still see it.
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

class TestViewController;

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

class TestViewController final : public host::win32::EngineViewController {
 public:
  TestViewController(int width, int height) {
    // Registers the view class on the first construction only; later controllers reuse it. If
    // registration fails, CreateWindowExW fails and view_ stays null.
    static const bool registered = [] {
      WNDCLASSEXW viewClass{};
      viewClass.cbSize = sizeof(viewClass);
      viewClass.lpfnWndProc = viewProcedure;
      viewClass.hInstance = GetModuleHandleW(nullptr);
      viewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      viewClass.lpszClassName = kViewClassName;
      return RegisterClassExW(&viewClass) != 0;
    }();
    (void)registered;
    TestEngine& engine = TestEngine::instance();
    if (!engine.settings.withoutView) {
      // Parked under a message-only parent until the host takes it.
      view_ = CreateWindowExW(0, kViewClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                              HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
      // Lets viewProcedure find this controller from the window; the destructor clears it again
      // before destroying the window.
      SetWindowLongPtrW(view_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // Recorded even when withoutView leaves it null, so a test can see that no view was made.
    engine.record.lastView = view_;
    // Balanced by the decrement in the destructor, so a test can tell whether every controller was
    // destroyed.
    ++engine.record.liveControllers;
    engine.note("view " + std::to_string(width) + "x" + std::to_string(height));
  }

  ~TestViewController() override {
    if (view_) {
      // Detached first, so any message that arrives during DestroyWindow finds no controller
      // instead of one that is being destroyed.
      SetWindowLongPtrW(view_, GWLP_USERDATA, 0);
      DestroyWindow(view_);
    }
    TestEngine& engine = TestEngine::instance();
    --engine.record.liveControllers;
    engine.note("controller-destroyed");
  }

  bool hasEngine() const override { return !TestEngine::instance().settings.withoutEngine; }
  HWND viewWindow() const override { return view_; }

  engine::PluginRegistrar* registrarForPlugin(const char* pluginName) override {
    // operator[] inserts an empty slot the first time a name is used and make_unique fills it, so
    // each name gets one registrar that lives as long as the controller. A repeated call returns
    // the same pointer but still adds a note.
    std::unique_ptr<engine::PluginRegistrar>& registrar = registrars_[pluginName];
    if (!registrar) registrar = std::make_unique<engine::PluginRegistrar>(pluginName);
    TestEngine::instance().note(std::string("registrar ") + pluginName);
    return registrar.get();
  }

  void setNextFrameCallback(std::function<void()> callback) override {
    // Queued until the next drawFrame; several calls before a frame all run on that frame, in the
    // order they were queued.
    nextFrameCallbacks_.push_back(std::move(callback));
  }

  void forceRedraw() override {
    // Only posts, so the frame is drawn when the message loop dispatches it, not inside this call;
    // with no view it does nothing.
    if (view_) PostMessageW(view_, kDrawFrameMessage, 0, 0);
  }

  std::optional<LRESULT> handleTopLevelWindowMessage(HWND window, UINT message, WPARAM wparam,
                                                     LPARAM lparam) override {
    TestEngine& engine = TestEngine::instance();
    // Recorded before any handler runs, so offeredMessages keeps the host's order even for
    // messages the engine handles.
    engine.record.offeredMessages.push_back(message);
    // A value from onMessage tells the host the engine handled the message; nullopt lets the host
    // go on.
    if (engine.settings.onMessage) return engine.settings.onMessage(window, message, wparam, lparam);
    return std::nullopt;
  }

  void reloadSystemFonts() override {
    TestEngine& engine = TestEngine::instance();
    ++engine.record.fontReloads;
    engine.note("reload-fonts");
  }

  // A frame: drawn off screen, so it comes whether or not the window is visible yet.
  void drawFrame() {
    TestEngine& engine = TestEngine::instance();
    ++engine.record.framesDrawn;
    const HWND root = GetAncestor(view_, GA_ROOT);
    RECT placed{};
    GetWindowRect(root, &placed);
    engine.note(std::string("frame visible=") + (IsWindowVisible(root) ? "1" : "0") + " window=" +
                std::to_string(placed.left) + "," + std::to_string(placed.top) + " " +
                std::to_string(placed.right - placed.left) + "x" + std::to_string(placed.bottom - placed.top));
    // The title is logged on the first frame only.
    if (engine.record.framesDrawn == 1) {
      wchar_t title[128] = {};
      GetWindowTextW(root, title, 128);
      engine.note("title " + narrow(title));
    }
    std::vector<std::function<void()>> callbacks;
    // Swapped out before running, so a callback that queues another callback lands on the next
    // frame instead of extending this loop.
    callbacks.swap(nextFrameCallbacks_);
    for (auto& callback : callbacks) callback();
    // The after-next-frame note and the optional close come only on frames that had callbacks; the
    // posted WM_CLOSE is handled after this returns.
    if (!callbacks.empty()) {
      engine.note(std::string("after-next-frame visible=") + (IsWindowVisible(root) ? "1" : "0"));
      if (engine.settings.closeAfterFirstFrame) PostMessageW(root, WM_CLOSE, 0, 0);
    }
  }

 private:
  HWND view_ = nullptr;
  std::map<std::string, std::unique_ptr<engine::PluginRegistrar>> registrars_;
  std::vector<std::function<void()>> nextFrameCallbacks_;
};

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // GWLP_USERDATA is null before the constructor sets it and after the destructor clears it, so a
  // draw message arriving then falls through to DefWindowProcW.
  auto* controller = reinterpret_cast<TestViewController*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == kDrawFrameMessage && controller) {
    controller->drawFrame();
    return 0;
  }
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    // Paints the invalid area white; painting is not counted as a frame.
    FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

std::wstring environmentValue(const wchar_t* name) {
  wchar_t value[1024];
  const DWORD length = GetEnvironmentVariableW(name, value, 1024);
  // A result of 0 means unset or empty, and 1024 or more is the size a longer value would need, so
  // both cases give an empty string.
  return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

}  // namespace

std::string hexOf(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  // Reading each byte as unsigned char keeps bytes of 128 and above from giving a negative index:
  // byte 0x4A gives "4a", and an empty input gives an empty result.
  for (unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

const char* const kStandInPluginNames[3] = {"FirstPlugin", "SecondPlugin", "ThirdPlugin"};

namespace {

// Notes which registrar the plugin's entry was handed.
template <int Index>
void registerStandIn(engine::PluginRegistrar* registrar) {
  // The template gives each entry its own function that knows its index without any captured
  // state.
  TestEngine::instance().note(std::string("plugin ") + kStandInPluginNames[Index] + " registrar=" +
                              (registrar ? registrar->pluginName() : std::string("none")));
}

// Handed to the host through nativePlugins in this order; each entry's name is the name its
// function logs.
const host::NativePlugin kStandInPlugins[] = {
    {kStandInPluginNames[0], registerStandIn<0>},
    {kStandInPluginNames[1], registerStandIn<1>},
    {kStandInPluginNames[2], registerStandIn<2>},
};

}  // namespace

TestEngine& TestEngine::instance() {
  // Built on the first call, so the hook and the first environment read happen then.
  static TestEngine engine;
  return engine;
}

TestEngine::TestEngine() {
  reset();
  // The hook is per thread, so only windows of the thread that first calls instance() are watched.
  SetWindowsHookExW(WH_CALLWNDPROC, watchShownWindows, nullptr, GetCurrentThreadId());
}

void TestEngine::reset() {
  // Clears settings and record, then re-reads the environment, so every reset applies the
  // QZX_TEST_ENGINE_ values on top of the defaults.
  settings = Settings{};
  record = Record{};
  logPath_ = environmentValue(L"QZX_TEST_ENGINE_LOG");
  const std::wstring dpi = environmentValue(L"QZX_TEST_ENGINE_DPI");
  // wcstoul stops at the first non-digit and gives 0 when there are no digits, so "120x" gives 120
  // and "x" gives 0.
  if (!dpi.empty()) settings.dpi = static_cast<UINT>(std::wcstoul(dpi.c_str(), nullptr, 10));
  // Only the exact text "1" turns this on.
  settings.closeAfterFirstFrame = environmentValue(L"QZX_TEST_ENGINE_CLOSE_AFTER_FIRST_FRAME") == L"1";
}

void TestEngine::note(std::string event) {
  if (!logPath_.empty()) {
    // Opens, appends and closes the file for each event, so every line is on disk as soon as it is
    // written. A failed open skips the file, but the event still reaches the record.
    const HANDLE file = CreateFileW(logPath_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      const std::string line = event + "\n";
      DWORD written = 0;
      WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
      CloseHandle(file);
    }
  }
  record.events.push_back(std::move(event));
}

}  // namespace qzx::test_engine

namespace qzx::host {

std::span<const NativePlugin> nativePlugins() { return test_engine::kStandInPlugins; }

}  // namespace qzx::host

namespace qzx::host::win32 {

using test_engine::TestEngine;

std::unique_ptr<EngineViewController> createEngineViewController(int width, int height,
                                                                 const EngineProject& project) {
  TestEngine& engine = TestEngine::instance();
  // Recorded before any check, so a start that fails still leaves its project in record.projects.
  engine.record.projects.push_back(project);
  engine.note("project assets=" + test_engine::narrow(project.assetsPath) +
              " icu=" + test_engine::narrow(project.icuDataPath) +
              " app=" + test_engine::narrow(project.applicationPath));
  for (const std::string& argument : project.entryArguments) {
    // Hex keeps any byte, newlines included, from breaking the one-line-per-event log.
    engine.note("argument " + test_engine::hexOf(argument));
  }
  APTTYPE apartment{};
  APTTYPEQUALIFIER qualifier{};
  // CoGetApartmentType fails on a thread that has not initialised COM, which is logged as "none";
  // an STA and the main STA both count as single-threaded.
  const bool com = SUCCEEDED(CoGetApartmentType(&apartment, &qualifier));
  engine.note(std::string("apartment ") +
              (!com ? "none" : apartment == APTTYPE_STA || apartment == APTTYPE_MAINSTA ? "single-threaded" : "other"));
  engine.note(std::string("console ") + (test_engine::hasConsole() ? "1" : "0"));
  // Like the real engine: no compiled application, no start.
  if (GetFileAttributesW(project.applicationPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
    engine.note("start-failed no application");
    return nullptr;
  }
  // The constructor notes the view size and counts the controller as live.
  return std::make_unique<test_engine::TestViewController>(width, height);
}

UINT engineDpiForMonitor(HMONITOR monitor) {
  TestEngine& engine = TestEngine::instance();
  engine.record.monitorsAsked.push_back(monitor);
  // Every monitor gets the same settings.dpi; the monitor is recorded only so that tests can check
  // which one the host asked about.
  return engine.settings.dpi;
}

void engineResyncOutputStreams() {
  TestEngine& engine = TestEngine::instance();
  ++engine.record.outputResyncs;
  engine.note(std::string("resync-output-streams console=") + (test_engine::hasConsole() ? "1" : "0"));
}

}  // namespace qzx::host::win32
