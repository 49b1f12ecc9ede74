#pragma once

#include <QList>
#include <QRgb>

namespace qzx {

namespace AppColors {
inline constexpr QRgb primary = 0xFF04683F;       // the application's green
inline constexpr QRgb accent = 0xFFFCAF17;        // the application's amber
inline constexpr QRgb textDefault = 0xFF323643;
inline constexpr QRgb inputFill = 0xFFF5F5F5;
inline constexpr QRgb titleOrderTimeNewColor = 0xFF388E3C;      // within the wished serving time
inline constexpr QRgb titleOrderTimeDelayColor = 0xFFD32F2F;    // past it
inline constexpr QRgb titleOrderTimeCookingColor = 0xFFF57C00;  // kitchen page headings and buttons

// The colour choices of the settings screen, in order.
inline const QList<QRgb> colorSettings = {
    0xFF04683F, 0xFFFCAF17, 0xFF2196F3, 0xFF4CAF50, 0xFFF44336, 0xFF9C27B0, 0xFFFFEB3B,
    0xFFFF9800, 0xFF3F51B5, 0xFF009688, 0xFF000000, 0xFF9E9E9E, 0xFFF5F5F5,
};
}  // namespace AppColors

// Font sizes offered for the HTML bill: 8 to 27.
inline QList<int> fontSizeBillHtml() {
  QList<int> sizes;
  for (int s = 8; s <= 27; ++s) sizes << s;
  return sizes;
}

}  // namespace qzx
