// kestrow_qzx on desktops other than Windows: opens the main window, starts the engine with the
// application from the data folder next to the program, and runs until the window closes. The
// Windows program is windows/win32_main.cpp.
#include "engine/project.h"
#include "host/entry_arguments.h"
#include "host/host_rules.h"
#include "host/host_window.h"
#include "host/product_identity.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
  using namespace qzx;
  // Taken before QApplication removes the options it understands: the application gets them all.
  const std::vector<std::string> arguments = host::entryArgumentsFromCommandLine(argc, argv);

  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral(QZX_COMPANY_NAME));
  QCoreApplication::setApplicationName(QStringLiteral(QZX_PRODUCT_NAME));
  QCoreApplication::setApplicationVersion(QStringLiteral(QZX_VERSION_TEXT));
  // The main window's own flag ends the loop, not the last window that happens to close.
  QApplication::setQuitOnLastWindowClosed(false);

  engine::Project project(QStringLiteral("data"));
  project.setEntryArguments(arguments);

  host::EngineHostWindow window(project);
  if (!window.openWindow(QString::fromUtf8(host::kMainWindowTitle),
                         QPoint(host::kMainWindowX, host::kMainWindowY),
                         QSize(host::kMainWindowWidth, host::kMainWindowHeight))) {
    std::fprintf(stderr, "kestrow_qzx: %s\n", qPrintable(window.lastError()));
    return 1;
  }
  window.setQuitWhenClosed(true);
  return app.exec();
}
