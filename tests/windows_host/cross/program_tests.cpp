// kestrow_qzx.exe, cross-built with the tests' engine, run as a child process: its entry, exit
// codes, console, COM, and the resources the build put into it.
#include "check.h"
#include "support.h"
#include "test_engine.h"

#include <algorithm>
#include <set>

using qzx::test_engine::hexOf;
using support::eventsStartingWith;
using support::findEvent;
using support::ProgramStart;
using support::runProgram;

namespace {

// The build puts the program beside the test program; runProgram copies it from here into a fresh
// folder for each run.
std::wstring programPath() { return support::programFolder() + L"\\kestrow_qzx.exe"; }

}  // namespace

// The arguments hold a lone surrogate and an empty quoted argument, so both empty cases are seen
// to keep their places.
TEST_CASE(Program, RunsTheEngineUntilTheWindowClosesAndEndsWithZero) {
  const std::wstring arguments =
      std::wstring(L"one \"two words\" ") + wchar_t(0xD800) + L" B\u1EBFp \"\"";
  const support::ProgramRun run = runProgram(true, arguments);
  REQUIRE_EQ(run.failure, std::string());
  CHECK_EQ(run.exitCode, DWORD(0));
  REQUIRE(!run.log.empty());

  // The arguments in order, without the program's path; the lone surrogate arrives empty.
  CHECK_EQ(eventsStartingWith(run.log, "argument "),
           (std::vector<std::string>{"argument " + hexOf("one"), "argument " + hexOf("two words"),
                                     "argument ", "argument " + hexOf("B\xE1\xBA\xBFp"), "argument "}));
  // run.folder is the temporary folder the copy ran from, so the project must resolve beside the
  // copy and not beside the test program; the folder is gone by now, but its name is kept.
  const std::string data = check::narrow(run.folder) + "\\data";
  CHECK_EQ(eventsStartingWith(run.log, "project "),
           std::vector<std::string>{"project assets=" + data + "\\assets icu=" + data +
                                    "\\icudtl.dat app=" + data + "\\app.so"});
  CHECK(findEvent(run.log, "apartment single-threaded"));

  std::vector<std::string> plugins;
  for (const char* name : qzx::test_engine::kStandInPluginNames) {
    plugins.push_back(std::string("plugin ") + name + " registrar=" + name);
  }
  CHECK_EQ(eventsStartingWith(run.log, "plugin "), plugins);

  // Hidden until the first frame, shown by it, and closed after it: the engine shut down last.
  const auto frame = findEvent(run.log, "frame visible=0*");
  const auto shown = findEvent(run.log, "window-shown");
  const auto destroyed = findEvent(run.log, "controller-destroyed");
  REQUIRE(frame && shown && destroyed);
  CHECK(*frame < *shown);
  CHECK(*shown < *destroyed);
  // Nothing may be logged after the controller is gone.
  CHECK_EQ(run.log.back(), std::string("controller-destroyed"));
}

// The 96 dpi box scales by dpi/96: at 120 that is 1.25, giving 1600x900, and at 144 it is 1.5,
// giving 1920x1080. The origin 10 becomes 12.5 at 120, which is expected as 12, and 15 at 144.
TEST_CASE(Program, OpensTheMainWindowScaledForTheMonitor) {
  const std::pair<UINT, std::string> cases[] = {
      {96, "window=10,10 1280x720"},
      {120, "window=12,12 1600x900"},
      {144, "window=15,15 1920x1080"},
  };
  for (const auto& [dpi, expected] : cases) {
    check::Trace trace("dpi " + std::to_string(dpi));
    // The dpi reaches the tests' engine through an environment variable set by runOnce.
    const support::ProgramRun run = runProgram(true, L"", ProgramStart::plain, dpi);
    REQUIRE_EQ(run.failure, std::string());
    CHECK_EQ(run.exitCode, DWORD(0));
    // Exactly one frame event is expected, reported while the window is still hidden.
    CHECK_EQ(eventsStartingWith(run.log, "frame "), std::vector<std::string>{"frame visible=0 " + expected});
    CHECK(findEvent(run.log, "title Kestrow QZX"));
  }
}

TEST_CASE(Program, EndsWithOneWithoutShowingAWindowWhenTheEngineCannotStart) {
  // Without data\app.so the tests' engine cannot start, so the program must end with 1 before any
  // window or frame.
  const support::ProgramRun run = runProgram(false, L"one");
  REQUIRE_EQ(run.failure, std::string());
  CHECK_EQ(run.exitCode, DWORD(1));
  CHECK(findEvent(run.log, "start-failed no application"));
  CHECK(!findEvent(run.log, "window-shown"));
  CHECK(!findEvent(run.log, "frame*"));
}

