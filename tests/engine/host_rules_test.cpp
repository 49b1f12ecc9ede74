/*
 * Tests the host's pure helpers: turning native command-line bytes into UTF-8 arguments, scaling a
 * window's origin and size by monitor DPI and back, and picking a title-bar theme from a desktop
 * setting. Each test compares exact results from table cases or direct calls, so the truncation
 * and rejection rules checked here are part of the helpers' contract.
 */
#include "host/entry_arguments.h"
#include "host/host_rules.h"
#include "host/window_geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qzx;

namespace {

using qzx::host::entryArgumentsFromCommandLine;
using qzx::host::utf8Argument;

TEST(EntryArguments, EachArgumentBecomesUtf8OrEmpty) {
  struct Case {
    const char* name;
    std::string native;
    std::string expected;
  };
  // An argument with any invalid byte becomes empty as a whole rather than trimmed: "ab", a bad
  // byte, then "cd" gives "" and not "abcd". The stray-byte literal is split in two because a hex
  // escape keeps consuming hex digits, so \xFF written straight before cd would become one escape.
  const Case cases[] = {
      {"ascii", "--flag=1", "--flag=1"},
      {"empty", "", ""},
      {"vietnamese", "Bếp > Bắt đầu nấu", "Bếp > Bắt đầu nấu"},
      {"four-byte sequence", "\xF0\x9F\x8D\x9C", "\xF0\x9F\x8D\x9C"},
      {"stray byte", "ab\xFF" "cd", ""},
      {"cut sequence", "B\xE1\xBA", ""},
      {"overlong slash", "\xC0\xAF", ""},
      {"encoded surrogate", "\xED\xA0\x80", ""},
      {"lone continuation", "\x80", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8Argument(QByteArrayView(c.native.data(), qsizetype(c.native.size()))),
              c.expected);
  }
}

TEST(EntryArguments, TheProgramPathIsDroppedAndTheOrderKept) {
  // argv[0] is dropped, and the invalid fourth entry stays in its place as an empty string so
  // later arguments keep their positions.
  const char* argv[] = {"/opt/kestrow/kestrow_qzx", "one", "h\xE1\xBB\x8Dp", "\xFF", "three"};
  EXPECT_EQ(entryArgumentsFromCommandLine(5, argv),
            (std::vector<std::string>{"one", "h\xE1\xBB\x8Dp", "", "three"}));
  EXPECT_TRUE(entryArgumentsFromCommandLine(1, argv).empty());
  EXPECT_TRUE(entryArgumentsFromCommandLine(0, nullptr).empty());
}

TEST(WindowGeometry, OriginAndSizeScaleWithTheMonitorDpiTruncated) {
  struct Case {
    int dpi;
    QRect expected;
  };
  // Each value is multiplied by dpi/96 and truncated: at 168, 10 becomes 17 and 1280 becomes 2240;
  // at 72, 10 becomes 7.
  const Case cases[] = {
      {96, QRect(10, 10, 1280, 720)},
      {120, QRect(12, 12, 1600, 900)},
      {144, QRect(15, 15, 1920, 1080)},
      {168, QRect(17, 17, 2240, 1260)},  // 17.5 truncated
      {72, QRect(7, 7, 960, 540)},       // 7.5 truncated
      {192, QRect(20, 20, 2560, 1440)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    EXPECT_EQ(qzx::host::scaledWindowRect(QPoint(10, 10), QSize(1280, 720), c.dpi), c.expected);
  }
  // Truncation is toward zero for a window left of the primary monitor as well.
  EXPECT_EQ(qzx::host::scaledWindowRect(QPoint(-10, 10), QSize(1, 1), 168), QRect(-17, 17, 1, 1));
}

TEST(WindowGeometry, PhysicalPixelsBackToQtUnits) {
  EXPECT_EQ(qzx::host::deviceIndependentRect(QRect(15, 15, 1920, 1080), 1.5),
            QRect(10, 10, 1280, 720));
  EXPECT_EQ(qzx::host::deviceIndependentRect(QRect(12, 12, 1600, 900), 1.25),
            QRect(10, 10, 1280, 720));
  EXPECT_EQ(qzx::host::deviceIndependentRect(QRect(10, 10, 1280, 720), 1.0),
            QRect(10, 10, 1280, 720));
}

TEST(TitleBarTheme, DarkOnlyWhenTheDesktopSaysSoAndNothingWhenUnreadable) {
  using qzx::host::darkTitleBarFor;
  EXPECT_EQ(darkTitleBarFor(std::nullopt), std::nullopt);
  // Of the values tested, only zero gives a dark bar; an unreadable setting gives no choice at
  // all.
  EXPECT_EQ(darkTitleBarFor(0u), std::optional<bool>(true));
  EXPECT_EQ(darkTitleBarFor(1u), std::optional<bool>(false));
  EXPECT_EQ(darkTitleBarFor(2u), std::optional<bool>(false));
}

}  // namespace
