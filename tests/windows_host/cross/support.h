#pragma once

// Helpers of the Windows host tests: import replacement, temporary folders, the theme value in
// the registry, message pumping and child programs.

#include "host/windows/engine_api.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace support {

// Points this program's import of `function` from `library` at `replacement` for as long as the
// object lives, so a test sees (and can answer) the calls the host makes to the system.
class ImportReplacement {
 public:
  ImportReplacement(const char* library, const char* function, void* replacement);
  ~ImportReplacement();
  ImportReplacement(const ImportReplacement&) = delete;
  ImportReplacement& operator=(const ImportReplacement&) = delete;

  bool active() const { return slot_ != nullptr; }
  template <typename Function>
  Function original() const {
    return reinterpret_cast<Function>(original_);
  }

 private:
  void** slot_ = nullptr;
  void* original_ = nullptr;
};

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::wstring& path() const { return path_; }
  std::wstring file(const std::wstring& name) const { return path_ + L'\\' + name; }

 private:
  std::wstring path_;
};

bool writeFile(const std::wstring& path, const std::string& content);
std::optional<std::string> readFile(const std::wstring& path);

// The current user's "AppsUseLightTheme" for the length of a test: set to a number, to a text,
// or removed; the value from before comes back at the end.
class ThemeValue {
 public:
  ThemeValue();
  ~ThemeValue();
  ThemeValue(const ThemeValue&) = delete;
  ThemeValue& operator=(const ThemeValue&) = delete;
  void setNumber(DWORD value);
  void setText(const std::wstring& value);
  void remove();

 private:
  HKEY key_ = nullptr;
  std::optional<std::vector<BYTE>> before_;
  DWORD beforeType_ = 0;
};

// Dispatches the messages waiting in this thread's queue until `done` holds or the time is up.
// A quit message found on the way is kept in `quit`.
bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000,
               std::optional<WPARAM>* quit = nullptr);
// Dispatches what is waiting; answers the exit code of a quit message found among it.
std::optional<WPARAM> drainQueue();

// A project whose application file exists, so the tests' engine starts.
class ProjectFolder {
 public:
  ProjectFolder();
  qzx::host::win32::EngineProject project() const;

 private:
  TemporaryFolder folder_;
};

// The folder of this test program, where the cross-built kestrow_qzx.exe lies too.
std::wstring programFolder();

struct ProgramRun {
  std::wstring folder;  // where the program lay (removed again)
  bool finished = false;
  DWORD exitCode = 0;
  std::vector<std::string> log;  // the tests' engine's events
  std::string failure;           // why it did not start or finish, with the system's error code
};

// plain: from a program without a console. fromConsole: from this program while it has one; the
// child does not inherit it, as a desktop program on Windows never does, so it must attach itself.
// underDebugger: with this program as its debugger.
enum class ProgramStart { plain, fromConsole, underDebugger };

// Copies kestrow_qzx.exe into a fresh folder (with data\app.so when `withApplication`), runs it
// with `arguments` after the program path, and reads what its engine did.
ProgramRun runProgram(bool withApplication, const std::wstring& arguments,
                      ProgramStart start = ProgramStart::plain, UINT dpi = 96);

// The events that start with `prefix`, in order.
std::vector<std::string> eventsStartingWith(const std::vector<std::string>& events, const std::string& prefix);

// Position of the first event equal to `event` (or starting with it when it ends in '*').
std::optional<std::size_t> findEvent(const std::vector<std::string>& events, const std::string& event);

}  // namespace support
