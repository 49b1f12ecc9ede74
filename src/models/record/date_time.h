#pragma once

// An instant with microsecond resolution and a local/UTC flag (QDateTime stops at milliseconds).

#include <QDateTime>
#include <QString>

#include <compare>
#include <cstdint>

namespace qzx {

class DateTime {
 public:
  DateTime() = default;

  // Microseconds since the Unix epoch of the instant, and whether the value is shown in UTC.
  static DateTime fromMicrosecondsSinceEpoch(qint64 us, bool utc = false) { return DateTime(us, utc); }
  static DateTime fromLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int millisecond = 0, int microsecond = 0);
  static DateTime fromUtc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                          int millisecond = 0, int microsecond = 0);
  static DateTime fromQDateTime(const QDateTime& dt);
  static DateTime now();

  // The instants a date read from text may name: about 146,000 years either side of 1970, half
  // of what the microsecond count holds, so that the time between any two of them (an order's
  // age) is a count too. A date outside is as unreadable as a malformed one.
  static constexpr qint64 kMostMicroseconds = qint64{1} << 62;

  // ISO-8601 as the server sends it; throws rec::FormatError on any other text.
  static DateTime parse(const QString& text);
  // 2024-12-06T08:05:00.000 (local) or 2024-12-06T01:05:00.000Z (UTC); microseconds only when not zero.
  QString toIso8601() const;
  // Diagnostic form: 2024-12-06 08:05:00.000 (Z appended for UTC).
  QString toString() const;

  qint64 microsecondsSinceEpoch() const { return us_; }
  bool isUtc() const { return utc_; }
  DateTime toLocal() const { return DateTime(us_, false); }
  DateTime toUtc() const { return DateTime(us_, true); }
  DateTime addMicroseconds(qint64 d) const { return DateTime(us_ + d, utc_); }

  // Wall-clock view (local or UTC per the flag), millisecond precision.
  QDateTime toQDateTime() const;
  int microsecondOfMillisecond() const;

  // Equality compares the instant and the flag; ordering compares instants only.
  friend bool operator==(const DateTime& a, const DateTime& b) { return a.us_ == b.us_ && a.utc_ == b.utc_; }
  int compareTo(const DateTime& o) const { return us_ < o.us_ ? -1 : (us_ > o.us_ ? 1 : 0); }
  bool isBefore(const DateTime& o) const { return us_ < o.us_; }

 private:
  DateTime(qint64 us, bool utc) : us_(us), utc_(utc) {}
  qint64 us_ = 0;
  bool utc_ = false;
};

std::size_t qHash(const DateTime& dt, std::size_t seed = 0);

}  // namespace qzx
