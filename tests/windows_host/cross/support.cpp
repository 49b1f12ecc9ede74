/*
 * Test helpers used by the host tests. ImportReplacement rewrites an entry in the import address
 * table of this test program and puts the old address back when it is destroyed. TemporaryFolder,
 * writeFile and readFile give each test its own files, and ThemeValue saves a registry value and
 * restores it. pumpUntil and drainQueue run this thread's message loop. runProgram copies the
 * program into a temporary folder and passes it settings through inherited environment variables.
 * It starts the program plainly, detached or under this process as debugger, waits up to 30 s, and
 * splits the engine's log into lines for eventsStartingWith and findEvent to search.
 */
#include "support.h"

#include "host/windows/title_bar_theme.h"

#include <cstring>

namespace support {

// Walks the PE headers of this program's own module to its import descriptors. The library name is
// compared without case and the function name with case. Only the first match is replaced; when
// nothing matches, slot_ stays null and active() answers false.
ImportReplacement::ImportReplacement(const char* library, const char* function, void* replacement) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  // A module without an import directory leaves nothing to replace.
  if (!imports.VirtualAddress) return;
  for (auto* descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       descriptor->Name; ++descriptor) {
    if (_stricmp(reinterpret_cast<const char*>(base + descriptor->Name), library) != 0) continue;
    const DWORD namesAt = descriptor->OriginalFirstThunk ? descriptor->OriginalFirstThunk : descriptor->FirstThunk;
    auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + namesAt);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      // Imports by ordinal carry no name to compare, so they are skipped; the slot pointer still
      // advances in step with the name entry.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
      // The old address is kept both for original<>() and for the destructor.
      slot_ = reinterpret_cast<void**>(&slots->u1.Function);
      original_ = *slot_;
      DWORD protection = 0;
      // The import table may lie on a read-only page, so the page is made writable for the single
      // write and then given back its former protection.
      VirtualProtect(slot_, sizeof(void*), PAGE_READWRITE, &protection);
      *slot_ = replacement;
      VirtualProtect(slot_, sizeof(void*), protection, &protection);
      return;
    }
  }
}

// Only a replacement that actually took place is undone.
ImportReplacement::~ImportReplacement() {
  if (!slot_) return;
  DWORD protection = 0;
  VirtualProtect(slot_, sizeof(void*), PAGE_READWRITE, &protection);
  *slot_ = original_;
  VirtualProtect(slot_, sizeof(void*), protection, &protection);
}

namespace {

// Deletes depth first, because a directory can only be removed once it is empty; a failed deletion
// is passed over silently.
void removeTree(const std::wstring& path) {
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L'\\' + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeTree(child);
      } else {
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  RemoveDirectoryW(path.c_str());
}

}  // namespace

// The name joins the process id and a serial number counting across all folders in this process.
// When CreateDirectoryW fails, for instance because a folder from an earlier process with the same
// id is left over, the loop simply tries the next number.
TemporaryFolder::TemporaryFolder() {
  wchar_t temporary[MAX_PATH];
  // GetTempPathW's answer ends in a backslash, so the name is appended directly.
  GetTempPathW(MAX_PATH, temporary);
  static int serial = 0;
  for (;;) {
    path_ = std::wstring(temporary) + L"qzx-host-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++serial);
    if (CreateDirectoryW(path_.c_str(), nullptr)) break;
  }
}

TemporaryFolder::~TemporaryFolder() { removeTree(path_); }

bool writeFile(const std::wstring& path, const std::string& content) {
  // CREATE_ALWAYS replaces any earlier content; the call succeeds only when every byte was
  // written.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                  written == content.size();
  CloseHandle(file);
  return ok;
}

std::optional<std::string> readFile(const std::wstring& path) {
  // Shares writing, so a file another process still holds open can be read. Reading stops at end
  // of file, where ReadFile returns zero bytes, or at an error, keeping what was read so far.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string content;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) content.append(buffer, read);
  CloseHandle(file);
  return content;
}

ThemeValue::ThemeValue() {
  // Opens the key, creating it if needed. When the value exists, a first query without a buffer
  // gives its size and a second fetches its bytes and type for the destructor.
  RegCreateKeyExW(HKEY_CURRENT_USER, qzx::host::win32::kPersonalizeKey, 0, nullptr, 0,
                  KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, nullptr);
  DWORD size = 0;
  if (RegQueryValueExW(key_, qzx::host::win32::kAppsUseLightThemeValue, nullptr, &beforeType_,
                       nullptr, &size) == ERROR_SUCCESS) {
    std::vector<BYTE> data(size);
    RegQueryValueExW(key_, qzx::host::win32::kAppsUseLightThemeValue, nullptr, &beforeType_,
                     data.data(), &size);
    before_ = std::move(data);
  }
}

