#include "models/record/date_time.h"

#include "models/record/json_value.h"

#include <QRegularExpression>

#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>

namespace qzx {

namespace {

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The wall time read as UTC: plain arithmetic.
qint64 utcMs(const QDate& date, const QTime& time) {
  constexpr qint64 kUnixEpochJulianDay = 2440588;
  return (date.toJulianDay() - kUnixEpochJulianDay) * 86'400'000 + time.msecsSinceStartOfDay();
}

qint64 localMsThroughTheSystem(const QDate& date, const QTime& time) {
  return QDateTime(date, time, Qt::LocalTime).toMSecsSinceEpoch();
}

// The C library looks at the zone file again for every local time it converts (a file lookup
// each, the largest cost of reading an answer's dates). The offset of an hour is kept, for a few
// seconds and for the same TZ setting so that a change of zone is still followed, when the
// offset is the same an hour before the hour and an hour after it: no change of offset comes
// near it, so every wall time in it exists once and has that offset.
qint64 localMs(const QDate& date, const QTime& time) {
  struct KeptHour {
    qint64 julianDay = 0;
    int hour = -1;
    qint64 offsetMs = 0;
    std::chrono::steady_clock::time_point at;
    QByteArray zone;
  };
  static constexpr auto kKeptFor = std::chrono::seconds(5);
  thread_local std::array<KeptHour, 8> kept{};
  thread_local std::size_t next = 0;

  const auto now = std::chrono::steady_clock::now();
  const char* zone = std::getenv("TZ");
  const QByteArrayView zoneNow = zone ? QByteArrayView(zone) : QByteArrayView();
  for (const KeptHour& k : kept)
    if (k.hour == time.hour() && k.julianDay == date.toJulianDay() && now - k.at < kKeptFor && k.zone == zoneNow &&
        k.zone.isNull() == (zone == nullptr))
      return utcMs(date, time) - k.offsetMs;

  const qint64 ms = localMsThroughTheSystem(date, time);
  const qint64 offset = utcMs(date, time) - ms;
  const QDateTime hourStart(date, QTime(time.hour(), 0), Qt::UTC);  // wall-clock arithmetic only
  const auto offsetAt = [](const QDateTime& wall) {
    return utcMs(wall.date(), wall.time()) - localMsThroughTheSystem(wall.date(), wall.time());
  };
  if (offsetAt(hourStart.addSecs(-3600)) == offset && offsetAt(hourStart.addSecs(2 * 3600 - 1)) == offset) {
    kept[next] = KeptHour{date.toJulianDay(), time.hour(), offset, now, zone ? QByteArray(zone) : QByteArray()};
    next = (next + 1) % kept.size();
  }
  return ms;
}

qint64 wallToMicros(int year, int month, int day, int hour, int minute, int second, qint64 micros, bool utc) {
  QDate date(year, month, day);
  if (hour == 24 && minute == 0 && second == 0 && micros == 0) {  // 24:00 is the next midnight
    date = date.addDays(1);
    hour = 0;
  }
  const QTime time(hour, minute, second);
  if (!date.isValid() || !time.isValid()) throw rec::FormatError("FormatException: Invalid date format");
  // Whole seconds through the local zone, the fraction added as microseconds.
  qint64 us = 0;
  if (__builtin_mul_overflow(utc ? utcMs(date, time) : localMs(date, time), qint64{1000}, &us) ||
      __builtin_add_overflow(us, micros, &us))
    throw rec::FormatError("FormatException: Invalid date format");
  return us;
}

// A date's instant within the range every time of the program lies in.
qint64 withinRange(qint64 us) {
  if (us < -DateTime::kMostMicroseconds || us > DateTime::kMostMicroseconds)
    throw rec::FormatError("FormatException: Invalid date format");
  return us;
}

}  // namespace

DateTime DateTime::fromLocal(int year, int month, int day, int hour, int minute, int second, int millisecond,
                             int microsecond) {
  return DateTime(wallToMicros(year, month, day, hour, minute, second, millisecond * 1000LL + microsecond, false),
                  false);
}

DateTime DateTime::fromUtc(int year, int month, int day, int hour, int minute, int second, int millisecond,
                           int microsecond) {
  return DateTime(wallToMicros(year, month, day, hour, minute, second, millisecond * 1000LL + microsecond, true),
                  true);
}

DateTime DateTime::fromQDateTime(const QDateTime& dt) {
  return DateTime(dt.toMSecsSinceEpoch() * 1000, dt.timeSpec() == Qt::UTC);
}

DateTime DateTime::now() { return DateTime(QDateTime::currentMSecsSinceEpoch() * 1000, false); }

namespace {

// The parts of an ISO-8601 text, as the pattern below captures them.
struct Iso8601Parts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  qint64 micros = 0;
  bool hasZone = false;  // Z or an offset: a UTC instant
  int offsetSign = 0;    // +1 or -1 with an offset, 0 without
  int offsetHours = 0, offsetMinutes = 0;
};

// Six digits of fraction at most, padded with zeros.
qint64 fractionMicros(QStringView digits) {
  qint64 micros = 0;
  for (qsizetype i = 0; i < 6; ++i) micros = micros * 10 + (i < digits.size() ? digits[i].unicode() - '0' : 0);
  return micros;
}

int digitsAt(QStringView text, qsizetype at, qsizetype count) {
  int value = 0;
  for (qsizetype i = at; i < at + count; ++i) {
    const char16_t c = text[i].unicode();
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The form servers send, "2024-12-06 08:05:00" or "2024-12-06T08:05:00.123456Z", read without
// the pattern; none for anything else, which the pattern then decides.
std::optional<Iso8601Parts> commonForm(QStringView text) {
  if (text.size() < 19 || text[4] != u'-' || text[7] != u'-' || (text[10] != u' ' && text[10] != u'T') ||
      text[13] != u':' || text[16] != u':')
    return std::nullopt;
  Iso8601Parts p;
  const int fields[6] = {digitsAt(text, 0, 4),  digitsAt(text, 5, 2),  digitsAt(text, 8, 2),
                         digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2)};
  for (const int f : fields)
    if (f < 0) return std::nullopt;
  p.year = fields[0], p.month = fields[1], p.day = fields[2], p.hour = fields[3], p.minute = fields[4],
  p.second = fields[5];
  qsizetype at = 19;
  if (at < text.size() && (text[at] == u'.' || text[at] == u',')) {
    const qsizetype from = ++at;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') ++at;
    if (at == from) return std::nullopt;
    p.micros = fractionMicros(text.sliced(from, at - from));
  }
  if (at < text.size() && (text[at] == u'Z' || text[at] == u'z')) {
    p.hasZone = true;
    ++at;
  }
  if (at != text.size()) return std::nullopt;
  return p;
}

Iso8601Parts patternForm(const QString& text) {
  // Date with or without hyphens, optional T or blank and a time, optional fraction after . or ,
  // optional Z or numeric offset.
  static const QRegularExpression re(QStringLiteral(
      R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
  const auto m = re.match(text);
  if (!m.hasMatch()) throw rec::FormatError(("FormatException: Invalid date format\n" + text).toStdString());

  Iso8601Parts p;
  p.year = m.captured(1).toInt();
  p.month = m.captured(2).toInt();
  p.day = m.captured(3).toInt();
  p.hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
  p.minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
  p.second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
  if (!m.captured(7).isEmpty()) p.micros = fractionMicros(m.capturedView(7));
  p.hasZone = !m.captured(8).isEmpty();
  if (!m.captured(9).isEmpty()) {
    p.offsetSign = m.captured(9) == QLatin1String("-") ? -1 : 1;
    p.offsetHours = m.captured(10).toInt();
    p.offsetMinutes = m.captured(11).isEmpty() ? 0 : m.captured(11).toInt();
  }
  return p;
}

}  // namespace

DateTime DateTime::parse(const QString& text) {
  const std::optional<Iso8601Parts> common = commonForm(text);
  const Iso8601Parts p = common ? *common : patternForm(text);
  if (!p.hasZone)
    return DateTime(withinRange(wallToMicros(p.year, p.month, p.day, p.hour, p.minute, p.second, p.micros, false)),
                    false);

  qint64 us = wallToMicros(p.year, p.month, p.day, p.hour, p.minute, p.second, p.micros, true);
  const qint64 offset = (p.offsetHours * 60LL + p.offsetMinutes) * 60LL * 1000000LL;
  // 14:00+07:00 is 07:00 UTC
  if (__builtin_sub_overflow(us, p.offsetSign * offset, &us)) throw rec::FormatError("FormatException: Invalid date format");
  return DateTime(withinRange(us), true);
}

QDateTime DateTime::toQDateTime() const {
  const qint64 ms = floorDiv(us_, 1000);
  return QDateTime::fromMSecsSinceEpoch(ms, utc_ ? Qt::UTC : Qt::LocalTime);
}

int DateTime::microsecondOfMillisecond() const { return static_cast<int>(us_ - floorDiv(us_, 1000) * 1000); }

QString DateTime::toIso8601() const {
  const QDateTime dt = toQDateTime();
  QString text = dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  if (const int micro = microsecondOfMillisecond(); micro != 0)
    text += QStringLiteral("%1").arg(micro, 3, 10, QLatin1Char('0'));
  if (utc_) text += QLatin1Char('Z');
  return text;
}

QString DateTime::toString() const {
  QString text = toIso8601();
  text[text.indexOf(QLatin1Char('T'))] = QLatin1Char(' ');  // years may be longer than four digits
  return text;
}

std::size_t qHash(const DateTime& dt, std::size_t seed) {
  return rec::hashCombine(rec::hashCombine(seed, std::hash<qint64>{}(dt.microsecondsSinceEpoch())), dt.isUtc());
}

}  // namespace qzx
