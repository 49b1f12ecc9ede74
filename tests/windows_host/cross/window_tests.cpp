// The host's main window in this process, with the tests' engine.
#include "check.h"
#include "support.h"
#include "test_engine.h"

#include "host/windows/engine_host_window.h"
#include "host/windows/title_bar_theme.h"
#include "host/windows/win32_window.h"

#include <dwmapi.h>

#include <memory>

using check::Box;
using check::windowBox;
using qzx::host::win32::EngineHostWindow;
using qzx::host::win32::Win32Window;
using qzx::test_engine::TestEngine;

namespace {

// The main window's position and size in 96-DPI units; the first test's cases show them scaled by
// dpi/96.
constexpr POINT kOrigin{10, 10};
constexpr SIZE kSize{1280, 720};

// Each caller starts from default settings and an empty record.
TestEngine& freshEngine() {
  TestEngine& engine = TestEngine::instance();
  engine.reset();
  return engine;
}

std::vector<std::string> eventsStartingWith(const std::string& prefix) {
  return support::eventsStartingWith(TestEngine::instance().record.events, prefix);
}

Box clientBox(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  return check::boxOf(rect);
}

// True while the host's window class is registered in this module.
bool classRegistered() {
  WNDCLASSEXW info{};
  info.cbSize = sizeof(info);
  return GetClassInfoExW(GetModuleHandleW(nullptr), qzx::host::win32::kWindowClassName, &info) != 0;
}

// An engine host window opened at the main window's origin and size, with a fresh tests' engine.
struct OpenedHost {
  support::ProjectFolder folder;
  // Default initialisers run in declaration order, so the folder exists and the engine is reset
  // before the window is built from the project and opened.
  TestEngine& engine = freshEngine();
  EngineHostWindow window{folder.project()};
  const bool opened = window.openWindow(L"Kestrow QZX", kOrigin, kSize);
  const HWND handle = window.windowHandle();
};

// A top-level window of another class, to hold the focus or the activation elsewhere.
struct OtherWindow {
  // EDIT is a system class, so the engine's show hook never counts this window.
  HWND handle = CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300, 200, 100,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ~OtherWindow() { DestroyWindow(handle); }
};

}  // namespace

TEST_CASE(Window, OpensAtTheOriginAndSizeScaledForTheMonitorNearestTheOrigin) {
  struct Case {
    UINT dpi;
    Box expected;
  };
  // Each box is the 96-DPI value times dpi/96, truncated: at 168, 10*168/96 = 17.5 gives 17 and
  // 1280*168/96 = 2240.
  const Case cases[] = {
      {96, {10, 10, 1280, 720}},
      {120, {12, 12, 1600, 900}},
      {144, {15, 15, 1920, 1080}},
      {168, {17, 17, 2240, 1260}},  // 17.5 truncated
      {72, {7, 7, 960, 540}},       // 7.5 truncated
  };
  support::ProjectFolder folder;
  for (const Case& c : cases) {
    check::Trace trace("dpi " + std::to_string(c.dpi));
    TestEngine& engine = freshEngine();
    engine.settings.dpi = c.dpi;
    EngineHostWindow window(folder.project());
    REQUIRE(window.openWindow(L"Kestrow QZX", kOrigin, kSize));
    const HWND handle = window.windowHandle();
    REQUIRE(handle != nullptr);
    CHECK_EQ(windowBox(handle), c.expected);
    // Only the monitor nearest the origin is asked about, and only once.
    CHECK_EQ(engine.record.monitorsAsked,
             std::vector<HMONITOR>{MonitorFromPoint(kOrigin, MONITOR_DEFAULTTONEAREST)});
    const LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE);
    CHECK_EQ(style & WS_OVERLAPPEDWINDOW, static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW));
    // Opened hidden; the window is shown later, after a frame.
    CHECK(!IsWindowVisible(handle));
    wchar_t title[64] = {};
    GetWindowTextW(handle, title, 64);
    CHECK_EQ(std::wstring(title), std::wstring(L"Kestrow QZX"));
    // The engine's view is made for the client area of the scaled window.
    const Box client = clientBox(handle);
    CHECK_EQ(eventsStartingWith("view "),
             std::vector<std::string>{"view " + std::to_string(client.width) + "x" +
                                      std::to_string(client.height)});
  }
}