ThemeValue::~ThemeValue() {
  // Writes back the saved bytes with their saved type; a value that did not exist before is
  // removed.
  if (before_) {
    RegSetValueExW(key_, qzx::host::win32::kAppsUseLightThemeValue, 0, beforeType_, before_->data(),
                   static_cast<DWORD>(before_->size()));
  } else {
    remove();
  }
  RegCloseKey(key_);
}

void ThemeValue::setNumber(DWORD value) {
  RegSetValueExW(key_, qzx::host::win32::kAppsUseLightThemeValue, 0, REG_DWORD,
                 reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

void ThemeValue::setText(const std::wstring& value) {
  // The size counts the terminating null: the text "1" takes 2 wchar_t, that is 4 bytes.
  RegSetValueExW(key_, qzx::host::win32::kAppsUseLightThemeValue, 0, REG_SZ,
                 reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void ThemeValue::remove() { RegDeleteValueW(key_, qzx::host::win32::kAppsUseLightThemeValue); }

// A WM_QUIT is recorded, the last one winning, and is neither dispatched nor a reason to stop.
// done is tested after each drain, so it is tested at least once even with a zero timeout. Between
// rounds the thread waits at most 10 ms for new input.
bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs, std::optional<WPARAM>* quit) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        if (quit) *quit = message.wParam;
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) return true;
    if (GetTickCount64() >= deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

std::optional<WPARAM> drainQueue() {
  std::optional<WPARAM> quit;
  // A zero timeout and a condition that always holds make exactly one pass through the queue.
  pumpUntil([] { return true; }, 0, &quit);
  return quit;
}

// Only app.so is written; the assets and ICU data paths name files that do not exist.
ProjectFolder::ProjectFolder() { writeFile(folder_.file(L"app.so"), "compiled application"); }

qzx::host::win32::EngineProject ProjectFolder::project() const {
  qzx::host::win32::EngineProject project;
  project.assetsPath = folder_.file(L"assets");
  project.icuDataPath = folder_.file(L"icudtl.dat");
  project.applicationPath = folder_.file(L"app.so");
  return project;
}

// Cuts the module path at its last separator: C:\t\tests.exe gives C:\t.
std::wstring programFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L"\\/"));
}

namespace {

// Plays the debugger for a child started under it, until the child ends.
DWORD debugUntilExit(const PROCESS_INFORMATION& process, DWORD timeoutMs, bool* finished) {
  // Debug events are awaited for 100 ms at a time so the deadline is checked between them.
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  DEBUG_EVENT event;
  while (GetTickCount64() < deadline) {
    if (!WaitForDebugEvent(&event, 100)) continue;
    DWORD status = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        // The debugger receives file handles with these events and must close them itself.
        if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
        break;
      case EXCEPTION_DEBUG_EVENT:
        // Breakpoints, such as the one the loader raises at start, are continued as handled; any
        // other exception goes back to the child as not handled, so its own handlers run.
        if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
          status = DBG_EXCEPTION_NOT_HANDLED;
        }
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        // The exit event is continued too, so the process can finish ending, before its exit code
        // is returned.
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
        *finished = true;
        return event.u.ExitProcess.dwExitCode;
    }
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
  }
  // On timeout the child is ended with 99 and finished stays false, so runOnce reports the
  // failure.
  TerminateProcess(process.hProcess, 99);
  return 99;
}

// Splits at '\n' and keeps any '\r'. A trailing newline yields no empty last line: "a\nb\n" gives
// {"a", "b"}, and "" gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