// The opening REQUIRE checks that CONOUT$ cannot be opened; if this program had a console, the "no
// console" case below could not be tested.
TEST_CASE(Console, TheProgramUsesItsParentsConsoleAndMakesOneOnlyForADebugger) {
  // This test program runs without a console of its own, as a desktop shortcut would start one.
  REQUIRE(CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr) ==
          INVALID_HANDLE_VALUE);
  {
    check::Trace trace("no console, no debugger");
    const support::ProgramRun run = runProgram(true, L"");
    REQUIRE_EQ(run.failure, std::string());
    CHECK(findEvent(run.log, "console 0"));
    CHECK(!findEvent(run.log, "resync-output-streams*"));
  }
  {
    check::Trace trace("under a debugger");
    // With this program as its debugger, the child makes a console and resyncs its output streams
    // exactly once.
    const support::ProgramRun run = runProgram(true, L"", ProgramStart::underDebugger);
    REQUIRE_EQ(run.failure, std::string());
    CHECK_EQ(run.exitCode, DWORD(0));
    CHECK_EQ(eventsStartingWith(run.log, "resync-output-streams"),
             std::vector<std::string>{"resync-output-streams console=1"});
    CHECK(findEvent(run.log, "console 1"));
  }
  {
    check::Trace trace("started from a console");
    // The child is started detached, so it does not inherit this console; "console 1" shows that
    // it attached itself to its parent's.
    REQUIRE(AllocConsole());
    const support::ProgramRun run = runProgram(true, L"", ProgramStart::fromConsole);
    // The console is freed before the REQUIRE below, which could throw and would otherwise leave
    // this program with a console.
    FreeConsole();
    REQUIRE_EQ(run.failure, std::string());
    CHECK(findEvent(run.log, "console 1"));
    CHECK(!findEvent(run.log, "resync-output-streams*"));
  }
}

namespace {

// Reads only the first entry of the translation table; an absent table, one shorter than one
// entry, or a missing string gives nullopt.
std::optional<std::wstring> versionString(const std::vector<BYTE>& block, const std::wstring& name) {
  struct Translation {
    WORD language;
    WORD codePage;
  };
  Translation* translations = nullptr;
  UINT size = 0;
  if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                      &size) || size < sizeof(Translation)) {
    return std::nullopt;
  }
  wchar_t path[128];
  // Language and code page are written as four hex digits each, side by side, to form the name of
  // the string table.
  swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations->language, translations->codePage,
           name.c_str());
  wchar_t* value = nullptr;
  if (!VerQueryValueW(block.data(), path, reinterpret_cast<void**>(&value), &size)) return std::nullopt;
  return std::wstring(value);
}

}  // namespace

TEST_CASE(Resources, TheVersionBlockNamesTheProductAndItsVersion) {
  DWORD ignored = 0;
  // A size of 0 means the program has no version block or could not be read.
  const DWORD size = GetFileVersionInfoSizeW(programPath().c_str(), &ignored);
  REQUIRE(size > 0);
  std::vector<BYTE> block(size);
  REQUIRE(GetFileVersionInfoW(programPath().c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  // The root path "\\" yields the fixed part of the block.
  REQUIRE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize));
  // Each MS field holds the first two parts of the version in its high and low words and each LS
  // field the last two, so these values read 1.0.0.1.
  CHECK_EQ(fixed->dwFileVersionMS, DWORD(0x00010000));
  CHECK_EQ(fixed->dwFileVersionLS, DWORD(0x00000001));
  CHECK_EQ(fixed->dwProductVersionMS, DWORD(0x00010000));
  CHECK_EQ(fixed->dwProductVersionLS, DWORD(0x00000001));
  CHECK_EQ(fixed->dwFileType, DWORD(VFT_APP));

  const std::pair<const wchar_t*, const wchar_t*> strings[] = {
      {L"CompanyName", L"Kestrow.,JSC"},      {L"ProductName", L"Kestrow QZX"},
      {L"FileDescription", L"kestrow_qzx"},   {L"InternalName", L"kestrow_qzx"},
      {L"OriginalFilename", L"kestrow_qzx.exe"}, {L"FileVersion", L"1.0.0+1"},
      {L"ProductVersion", L"1.0.0+1"},
  };
  for (const auto& [name, expected] : strings) {
    check::Trace trace(check::narrow(name));
    // Both sides are optionals, so a missing string is reported as "none" rather than as a
    // mismatch of texts.
    CHECK_EQ(versionString(block, name), std::optional<std::wstring>(expected));
  }
}

TEST_CASE(Resources, TheManifestAsksNoElevationPerMonitorV2AndTheFourWindowsVersions) {
  // Loaded as a data file and an image resource, so none of the program's code runs here.
  const HMODULE program =
      LoadLibraryExW(programPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  REQUIRE(program != nullptr);
  const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  REQUIRE(found != nullptr);
  const HGLOBAL loaded = LoadResource(program, found);
  // The manifest is taken as raw bytes and searched as plain text.
  const std::string manifest(static_cast<const char*>(LockResource(loaded)), SizeofResource(program, found));

  CHECK(manifest.find("<requestedExecutionLevel level=\"asInvoker\"") != std::string::npos);
  CHECK(manifest.find(">PerMonitorV2</dpiAwareness>") != std::string::npos);
  std::set<std::string> supported;
  // Collects every supportedOS Id value into a set, so the comparison below ignores their order
  // and any duplicates.
  for (std::size_t at = manifest.find("<supportedOS Id=\""); at != std::string::npos;
       at = manifest.find("<supportedOS Id=\"", at + 1)) {
    const std::size_t start = at + std::string("<supportedOS Id=\"").size();
    supported.insert(manifest.substr(start, manifest.find('"', start) - start));
  }
  CHECK_EQ(supported, (std::set<std::string>{
                          "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",    // Windows 7
                          "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",    // Windows 8
                          "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",    // Windows 8.1
                          "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}));  // Windows 10 and later

  // The icon group of the window class.
  CHECK(FindResourceW(program, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14)) != nullptr);  // RT_GROUP_ICON
  FreeLibrary(program);
}
