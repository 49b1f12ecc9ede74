#include "models/record/date_time.h"

#include "models/record/json_value.h"

#include <QRegularExpression>

namespace qzx {

namespace {

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

qint64 wallToMicros(int year, int month, int day, int hour, int minute, int second, qint64 micros, bool utc) {
  QDate date(year, month, day);
  if (hour == 24 && minute == 0 && second == 0 && micros == 0) {  // 24:00 is the next midnight
    date = date.addDays(1);
    hour = 0;
  }
  const QTime time(hour, minute, second);
  if (!date.isValid() || !time.isValid()) throw rec::FormatError("FormatException: Invalid date format");
  // Whole seconds through QDateTime (which knows the local zone), the fraction added as microseconds.
  const QDateTime dt(date, time, utc ? Qt::UTC : Qt::LocalTime);
  return dt.toMSecsSinceEpoch() * 1000 + micros;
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

DateTime DateTime::parse(const QString& text) {
  // Date with or without hyphens, optional T or blank and a time, optional fraction after . or ,
  // optional Z or numeric offset.
  static const QRegularExpression re(QStringLiteral(
      R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
  const auto m = re.match(text);
  if (!m.hasMatch()) throw rec::FormatError(("FormatException: Invalid date format\n" + text).toStdString());

  const int year = m.captured(1).toInt();
  const int month = m.captured(2).toInt();
  const int day = m.captured(3).toInt();
  const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
  const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
  const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
  qint64 micros = 0;
  if (!m.captured(7).isEmpty()) {
    QString frac = m.captured(7).left(6);
    while (frac.size() < 6) frac += QLatin1Char('0');
    micros = frac.toLongLong();
  }
  const bool hasZone = !m.captured(8).isEmpty();
  if (!hasZone) return DateTime(wallToMicros(year, month, day, hour, minute, second, micros, false), false);

  qint64 us = wallToMicros(year, month, day, hour, minute, second, micros, true);
  if (!m.captured(9).isEmpty()) {
    const int offHours = m.captured(10).toInt();
    const int offMinutes = m.captured(11).isEmpty() ? 0 : m.captured(11).toInt();
    const qint64 offset = (offHours * 60LL + offMinutes) * 60LL * 1000000LL;
    us += (m.captured(9) == QLatin1String("-")) ? offset : -offset;
  }
  return DateTime(us, true);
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
