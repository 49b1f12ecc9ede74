#pragma once

// The engine of the cross-built tests: a small Win32 stand-in behind the engine operations that
// the Windows host calls. It draws its frames into a child window of its own, records what the
// host asked of it, and can be told to fail or to handle messages. In the test program
// kestrow_qzx.exe it takes its orders from the environment and appends what happened to a log:
//   QZX_TEST_ENGINE_LOG                     file that receives one line per event
//   QZX_TEST_ENGINE_DPI                     the DPI it reports for every monitor (default 96)
//   QZX_TEST_ENGINE_CLOSE_AFTER_FIRST_FRAME 1: closes the main window once the first frame is up

#include "host/windows/engine_api.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qzx::engine {

// The tests' engine registrar: which plugin it belongs to and which registration entries it got.
class PluginRegistrar {
 public:
  explicit PluginRegistrar(std::string pluginName) : pluginName_(std::move(pluginName)) {}
  const std::string& pluginName() const { return pluginName_; }

 private:
  std::string pluginName_;
};

}  // namespace qzx::engine

namespace qzx::test_engine {

using MessageHandler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

struct Settings {
  UINT dpi = 96;
  bool withoutEngine = false;
  bool withoutView = false;
  bool closeAfterFirstFrame = false;
  // Asked about every message the host offers; a result means the engine handled it.
  MessageHandler onMessage;
};

// What the host did with the engine, in order.
struct Record {
  std::vector<std::string> events;
  std::vector<HMONITOR> monitorsAsked;
  std::vector<UINT> offeredMessages;
  std::vector<host::win32::EngineProject> projects;
  int fontReloads = 0;
  int outputResyncs = 0;
  int framesDrawn = 0;
  int liveControllers = 0;
  HWND lastView = nullptr;
};

class TestEngine {
 public:
  static TestEngine& instance();

  Settings settings;
  Record record;

  // Back to the defaults, with an empty record.
  void reset();
  void note(std::string event);

 private:
  TestEngine();
  std::wstring logPath_;
};

// Bytes as lower-case hexadecimal, the form in which the log carries the entry-point arguments.
std::string hexOf(const std::string& bytes);

// The stand-in plugins that the test program registers: their names in registration order.
extern const char* const kStandInPluginNames[3];

}  // namespace qzx::test_engine
