/*
 * Windows start-up helpers: console attachment, UTF-8 and UTF-16 conversion, command-line
 * splitting, and the paths the engine loads from. engineProjectFrom builds on executableFolder,
 * and entryArgumentsFromCommandLine converts each argument with utf8FromUtf16.
 */
#include "host/windows/host_process.h"

#include "host/host_rules.h"

#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace qzx::host::win32 {

void attachParentConsole() {
  // Stops when the parent's console was attached, or when no debugger is present; only a debugged
  // program without a console goes on.
  if (AttachConsole(ATTACH_PARENT_PROCESS) || !IsDebuggerPresent()) return;
  if (!AllocConsole()) return;
  FILE* unused = nullptr;
  if (freopen_s(&unused, "CONOUT$", "w", stdout)) _dup2(_fileno(stdout), 1);
  if (freopen_s(&unused, "CONOUT$", "w", stderr)) _dup2(_fileno(stdout), 2);
  // Re-syncs the C++ streams with the reopened C streams, then lets the engine repoint its own
  // output.
  std::ios::sync_with_stdio();
  engineResyncOutputStreams();
}

std::string utf8FromUtf16(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  // The first call, with no buffer, only asks for the byte count; the second fills a string of
  // exactly that size.
  const int needed = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length,
                                         nullptr, 0, nullptr, nullptr);
  // With WC_ERR_INVALID_CHARS, invalid input also yields zero, so a lone surrogate gives an empty
  // string.
  if (needed <= 0) return {};
  std::string converted(static_cast<std::size_t>(needed), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, converted.data(),
                          needed, nullptr, nullptr) != needed) {
    return {};
  }
  return converted;
}

std::wstring utf16FromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  // Invalid UTF-8 is rejected under MB_ERR_INVALID_CHARS and gives an empty string.
  if (needed <= 0) return {};
  std::wstring converted(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, converted.data(), needed);
  return converted;
}

std::vector<std::string> entryArgumentsFromCommandLine(const wchar_t* commandLine) {
  int count = 0;
  // A null command line is treated like a failed split.
  wchar_t** arguments = commandLine ? CommandLineToArgvW(commandLine, &count) : nullptr;
  if (!arguments) return {};
  std::vector<std::string> converted =
      entryArgumentsFrom(count, arguments, [](const wchar_t* argument) { return utf8FromUtf16(argument); });
  // The argument block is one allocation that is freed with LocalFree, after conversion has copied
  // every argument.
  LocalFree(arguments);
  return converted;
}

std::wstring executableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A cut-off path comes back with the full buffer length, so only a shorter length is a
    // complete path.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    // Doubles the buffer and retries: 260, then 520, 1040 and so on.
    path.resize(path.size() * 2);
  }
  // Cuts at the last backslash or slash: C:\app\kestrow_qzx.exe gives C:\app.
  const std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

EngineProject engineProjectFrom(const std::wstring& dataFolder) {
  // The engine's own layout of its data folder.
  const std::wstring data = executableFolder() + L'\\' + dataFolder;
  EngineProject project;
  project.assetsPath = data + L"\\assets";
  project.icuDataPath = data + L"\\icudtl.dat";
  project.applicationPath = data + L"\\app.so";
  // entryArguments is left empty for the caller to fill.
  return project;
}

}  // namespace qzx::host::win32