TEST_CASE(Window, StartsTheEngineHiddenRegistersThePluginsAndShowsWithTheFirstFrame) {
  OpenedHost host;
  REQUIRE(host.opened);
  TestEngine& engine = host.engine;
  EngineHostWindow& window = host.window;
  const HWND handle = window.windowHandle();
  // One open gives exactly one project.
  REQUIRE(engine.record.projects.size() == 1);
  CHECK_EQ(engine.record.projects[0].applicationPath, host.folder.project().applicationPath);
  CHECK_EQ(engine.record.projects[0].assetsPath, host.folder.project().assetsPath);

  // Each plugin gets the registrar the engine made for its name, in the plugins' order.
  std::vector<std::string> expectedPlugins;
  for (const char* name : qzx::test_engine::kStandInPluginNames) {
    expectedPlugins.push_back(std::string("plugin ") + name + " registrar=" + name);
  }
  CHECK_EQ(eventsStartingWith("plugin "), expectedPlugins);

  const HWND view = engine.record.lastView;
  REQUIRE(view != nullptr);
  // The engine's view has become the content: it is reparented into the host, fills the client
  // area and holds the focus.
  CHECK_EQ(window.contentWindow(), view);
  CHECK_EQ(GetParent(view), handle);
  CHECK_EQ(clientBox(view), clientBox(handle));
  CHECK_EQ(GetFocus(), view);

  CHECK(!IsWindowVisible(handle));
  // Nothing has been pumped yet, so the show has not happened.
  CHECK(!support::findEvent(engine.record.events, "window-shown"));
  // Pumping lets the posted draw message run, and the first frame's callback shows the window.
  REQUIRE(support::pumpUntil([&] { return IsWindowVisible(handle) != 0; }));
  CHECK(!IsIconic(handle));
  CHECK(!IsZoomed(handle));
  // Shown by the first frame's callback: hidden while that frame was drawn, visible after it.
  const auto frame = support::findEvent(engine.record.events, "frame visible=0*");
  const auto shown = support::findEvent(engine.record.events, "window-shown");
  const auto after = support::findEvent(engine.record.events, "after-next-frame visible=1");
  REQUIRE(frame && shown && after);
  // The order must be: frame drawn while hidden, then shown, then the callback's note with the
  // window visible.
  CHECK(*frame < *shown);
  CHECK(*shown < *after);
  CHECK_EQ(eventsStartingWith("window-shown").size(), std::size_t(1));
}

TEST_CASE(Window, MovesToTheSuggestedRectangleWhenTheDpiChangesWithoutActivating) {
  OpenedHost host;
  REQUIRE(host.opened);
  EngineHostWindow& window = host.window;
  const HWND handle = window.windowHandle();
  REQUIRE(support::pumpUntil([&] { return IsWindowVisible(handle) != 0; }));

  OtherWindow other;
  // Activation is moved elsewhere so the test can see that the DPI move leaves it there.
  SetActiveWindow(other.handle);
  support::drainQueue();
  const HWND activeBefore = GetActiveWindow();

  // The suggested rectangle at 120 DPI: 1600x900 is 1280x720 times 120/96.
  RECT suggested{100, 50, 100 + 1600, 50 + 900};
  CHECK_EQ(SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested)),
           LRESULT(0));
  CHECK_EQ(windowBox(handle), (Box{100, 50, 1600, 900}));
  CHECK_EQ(GetActiveWindow(), activeBefore);
  // The content follows the new client area.
  CHECK_EQ(clientBox(window.contentWindow()), clientBox(handle));
}

