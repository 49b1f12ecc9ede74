#include "models/record/date_time.h"
#include "models/record/json_value.h"

#include <gtest/gtest.h>

using namespace qzx;

TEST(DateTime, ReadsTheServerForms) {
  struct Case {
    const char* text;
    DateTime expected;
  };
  const Case cases[] = {
      {"2024-12-06 08:05:00", DateTime::fromLocal(2024, 12, 6, 8, 5)},
      {"2024-12-06T08:05:00.000", DateTime::fromLocal(2024, 12, 6, 8, 5)},
      {"20241206T080500", DateTime::fromLocal(2024, 12, 6, 8, 5)},
      {"2024-12-06", DateTime::fromLocal(2024, 12, 6)},
      {"2024-12-06T01:05:00.000000Z", DateTime::fromUtc(2024, 12, 6, 1, 5)},
      {"2024-12-06 01:05:00z", DateTime::fromUtc(2024, 12, 6, 1, 5)},
      {"2024-12-06T08:05:00+07:00", DateTime::fromUtc(2024, 12, 6, 1, 5)},
      {"2024-12-06T08:05:00,123456-0130", DateTime::fromUtc(2024, 12, 6, 9, 35, 0, 123, 456)},
      {"2024-12-06T08:05:00.1234567", DateTime::fromLocal(2024, 12, 6, 8, 5, 0, 123, 456)},
  };
  for (const auto& c : cases) EXPECT_EQ(DateTime::parse(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(DateTime, RefusesOtherTexts) {
  for (const char* text : {"06/12/2024", "", "2024-12-06T", "2024-13-01", "yesterday", "2024-12-06 25:00", "2024-12-06t01:05"})
    EXPECT_THROW(DateTime::parse(QString::fromLatin1(text)), rec::FormatError) << text;
}

TEST(DateTime, WritesMillisecondsAndMicrosecondsOnlyWhenSet) {
  EXPECT_EQ(DateTime::fromLocal(2024, 12, 6, 8, 5).toIso8601(), "2024-12-06T08:05:00.000");
  EXPECT_EQ(DateTime::fromUtc(2024, 12, 6, 1, 5).toIso8601(), "2024-12-06T01:05:00.000Z");
  EXPECT_EQ(DateTime::fromUtc(2024, 12, 6, 1, 5, 7, 12, 34).toIso8601(), "2024-12-06T01:05:07.012034Z");
  const auto withMicros = DateTime::fromLocal(2024, 12, 6, 8, 5, 0, 0, 5);
  EXPECT_EQ(DateTime::parse(withMicros.toIso8601()), withMicros);
}

TEST(DateTime, TheDiagnosticFormPutsABlankBetweenDateAndTimeForAnyYear) {
  struct Case {
    DateTime value;
    const char* text;
  };
  const Case cases[] = {
      {DateTime::fromLocal(2024, 12, 6, 8, 5), "2024-12-06 08:05:00.000"},
      {DateTime::fromUtc(2024, 12, 6, 1, 5, 7, 12, 34), "2024-12-06 01:05:07.012034Z"},
      {DateTime::fromUtc(12345, 1, 2, 3, 4, 5), "12345-01-02 03:04:05.000Z"},
      {DateTime::fromUtc(275759, 9, 13), "275759-09-13 00:00:00.000Z"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.toString(), QString::fromLatin1(c.text));
}

TEST(DateTime, EqualityNeedsTheSameZoneFlag) {
  const auto utc = DateTime::fromUtc(2024, 12, 6, 1, 5);
  EXPECT_NE(utc, utc.toLocal());
  EXPECT_EQ(utc.compareTo(utc.toLocal()), 0);
  EXPECT_EQ(utc.toLocal().toUtc(), utc);
}
