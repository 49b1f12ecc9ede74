// kestrow_qzx: opens the main window, starts the engine with the application from the data
// folder next to the program, and runs until the window closes.
#include "engine/project.h"
#include "host/entry_arguments.h"
#include "host/host_window.h"
#include "host/windows/platform_seams.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
  using namespace qzx;
  host::platform::attachParentConsole();
  // Taken before QApplication removes the options it understands: the application gets them all.
  const std::vector<std::string> arguments = host::entryArgumentsFromCommandLine(argc, argv);

  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Kestrow.,JSC"));
  QCoreApplication::setApplicationName(QStringLiteral("Kestrow QZX"));
  QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0+1"));
  // The main window's own flag ends the loop, not the last window that happens to close.
  QApplication::setQuitOnLastWindowClosed(false);
  host::platform::ComApartment com;

  engine::Project project(QStringLiteral("data"));
  project.setEntryArguments(arguments);

  host::EngineHostWindow window(project);
  if (!window.openWindow(QStringLiteral("Kestrow QZX"), QPoint(10, 10), QSize(1280, 720))) {
    std::fprintf(stderr, "kestrow_qzx: %s\n", qPrintable(window.lastError()));
    return 1;
  }
  window.setQuitWhenClosed(true);
  return app.exec();
}