TEST_CASE(Window, ASizeChangeSizesTheContentAndActivationFocusesIt) {
  OpenedHost host;
  REQUIRE(host.opened);
  EngineHostWindow& window = host.window;
  const HWND handle = window.windowHandle();
  const HWND view = window.contentWindow();
  REQUIRE(view != nullptr);

  // SWP_NOACTIVATE keeps the resize from moving activation or focus.
  SetWindowPos(handle, nullptr, 0, 0, 900, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const Box client = clientBox(handle);
  // The client area is narrower than the 900-pixel frame because of the borders.
  CHECK(client.width > 0 && client.width < 900);
  CHECK_EQ(clientBox(view), client);
  POINT viewOrigin{0, 0};
  // Maps the view's top-left into host client coordinates; it must land on the client origin.
  MapWindowPoints(view, handle, &viewOrigin, 1);
  CHECK_EQ(viewOrigin.x, 0L);
  CHECK_EQ(viewOrigin.y, 0L);

  OtherWindow other;
  // Focus is moved away first, so that WM_ACTIVATE can be seen bringing it back to the view.
  SetFocus(other.handle);
  REQUIRE(GetFocus() == other.handle);
  CHECK_EQ(SendMessageW(handle, WM_ACTIVATE, WA_ACTIVE, 0), LRESULT(0));
  CHECK_EQ(GetFocus(), view);
}

TEST_CASE(Window, DestroyShutsTheEngineDownAndPostsQuitOnlyWithQuitWhenClosed) {
  support::ProjectFolder folder;
  for (const bool quitWhenClosed : {false, true}) {
    check::Trace trace(quitWhenClosed ? "quit when closed" : "without quit when closed");
    TestEngine& engine = freshEngine();
    EngineHostWindow window(folder.project());
    REQUIRE(window.openWindow(L"Kestrow QZX", kOrigin, kSize));
    window.setQuitWhenClosed(quitWhenClosed);
    const HWND handle = window.windowHandle();
    // drainQueue yields a code only if a WM_QUIT was queued; just opening queues none.
    CHECK(!support::drainQueue());
    CHECK_EQ(engine.record.liveControllers, 1);

    SendMessageW(handle, WM_CLOSE, 0, 0);  // the user closes the window
    // The sent WM_CLOSE destroys the window before SendMessageW returns, and the host drops its
    // handle and its controller.
    CHECK(!IsWindow(handle));
    CHECK_EQ(window.windowHandle(), static_cast<HWND>(nullptr));
    CHECK_EQ(window.controller(), static_cast<qzx::host::win32::EngineViewController*>(nullptr));
    CHECK_EQ(engine.record.liveControllers, 0);
    const std::optional<WPARAM> quit = support::drainQueue();
    if (quitWhenClosed) {
      // The quit code is 0, and it is present only with quitWhenClosed.
      CHECK_EQ(quit, std::optional<WPARAM>(0));
    } else {
      CHECK_EQ(quit, std::optional<WPARAM>());
    }
  }
}

namespace {

int gClassRegistrations = 0;
int gClassUnregistrations = 0;

bool isHostClass(LPCWSTR name) {
  // A class name can be an atom, which is not a string and is never taken for the host's class.
  return !IS_INTRESOURCE(name) && std::wstring(name) == qzx::host::win32::kWindowClassName;
}

// Pointed at the live replacements so the counting functions can call the real functions.
support::ImportReplacement* gRegisterImport = nullptr;
support::ImportReplacement* gUnregisterImport = nullptr;

ATOM WINAPI countingRegisterClassExW(const WNDCLASSEXW* windowClass) {
  const ATOM atom = gRegisterImport->original<decltype(&RegisterClassExW)>()(windowClass);
  // Only successful registrations of the host class count; the view class and others pass through
  // uncounted.
  if (atom && isHostClass(windowClass->lpszClassName)) ++gClassRegistrations;
  return atom;
}

BOOL WINAPI countingUnregisterClassW(LPCWSTR name, HINSTANCE instance) {
  const BOOL done = gUnregisterImport->original<decltype(&UnregisterClassW)>()(name, instance);
  if (done && isHostClass(name)) ++gClassUnregistrations;
  return done;
}

}  // namespace

TEST_CASE(Window, TheClassIsRegisteredOnceForTwoWindowsAndUnregisteredAfterTheLast) {
  // While these objects live, user32's imports go through the counting functions.
  support::ImportReplacement registerImport("user32.dll", "RegisterClassExW",
                                            reinterpret_cast<void*>(countingRegisterClassExW));
  support::ImportReplacement unregisterImport("user32.dll", "UnregisterClassW",
                                              reinterpret_cast<void*>(countingUnregisterClassW));
  REQUIRE(registerImport.active() && unregisterImport.active());
  gRegisterImport = &registerImport;
  gUnregisterImport = &unregisterImport;
  gClassRegistrations = gClassUnregistrations = 0;
  freshEngine();

  // No host window may still be alive from another test, so the class starts out unregistered.
  REQUIRE_EQ(Win32Window::liveWindowCount(), 0);
  CHECK(!classRegistered());
  auto first = std::make_unique<Win32Window>();
  auto second = std::make_unique<Win32Window>();
  // Construction alone counts as live; the class is registered on the first open.
  CHECK_EQ(Win32Window::liveWindowCount(), 2);
  REQUIRE(first->openWindow(L"first", kOrigin, SIZE{400, 300}));
  REQUIRE(second->openWindow(L"second", POINT{40, 40}, SIZE{400, 300}));
  CHECK_EQ(gClassRegistrations, 1);

  WNDCLASSEXW info{};
  info.cbSize = sizeof(info);
  REQUIRE(GetClassInfoExW(GetModuleHandleW(nullptr), qzx::host::win32::kWindowClassName, &info));
  // The registered class must redraw on resize and have the arrow cursor, the app icon, no
  // background brush and no menu.
  CHECK_EQ(info.style, UINT(CS_HREDRAW | CS_VREDRAW));
  CHECK_EQ(info.hCursor, LoadCursorW(nullptr, IDC_ARROW));
  CHECK(info.hIcon != nullptr);
  CHECK_EQ(info.hIcon, LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(qzx::host::win32::kAppIconResource)));
  CHECK_EQ(info.hbrBackground, static_cast<HBRUSH>(nullptr));
  CHECK_EQ(info.lpszMenuName, static_cast<LPCWSTR>(nullptr));

  // Reopening a window keeps the one registration.
  REQUIRE(first->openWindow(L"first again", kOrigin, SIZE{400, 300}));
  CHECK_EQ(gClassRegistrations, 1);

  // The class stays while any Win32Window lives and is unregistered with the last one.
  first.reset();
  CHECK_EQ(Win32Window::liveWindowCount(), 1);
  CHECK(classRegistered());
  CHECK_EQ(gClassUnregistrations, 0);
  second.reset();
  CHECK_EQ(Win32Window::liveWindowCount(), 0);
  CHECK(!classRegistered());
  CHECK_EQ(gClassUnregistrations, 1);

  // A window after the last one registers the class anew.
  {
    Win32Window again;
    CHECK(again.openWindow(L"again", kOrigin, SIZE{400, 300}));
    CHECK_EQ(gClassRegistrations, 2);
  }
  CHECK(!classRegistered());
}

