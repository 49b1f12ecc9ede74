// The steps of the program's start besides the window: arguments, the engine project.
#include "check.h"
#include "support.h"

#include "host/windows/host_process.h"

using qzx::host::win32::entryArgumentsFromCommandLine;
using qzx::host::win32::utf8FromUtf16;

// Each case splits its line with the system's rules and compares the UTF-8 arguments, the program
// path left out. An argument holding any unpaired surrogate, whether a lone high, a lone low
// inside other letters, or a low before a high, still takes its place in the list but arrives as
// an empty string.
TEST_CASE(Arguments, TheSystemSplitsTheLineThePathIsDroppedAndEachBecomesUtf8) {
  struct Case {
    const char* name;
    std::wstring commandLine;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"program only", L"kestrow_qzx.exe", {}},
      {"quoted program path", L"\"C:\\Program Files\\Kestrow\\kestrow_qzx.exe\" one two", {"one", "two"}},
      {"quoted argument", L"k.exe \"two words\" three", {"two words", "three"}},
      {"escaped quotes", L"k.exe \"say \\\"hi\\\"\" a\\\\b", {"say \"hi\"", "a\\\\b"}},
      {"vietnamese", L"k.exe B\u1EBFp \"B\u1EAFt \u0111\u1EA7u n\u1EA5u\"",
       {"B\xE1\xBA\xBFp", "B\xE1\xBA\xAFt \xC4\x91\xE1\xBA\xA7u n\xE1\xBA\xA5u"}},
      {"surrogate pair", L"k.exe \U0001F35C", {"\xF0\x9F\x8D\x9C"}},
      {"lone high surrogate", std::wstring(L"k.exe a ") + wchar_t(0xD800) + L" b", {"a", "", "b"}},
      {"lone low surrogate inside", std::wstring(L"k.exe x") + wchar_t(0xDC00) + L"y last", {"", "last"}},
      {"reversed pair", std::wstring(L"k.exe ") + wchar_t(0xDF5C) + wchar_t(0xD83C), {""}},
  };
  for (const Case& c : cases) {
    check::Trace trace(c.name);
    CHECK_EQ(entryArgumentsFromCommandLine(c.commandLine.c_str()), c.expected);
  }
  // A null command line gives no arguments rather than failing, and an empty UTF-16 text converts
  // to an empty UTF-8 text.
  CHECK_EQ(entryArgumentsFromCommandLine(nullptr), std::vector<std::string>{});
  CHECK_EQ(utf8FromUtf16(L""), std::string());
}

// The relative folder is resolved against the folder of this test program, which makes the call,
// so the expected paths are built from programFolder().
TEST_CASE(Project, TheDataFolderIsResolvedAgainstTheExecutablesFolder) {
  const qzx::host::win32::EngineProject project = qzx::host::win32::engineProjectFrom(L"data");
  const std::wstring data = support::programFolder() + L"\\data";
  CHECK_EQ(project.assetsPath, data + L"\\assets");
  CHECK_EQ(project.icuDataPath, data + L"\\icudtl.dat");
  CHECK_EQ(project.applicationPath, data + L"\\app.so");
  CHECK(project.entryArguments.empty());
}
