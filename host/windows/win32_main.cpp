// kestrow_qzx on Windows: opens the DPI-aware main window, starts the engine with the
// application from the data folder next to the program, and runs the message loop until the
// window closes.
#include "host/host_rules.h"
#include "host/windows/engine_host_window.h"
#include "host/windows/host_process.h"

#include <objbase.h>
#include <windows.h>

#include <cstdlib>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  using namespace qzx::host;
  using namespace qzx::host::win32;

  attachParentConsole();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  EngineProject project = engineProjectFrom(L"data");
  project.entryArguments = entryArgumentsFromCommandLine(GetCommandLineW());

  EngineHostWindow window(project);
  if (!window.openWindow(utf16FromUtf8(kMainWindowTitle), POINT{kMainWindowX, kMainWindowY},
                         SIZE{kMainWindowWidth, kMainWindowHeight})) {
    return EXIT_FAILURE;  // COM stays initialised; the process ends here.
  }
  window.setQuitWhenClosed(true);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }

  CoUninitialize();
  return EXIT_SUCCESS;
}