TEST_CASE(Window, TheEngineIsOfferedEveryMessageFirstAndAHandledOneStopsThere) {
  OpenedHost host;
  REQUIRE(host.opened);
  TestEngine& engine = host.engine;
  EngineHostWindow& window = host.window;
  const HWND handle = window.windowHandle();
  const HWND view = window.contentWindow();

  // Offered before the window acts: the view still has its old size when the engine sees WM_SIZE.
  std::vector<Box> viewAtOffer;
  // Records the view's size at the moment WM_SIZE is offered, before the host acts on it.
  engine.settings.onMessage = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_SIZE) viewAtOffer.push_back(clientBox(view));
    return std::nullopt;
  };
  const Box before = clientBox(view);
  // Cleared so that only the messages sent below are compared.
  engine.record.offeredMessages.clear();
  // A private message and WM_NULL are included to show that unknown messages are offered too, in
  // the order they were sent.
  const UINT sent[] = {WM_APP + 7, WM_FONTCHANGE, WM_DWMCOLORIZATIONCOLORCHANGED, WM_ACTIVATE, WM_NULL};
  for (const UINT message : sent) SendMessageW(handle, message, 0, 0);
  CHECK_EQ(engine.record.offeredMessages, std::vector<UINT>(std::begin(sent), std::end(sent)));

  // A real resize: the engine sees WM_SIZE while the view still has its old size, and afterwards
  // the host resizes the view.
  SetWindowPos(handle, nullptr, 0, 0, 1000, 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  REQUIRE(!viewAtOffer.empty());
  CHECK_EQ(viewAtOffer.front(), before);
  CHECK_EQ(clientBox(view), clientBox(handle));

  // Handled by the engine: the answer is the engine's, and the window does nothing.
  engine.settings.onMessage = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_SIZE || message == WM_DPICHANGED) return 42;
    return std::nullopt;
  };
  const Box sizedView = clientBox(view);
  // WM_SIZE is now taken by the engine, so the view keeps its size.
  SetWindowPos(handle, nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CHECK_EQ(clientBox(view), sizedView);
  const Box placed = windowBox(handle);
  RECT suggested{200, 200, 900, 700};
  // The engine's 42 comes back to the sender, and the window does not move to the suggested
  // rectangle.
  CHECK_EQ(SendMessageW(handle, WM_DPICHANGED, 0, reinterpret_cast<LPARAM>(&suggested)), LRESULT(42));
  CHECK_EQ(windowBox(handle), placed);
}

