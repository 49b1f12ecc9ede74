#pragma once

#include "models/record/date_time.h"

#include <QString>

namespace qzx {

class DateTimeUtils {
 public:
  // "HH:mm:ss", hours 00 to 23, for diagnostic texts.
  static QString formatTimeLog(const DateTime& time) {
    return time.toQDateTime().toString(QStringLiteral("HH:mm:ss"));
  }
};

}  // namespace qzx
