#pragma once

// Quantities come from the server as any 64-bit integer. Arithmetic on them stops at the ends of
// the range instead of overflowing: a count that large is nonsense either way, but it must stay
// a number the screens and tickets can show.

#include <QtGlobal>

#include <limits>

namespace qzx::quantity {

inline constexpr qint64 kMost = std::numeric_limits<qint64>::max();
inline constexpr qint64 kLeast = std::numeric_limits<qint64>::min();

inline qint64 add(qint64 a, qint64 b) {
  qint64 out = 0;
  if (__builtin_add_overflow(a, b, &out)) return b > 0 ? kMost : kLeast;
  return out;
}

inline qint64 subtract(qint64 a, qint64 b) {
  qint64 out = 0;
  if (__builtin_sub_overflow(a, b, &out)) return b < 0 ? kMost : kLeast;
  return out;
}

inline qint64 magnitude(qint64 a) { return a == kLeast ? kMost : (a < 0 ? -a : a); }

}  // namespace qzx::quantity