TEST_CASE(Window, AFontChangeReloadsTheEngineFontsUnlessTheEngineTookIt) {
  OpenedHost host;
  REQUIRE(host.opened);
  TestEngine& engine = host.engine;
  EngineHostWindow& window = host.window;
  // An unhandled WM_FONTCHANGE makes the host reload the engine fonts once.
  SendMessageW(window.windowHandle(), WM_FONTCHANGE, 0, 0);
  CHECK_EQ(engine.record.fontReloads, 1);
  engine.settings.onMessage = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_FONTCHANGE) return 0;
    return std::nullopt;
  };
  // With the engine taking WM_FONTCHANGE, the count stays at 1.
  SendMessageW(window.windowHandle(), WM_FONTCHANGE, 0, 0);
  CHECK_EQ(engine.record.fontReloads, 1);
}

TEST_CASE(Window, AFailedEngineStartFailsTheOpenWithoutShowingAWindow) {
  enum class Failure { noApplication, noEngine, noView };
  const std::pair<Failure, const char*> cases[] = {
      {Failure::noApplication, "no application"},
      {Failure::noEngine, "no engine"},
      {Failure::noView, "no view"},
  };
  for (const auto& [failure, name] : cases) {
    check::Trace trace(name);
    support::ProjectFolder folder;
    qzx::host::win32::EngineProject project = folder.project();
    TestEngine& engine = freshEngine();
    // A path that does not exist makes createEngineViewController return null.
    if (failure == Failure::noApplication) project.applicationPath += L".missing";
    // These make the controller report no engine or return a null view.
    engine.settings.withoutEngine = failure == Failure::noEngine;
    engine.settings.withoutView = failure == Failure::noView;
    EngineHostWindow window(project);
    CHECK(!window.openWindow(L"Kestrow QZX", kOrigin, kSize));
    CHECK_EQ(window.controller(), static_cast<qzx::host::win32::EngineViewController*>(nullptr));
    // Zero means any controller that was made was destroyed by the failed open.
    CHECK_EQ(engine.record.liveControllers, 0);
    // The condition never holds, so this pumps until its limit, giving any posted frame or show
    // the chance to arrive.
    support::pumpUntil([] { return false; }, 200);
    // The window may be gone or still exist, but it must not be visible.
    CHECK(!window.windowHandle() || !IsWindowVisible(window.windowHandle()));
    CHECK(!support::findEvent(engine.record.events, "window-shown"));
    CHECK_EQ(engine.record.framesDrawn, 0);
  }
}

namespace {

struct AttributeCall {
  HWND window;
  DWORD attribute;
  BOOL value;
  bool operator==(const AttributeCall&) const = default;
};
std::vector<AttributeCall> gAttributeCalls;

std::string describeValue(const AttributeCall& call) {
  return "attribute " + std::to_string(call.attribute) + " = " + std::to_string(call.value) + " on " +
         check::describe(call.window);
}

HRESULT WINAPI recordingSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
  // Records the BOOL value, or -1 when the size is not a BOOL's; the real function is never called
  // and S_OK is returned.
  gAttributeCalls.push_back({window, attribute, size == sizeof(BOOL) ? *static_cast<const BOOL*>(value) : -1});
  return S_OK;
}

}  // namespace

