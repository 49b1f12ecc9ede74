#pragma once

// Steps of the Windows program's start that are not the window.

#include "host/windows/engine_api.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace qzx::host::win32 {

// A program started from a console writes to that console. One started by a debugger without a
// console gets a new one, with the standard streams on it. Otherwise there is no console.
void attachParentConsole();

// UTF-16 text as UTF-8; empty when it is not valid UTF-16 (a lone surrogate) or cannot be converted.
std::string utf8FromUtf16(std::wstring_view text);
std::wstring utf16FromUtf8(std::string_view text);

// The entry-point arguments of a command line split the way the system splits it: the program's
// own path dropped, each of the others as UTF-8. Empty when the line cannot be split.
std::vector<std::string> entryArgumentsFromCommandLine(const wchar_t* commandLine);

// The folder of the running executable, without a trailing backslash.
std::wstring executableFolder();

// The engine project of a data folder relative to the executable's folder: its assets folder,
// its ICU data file and the compiled application, resolved against that folder.
EngineProject engineProjectFrom(const std::wstring& dataFolder);

}  // namespace qzx::host::win32
