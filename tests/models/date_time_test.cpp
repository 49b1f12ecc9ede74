#include "models/record/date_time.h"
#include "models/record/json_value.h"

#include <gtest/gtest.h>

#include <ctime>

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

TEST(DateTime, ReadsTheYearsItsCountHoldsAndRefusesTheRest) {
  // Six-digit years are ISO-8601; the microsecond count holds about 292,000 years either side of
  // 1970, of which a date read may use half (so that any two subtract).
  const auto yearOf = [](const char* text) -> std::string {
    try {
      return std::to_string(DateTime::parse(QString::fromLatin1(text)).toUtc().toQDateTime().date().year());
    } catch (const rec::FormatError& e) {
      return e.what();
    }
  };
  const std::string refused = "FormatException: Invalid date format";
  // The last instant, 2^62 microseconds after 1970, and the one after it.
  EXPECT_EQ(yearOf("+148108-07-06T14:00:27.387904Z"), "148108");
  EXPECT_EQ(yearOf("+148108-07-06T14:00:27.387905Z"), refused);
  EXPECT_EQ(yearOf("+148108-07-06T15:00:27.387904+01:00"), "148108");  // the instant counts, not the wall time
  EXPECT_EQ(yearOf("+148108-07-06T13:00:27.387905-01:00"), refused);
  EXPECT_EQ(yearOf("-144167-01-01T00:00:00Z"), "-144167");  // Qt's years: -1 is the year before 1
  EXPECT_EQ(yearOf("-144170-01-01T00:00:00Z"), refused);
  for (const char* text : {"+999999-01-01T00:00:00Z", "-999999-12-31T23:59:59Z", "+999999-01-01 00:00:00",
                           "+300000-01-01T00:00:00Z", "-300000-01-01T00:00:00+14:00", "+999999-12-31T23:59:59-23:59"})
    EXPECT_EQ(yearOf(text), refused) << text;
  // Whatever is read stays in range: the age of an order from the most distant date is a count.
  const DateTime far = DateTime::parse(QStringLiteral("-144167-01-01T00:00:00Z"));
  EXPECT_GT(DateTime::fromUtc(2024, 12, 6).microsecondsSinceEpoch() - far.microsecondsSinceEpoch(), 0);
}

TEST(DateTime, TheServersUsualFormReadsAsItsCompactSpelling) {
  // "2024-12-06 08:05:00" and its kin are read without the general pattern; each must mean what
  // the same date spelt without hyphens and colons (which only the pattern reads) means, errors
  // included.
  const auto outcome = [](const QString& text) -> std::string {
    try {
      const DateTime t = DateTime::parse(text);
      return std::to_string(t.microsecondsSinceEpoch()) + (t.isUtc() ? " utc" : " local");
    } catch (const rec::FormatError& e) {
      return std::string("error: ") + e.what();
    }
  };
  const char* texts[] = {"2024-12-06 08:05:00",   "2024-12-06T08:05:00",      "0000-01-01 00:00:00",
                         "2024-02-29 23:59:59.9", "2024-12-06T08:05:00,5Z",   "2024-12-06T08:05:00.1234567z",
                         "2024-12-06 24:00:00",   "2024-12-06 24:00:01",      "2023-02-29 08:00:00",
                         "2024-13-45 99:00:00",   "2024-12-06T08:05:60.000Z", "2024-03-31 02:30:00"};
  for (const char* text : texts) {
    const QString usual = QString::fromLatin1(text);
    QString compact = usual;
    compact.remove(QLatin1Char('-')).remove(QLatin1Char(':'));
    EXPECT_EQ(outcome(usual), outcome(compact)) << text;
  }
  // Near misses of the usual form go to the pattern, and fail or read as it says.
  EXPECT_THROW(DateTime::parse(QStringLiteral("2024-12-06 08:05:00.")), rec::FormatError);
  EXPECT_THROW(DateTime::parse(QStringLiteral("2024-12-06 08:05:0x")), rec::FormatError);
  EXPECT_THROW(DateTime::parse(QStringLiteral("2024-12-06 08:05:00Zx")), rec::FormatError);
  EXPECT_EQ(DateTime::parse(QStringLiteral("2024-12-06 08:05:00 Z")), DateTime::fromUtc(2024, 12, 6, 8, 5));
  EXPECT_EQ(DateTime::parse(QStringLiteral("+2024-12-06 08:05:00")), DateTime::fromLocal(2024, 12, 6, 8, 5));
}

TEST(DateTime, LocalTimesAroundChangesOfOffsetReadAsTheSystemHasThem) {
  // A zone with summer time for this test: every seventh minute of the days the clocks change
  // (hours that occur twice or not at all) and of an ordinary day, read as local wall times.
  const bool hadZone = qEnvironmentVariableIsSet("TZ");
  const QByteArray zone = qgetenv("TZ");
  qputenv("TZ", "Europe/Berlin");
  tzset();
  for (const QDate day : {QDate(2024, 3, 31), QDate(2024, 10, 27), QDate(2024, 7, 1)}) {
    for (int minutes = -180; minutes < 27 * 60; minutes += 7) {
      const QDateTime wall = QDateTime(day, QTime(0, 0), Qt::UTC).addSecs(minutes * 60);
      const QDate d = wall.date();
      const QTime t = wall.time();
      const qint64 expected = QDateTime(d, t, Qt::LocalTime).toMSecsSinceEpoch() * 1000;
      const DateTime read =
          DateTime::parse(QStringLiteral("%1 %2").arg(d.toString(Qt::ISODate), t.toString(Qt::ISODate)));
      EXPECT_EQ(read.microsecondsSinceEpoch(), expected) << wall.toString(Qt::ISODate).toStdString();
      EXPECT_FALSE(read.isUtc());
    }
  }
  if (hadZone)
    qputenv("TZ", zone);
  else
    qunsetenv("TZ");
  tzset();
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