TEST_CASE(TitleBar, FollowsTheDesktopsLightThemeValueWhenTheWindowOpens) {
  support::ImportReplacement import("dwmapi.dll", "DwmSetWindowAttribute",
                                    reinterpret_cast<void*>(recordingSetWindowAttribute));
  REQUIRE(import.active());
  support::ThemeValue theme;
  struct Case {
    const char* name;
    std::function<void()> set;
    std::optional<BOOL> dark;
  };
  // 1 or any other non-zero number gives FALSE and 0 gives TRUE; a missing value or one stored as
  // text gives no call at all.
  const Case cases[] = {
      {"light", [&] { theme.setNumber(1); }, FALSE},
      {"dark", [&] { theme.setNumber(0); }, TRUE},
      {"another number", [&] { theme.setNumber(2); }, FALSE},
      {"missing", [&] { theme.remove(); }, std::nullopt},
      {"not a number", [&] { theme.setText(L"0"); }, std::nullopt},
  };
  for (const Case& c : cases) {
    check::Trace trace(c.name);
    c.set();
    gAttributeCalls.clear();
    Win32Window window;
    REQUIRE(window.openWindow(L"theme", kOrigin, SIZE{400, 300}));
    std::vector<AttributeCall> expected;
    // Expects one call with attribute 20 and the dark flag on this window.
    if (c.dark) expected.push_back({window.windowHandle(), 20, *c.dark});
    CHECK_EQ(gAttributeCalls, expected);
  }
}

TEST_CASE(TitleBar, SwitchesOnAColourisationChange) {
  support::ImportReplacement import("dwmapi.dll", "DwmSetWindowAttribute",
                                    reinterpret_cast<void*>(recordingSetWindowAttribute));
  REQUIRE(import.active());
  support::ThemeValue theme;
  theme.setNumber(1);
  gAttributeCalls.clear();
  Win32Window window;
  REQUIRE(window.openWindow(L"theme", kOrigin, SIZE{400, 300}));
  const HWND handle = window.windowHandle();

  theme.setNumber(0);
  CHECK_EQ(SendMessageW(handle, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0), LRESULT(0));
  theme.setNumber(1);
  SendMessageW(handle, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
  theme.remove();
  SendMessageW(handle, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
  // The first FALSE comes from the open with the value 1; after that come the TRUE for 0 and the
  // FALSE for 1, and removing the value adds no call.
  CHECK_EQ(gAttributeCalls, (std::vector<AttributeCall>{
                                {handle, 20, FALSE}, {handle, 20, TRUE}, {handle, 20, FALSE}}));
}

namespace {

support::ImportReplacement* gProcAddressImport = nullptr;
bool gOfferNonClientScaling = true;
std::vector<HWND> gNonClientScaled;
HMODULE gNonClientModule = nullptr;

BOOL WINAPI recordingEnableNonClientDpiScaling(HWND window) {
  gNonClientScaled.push_back(window);
  return TRUE;
}

FARPROC WINAPI answeringGetProcAddress(HMODULE module, LPCSTR name) {
  // Only the EnableNonClientDpiScaling lookup is intercepted: it notes the module and answers with
  // the recorder or null; every other name, and any ordinal, goes to the real GetProcAddress.
  if (!IS_INTRESOURCE(name) && std::string(name) == "EnableNonClientDpiScaling") {
    gNonClientModule = module;
    return gOfferNonClientScaling
               ? reinterpret_cast<FARPROC>(reinterpret_cast<void*>(recordingEnableNonClientDpiScaling))
               : nullptr;
  }
  return gProcAddressImport->original<decltype(&GetProcAddress)>()(module, name);
}

}  // namespace

TEST_CASE(Window, NonClientDpiScalingIsTurnedOnWhereTheSystemOffersIt) {
  support::ImportReplacement import("kernel32.dll", "GetProcAddress",
                                    reinterpret_cast<void*>(answeringGetProcAddress));
  REQUIRE(import.active());
  gProcAddressImport = &import;
  for (const bool offered : {true, false}) {
    check::Trace trace(offered ? "offered" : "not offered");
    gOfferNonClientScaling = offered;
    gNonClientScaled.clear();
    gNonClientModule = nullptr;
    Win32Window window;
    REQUIRE(window.openWindow(L"scaling", kOrigin, SIZE{400, 300}));
    // The lookup must be made in user32.
    CHECK_EQ(gNonClientModule, GetModuleHandleW(L"user32.dll"));
    // Called once on this window when offered, and never when not.
    CHECK_EQ(gNonClientScaled, offered ? std::vector<HWND>{window.windowHandle()} : std::vector<HWND>{});
    // Either way the window opens at the unscaled origin and size.
    CHECK_EQ(windowBox(window.windowHandle()), (Box{10, 10, 400, 300}));
  }
}
