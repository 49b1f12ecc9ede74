/*
 * A small test runner. Registration objects add cases to a shared list, and Trace objects push
 * notes onto a stack that is printed under each failure. fail() counts failures for the running
 * case. main runs every case, or those of the groups named on the command line, prints RUN, OK or
 * FAIL lines with times, and exits with 0 only on a clean run.
 */
#include "check.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

namespace check {

namespace {

struct Case {
  const char* group;
  const char* name;
  CaseFunction run;
};

std::vector<Case>& cases() {
  // The list is a function-local static, so it is built on first use, even when registrations run
  // during other files' static initialisation.
  static std::vector<Case> all;
  return all;
}

std::vector<std::string>& traces() {
  static std::vector<std::string> all;
  return all;
}

// Reset by main before each case; any nonzero count fails that case.
int gFailuresInCase = 0;

}  // namespace

Registration::Registration(const char* group, const char* name, CaseFunction run) {
  cases().push_back({group, name, run});
}

Trace::Trace(std::string note) { traces().push_back(std::move(note)); }
// Pops the newest note, which assumes traces end in the reverse order of their creation.
Trace::~Trace() { traces().pop_back(); }

void fail(const char* file, int line, const std::string& message) {
  ++gFailuresInCase;
  std::string where = file;
  // Only the file name is printed; both kinds of slash are accepted as separators.
  const std::size_t slash = where.find_last_of("\\/");
  if (slash != std::string::npos) where = where.substr(slash + 1);
  std::printf("    %s:%d: %s\n", where.c_str(), line, message.c_str());
  for (const std::string& trace : traces()) std::printf("      with %s\n", trace.c_str());
  std::fflush(stdout);
}

std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  // The first call only measures the output; the second converts into a buffer of that size. A
  // failed measure gives 0 and an empty string.
  const int needed = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string converted(static_cast<std::size_t>(needed > 0 ? needed : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(),
                      needed, nullptr, nullptr);
  return converted;
}

// Width is right minus left and height is bottom minus top; for example, left 10 and right 110
// give a width of 100.
Box boxOf(const RECT& rect) { return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}; }

Box windowBox(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return boxOf(rect);
}

std::string describeValue(const Box& box) {
  return "(" + std::to_string(box.x) + ", " + std::to_string(box.y) + ") " +
         std::to_string(box.width) + " x " + std::to_string(box.height);
}

std::string describeValue(const RECT& rect) { return describeValue(boxOf(rect)); }

}  // namespace check

// Runs every case, or the cases of the groups named on the command line.
int main(int argc, char** argv) {
  std::vector<std::string> groups(argv + 1, argv + argc);
  int passed = 0;
  int failed = 0;
  for (const check::Case& c : check::cases()) {
    // With groups named, a case runs only if its group is one of them.
    if (!groups.empty() && std::find(groups.begin(), groups.end(), c.group) == groups.end()) continue;
    check::gFailuresInCase = 0;
    std::printf("[ RUN  ] %s.%s\n", c.group, c.name);
    std::fflush(stdout);
    const ULONGLONG started = GetTickCount64();
    try {
      c.run();
    } catch (const check::CaseAborted&) {
    } catch (const std::exception& error) {
      check::fail(__FILE__, __LINE__, std::string("unexpected exception: ") + error.what());
    } catch (...) {
      check::fail(__FILE__, __LINE__, "unexpected exception");
    }
    if (check::gFailuresInCase == 0) {
      ++passed;
      std::printf("[  OK  ] %s.%s (%llu ms)\n", c.group, c.name, GetTickCount64() - started);
    } else {
      ++failed;
      std::printf("[ FAIL ] %s.%s (%llu ms)\n", c.group, c.name, GetTickCount64() - started);
    }
    std::fflush(stdout);
  }
  std::printf("windows host: %d passed, %d failed\n", passed, failed);
  // Returns 1 when any case failed, and also when no case ran, as with a group name that matches
  // nothing.
  return failed == 0 && passed > 0 ? 0 : 1;
}
