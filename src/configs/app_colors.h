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

// The material tones the screens use beside the two brand colours.
inline constexpr QRgb red = 0xFFF44336;
inline constexpr QRgb red700 = 0xFFD32F2F;
inline constexpr QRgb orange = 0xFFFF9800;
inline constexpr QRgb green = 0xFF4CAF50;
inline constexpr QRgb green700 = 0xFF388E3C;
inline constexpr QRgb blue = 0xFF2196F3;
inline constexpr QRgb grey = 0xFF9E9E9E;
inline constexpr QRgb grey700 = 0xFF616161;
inline constexpr QRgb dimText = 0xFF757575;
inline constexpr QRgb outline = 0xFFE0E0E0;
inline constexpr QRgb badgeFill = 0xFFEEEEEE;
inline constexpr QRgb bannerFill = 0xFFF1F7F3;

// Shades laid over content (black or white at an opacity).
inline constexpr QRgb dialogBarrier = 0x8A000000;   // under a dialog and the open drawer
inline constexpr QRgb overlayBarrier = 0x28000000;  // under the processing overlay
inline constexpr QRgb hoverShade = 0x14000000;
inline constexpr QRgb pressedShade = 0x28000000;
inline constexpr QRgb lineHoverShade = 0x0A000000;
inline constexpr QRgb dividerLine = 0x1F000000;
inline constexpr QRgb barEdge = 0x28000000;
inline constexpr QRgb cardShadow = 0x5A000000;
inline constexpr QRgb noticeShadow = 0x46000000;
inline constexpr QRgb pictureLoadingShade = 0x3CFFFFFF;

// Colours of the overview page:
inline constexpr QRgb overviewChipFill = 0xFFF5F5F5;  // status chips and cancel-request section headers

// Colours of the kitchen and dish-control pages:
inline constexpr QRgb cookingNoteTint = 0xFFFFCDD2;      // a dish box with a note on one of its lines
inline constexpr QRgb cookingTint = 0x26F57C00;          // the cooking orange at 15 %
inline constexpr QRgb cookingQuantityChip = 0xE604683F;  // the green at 90 %, under a dish's quantity

// Colours of the return page:

// Colours of the settings, help and update screens:
inline constexpr QRgb lightGrey = 0xFFF5F5F5;    // help sample cards
inline constexpr QRgb lightOrange = 0xFFFFF3E0;  // behind the help's "Bắt đầu" sample
inline constexpr QRgb lightGreen = 0xFFE8F5E9;   // behind the help's "Hoàn thành" sample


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
