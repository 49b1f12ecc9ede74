// The Qt engine behind the Windows host's engine operations (the real program on Windows). The
// host's own message loop drives Qt: Qt's event dispatcher on Windows works through messages to a
// window of its own (posted events, timers, sockets), which DispatchMessage delivers like any
// other, so no Qt event loop runs outside the application's own modal loops. Deferred deletes
// still happen: an object deleted later from inside an event is deleted once that event is done.
#include "host/windows/engine_api.h"

#include "engine/project.h"
#include "engine/view_controller.h"
#include "host/product_identity.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <qpa/qplatformfontdatabase.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace qzx::host::win32 {

namespace {

// The process's one QApplication, made when the first engine starts and kept until the process
// ends, after the window object.
void ensureApplication() {
  static int argc = 1;
  static char programName[] = QZX_INTERNAL_NAME;
  static char* argv[] = {programName, nullptr};
  static std::unique_ptr<QApplication> application;
  if (application) return;
  application = std::make_unique<QApplication>(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral(QZX_COMPANY_NAME));
  QCoreApplication::setApplicationName(QStringLiteral(QZX_PRODUCT_NAME));
  QCoreApplication::setApplicationVersion(QStringLiteral(QZX_VERSION_TEXT));
  // The host's window ends the program, not the last Qt window.
  QApplication::setQuitOnLastWindowClosed(false);
}

class QtViewController final : public EngineViewController {
 public:
  QtViewController(std::unique_ptr<engine::ViewController> controller, QSize size)
      : controller_(std::move(controller)) {
    // The view sits in a frameless frame widget, whose native window is the child window the host
    // takes: so the view has a window above it, as the plugins expect.
    frame_ = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    frame_->resize(size);
    auto* layout = new QVBoxLayout(frame_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(controller_->view());
    const HWND handle = reinterpret_cast<HWND>(frame_->winId());
    // A child window, parked under a message-only parent (never on screen) until the host
    // re-parents it into its own window.
    const LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE);
    SetWindowLongPtrW(handle, GWL_STYLE, (style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME)) | WS_CHILD);
    SetParent(handle, HWND_MESSAGE);
    frame_->show();
    frameWindow_ = handle;
  }

  ~QtViewController() override {
    // The engine first (plugins, then the application's widgets with the view), then the frame.
    controller_.reset();
    frame_.reset();
  }

  bool hasEngine() const override { return controller_->engine() != nullptr; }
  HWND viewWindow() const override { return controller_->view() ? frameWindow_ : nullptr; }

  engine::PluginRegistrar* registrarForPlugin(const char* pluginName) override {
    return controller_->engine()->registrarForPlugin(QString::fromLatin1(pluginName));
  }

  void setNextFrameCallback(std::function<void()> callback) override {
    controller_->setNextFrameCallback(std::move(callback));
  }

  void forceRedraw() override { controller_->forceRedraw(); }

  std::optional<LRESULT> handleTopLevelWindowMessage(HWND, UINT message, WPARAM, LPARAM) override {
    // Qt takes the frame for a top-level window: it keeps the frame's place on the screen, from
    // which it places pop-ups and dialogs, and scales it as a top-level window on a DPI change.
    switch (message) {
      case WM_MOVE:
        // The frame moved on the screen with the host's window; Qt reads its place again.
        SendMessageW(frameWindow_, WM_MOVE, 0, 0);
        break;
      case WM_DPICHANGED:
        // The host has sized its window for the new DPI; once Qt has scaled the frame (on the
        // message the system sends the children next), the frame fills the client area again.
        QMetaObject::invokeMethod(frame_.get(), [this] { fillHostClientArea(); }, Qt::QueuedConnection);
        break;
    }
    // The plugins here are Qt plugins and take no window messages.
    return std::nullopt;
  }

  void reloadSystemFonts() override {
    // Qt's Windows platform does not follow font installations itself; its font database is
    // filled again at next use, with the application's own fonts, and every window redrawn.
    QPlatformFontDatabase::repopulateFontDatabase();
    for (QWidget* window : QApplication::topLevelWidgets()) window->update();
  }

 private:
  void fillHostClientArea() {
    RECT area{};
    if (!GetClientRect(GetParent(frameWindow_), &area)) return;
    SetWindowPos(frameWindow_, nullptr, 0, 0, area.right - area.left, area.bottom - area.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }

  std::unique_ptr<engine::ViewController> controller_;
  std::unique_ptr<QWidget> frame_;
  HWND frameWindow_ = nullptr;
};

}  // namespace

std::unique_ptr<EngineViewController> createEngineViewController(int width, int height,
                                                                 const EngineProject& project) {
  ensureApplication();
  // The host gives physical pixels; Qt's widgets measure in device-independent ones. The host
  // sizes the view's window to its client area right away, so the first guess (the primary
  // screen's scale) holds only until then.
  const qreal scale = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
  const QSize size(static_cast<int>(std::lround(width / scale)), static_cast<int>(std::lround(height / scale)));
  // The Qt engine takes its data folder and finds the application and its assets in it; Qt
  // brings its own ICU, so the ICU data path is not used.
  engine::Project qtProject(QFileInfo(QString::fromStdWString(project.applicationPath)).absolutePath());
  qtProject.setEntryArguments(project.entryArguments);
  QString error;
  std::unique_ptr<engine::ViewController> controller =
      engine::ViewController::create(size.width(), size.height(), qtProject, &error);
  if (!controller || !controller->view()) {
    std::fprintf(stderr, "kestrow_qzx: %s\n", qPrintable(error));
    return nullptr;
  }
  return std::make_unique<QtViewController>(std::move(controller), size);
}

UINT engineDpiForMonitor(HMONITOR monitor) {
  // GetDpiForMonitor (Windows 8.1 and later), loaded by name; the system DPI before that.
  using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  UINT dpi = 0;
  if (const HMODULE shcore = LoadLibraryW(L"Shcore.dll")) {
    const auto getDpi = reinterpret_cast<GetDpiForMonitorFunction>(
        reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
    UINT dpiY = 0;
    constexpr int kEffectiveDpi = 0;
    if (!getDpi || FAILED(getDpi(monitor, kEffectiveDpi, &dpi, &dpiY))) dpi = 0;
    FreeLibrary(shcore);
  }
  if (dpi == 0) {
    const HDC screen = GetDC(nullptr);
    dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
  }
  return dpi ? dpi : 96;
}

void engineResyncOutputStreams() {
  // Qt writes its messages to the C standard error stream, which the host has just reopened on
  // the console, and looks for a console only at its first message, after this: nothing to move.
}

}  // namespace qzx::host::win32