ProgramRun runOnce(bool withApplication, const std::wstring& arguments, ProgramStart start, UINT dpi,
                   bool* refused) {
  *refused = true;
  ProgramRun run;
  TemporaryFolder folder;
  run.folder = folder.path();
  const std::wstring program = folder.file(L"kestrow_qzx.exe");
  if (!CopyFileW((programFolder() + L"\\kestrow_qzx.exe").c_str(), program.c_str(), FALSE)) {
    run.failure = "copy failed, error " + std::to_string(GetLastError());
    return run;
  }
  if (withApplication) {
    CreateDirectoryW(folder.file(L"data").c_str(), nullptr);
    writeFile(folder.file(L"data\\app.so"), "compiled application");
  }
  const std::wstring log = folder.file(L"engine.log");
  // The child inherits these variables because it is started with the caller's environment. They
  // are cleared right after the start so no later run or code in this process sees them.
  SetEnvironmentVariableW(L"QZX_TEST_ENGINE_LOG", log.c_str());
  SetEnvironmentVariableW(L"QZX_TEST_ENGINE_DPI", std::to_wstring(dpi).c_str());
  SetEnvironmentVariableW(L"QZX_TEST_ENGINE_CLOSE_AFTER_FIRST_FRAME", L"1");

  // The program path is quoted so spaces in the temporary path survive, and it comes first because
  // the program drops the first argument.
  std::wstring commandLine = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  const DWORD flags = start == ProgramStart::underDebugger ? DEBUG_ONLY_THIS_PROCESS
                      : start == ProgramStart::fromConsole ? DETACHED_PROCESS
                                                           : 0;
  // The child's working directory is the temporary folder, and it inherits no handles.
  const bool started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                                      flags, nullptr, folder.path().c_str(), &startup, &process);
  // The error is taken before the SetEnvironmentVariableW calls below can overwrite it.
  const DWORD startError = started ? 0 : GetLastError();
  SetEnvironmentVariableW(L"QZX_TEST_ENGINE_LOG", nullptr);
  SetEnvironmentVariableW(L"QZX_TEST_ENGINE_DPI", nullptr);
  SetEnvironmentVariableW(L"QZX_TEST_ENGINE_CLOSE_AFTER_FIRST_FRAME", nullptr);
  if (!started) {
    run.failure = "start failed, error " + std::to_string(startError);
    return run;
  }
  *refused = false;

  constexpr DWORD kTimeoutMs = 30000;
  // A debugged child stops at each debug event until it is continued, so the events must be served
  // before waiting on the process.
  if (start == ProgramStart::underDebugger) {
    run.exitCode = debugUntilExit(process, kTimeoutMs, &run.finished);
    WaitForSingleObject(process.hProcess, kTimeoutMs);
  } else if (WaitForSingleObject(process.hProcess, kTimeoutMs) == WAIT_OBJECT_0) {
    run.finished = true;
    GetExitCodeProcess(process.hProcess, &run.exitCode);
  } else {
    TerminateProcess(process.hProcess, 99);
    WaitForSingleObject(process.hProcess, kTimeoutMs);
  }
  if (!run.finished) run.failure = "did not end within " + std::to_string(kTimeoutMs / 1000) + " s";
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // The log is read only after the child has ended; a missing log leaves run.log empty.
  if (const std::optional<std::string> text = readFile(log)) run.log = linesOf(*text);
  return run;
}

}  // namespace

// Runs up to three attempts, retrying only refused starts. When the third is refused too, the
// failure holds all three messages, each of the first two followed by "; ".
ProgramRun runProgram(bool withApplication, const std::wstring& arguments, ProgramStart start, UINT dpi) {
  // Wine under a heavy load has refused a start now and then, before the program ran a single
  // line; that is the system's failure, so such a start is tried again, twice at most.
  std::string refusals;
  for (int attempt = 1;; ++attempt) {
    bool refused = false;
    ProgramRun run = runOnce(withApplication, arguments, start, dpi, &refused);
    if (!refused || attempt == 3) {
      if (refused) run.failure = refusals + run.failure;
      return run;
    }
    refusals += run.failure + "; ";
  }
}

std::vector<std::string> eventsStartingWith(const std::vector<std::string>& events, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& event : events) {
    // rfind with position 0 tests for a prefix; an empty prefix matches every event.
    if (event.rfind(prefix, 0) == 0) found.push_back(event);
  }
  return found;
}

std::optional<std::size_t> findEvent(const std::vector<std::string>& events, const std::string& event) {
  // A trailing '*' turns the search into a prefix match: "frame*" matches "frame visible=0
  // window=10,10 1280x720", and a lone "*" matches the first event.
  const bool prefix = !event.empty() && event.back() == '*';
  const std::string wanted = prefix ? event.substr(0, event.size() - 1) : event;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (prefix ? events[i].rfind(wanted, 0) == 0 : events[i] == wanted) return i;
  }
  return std::nullopt;
}

}  // namespace support
