// The application's icons, drawn from their vector shapes: fills, strokes with their widths and
// caps, the white inner parts, the colour and its opacity. Every glyph is drawn into
// <build>/screenshots/icons_sheet.png, so that people can look.

#include "features/theme/app_icons.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QPainter>

using namespace qzx;

namespace {

const QColor kBlue(0x1e, 0x88, 0xe5);
constexpr int kSide = 48;  // two pixels per unit of the icons' 24 x 24 grid
constexpr int kGlyphs = int(AppIcon::error) + 1;

// Whether an opaque pixel is the colour, white, or a blend of the two (white shapes' edges).
bool blueOrWhite(QRgb p) {
  const double t = double(qRed(p) - kBlue.red()) / (255 - kBlue.red());
  const auto near = [t](int channel, int from) { return std::abs(channel - (from + t * (255 - from))) <= 3; };
  return t >= -0.01 && t <= 1.01 && near(qGreen(p), kBlue.green()) && near(qBlue(p), kBlue.blue());
}

QImage draw(AppIcon glyph, const QColor& colour = kBlue) {
  return AppIcons::pixmap(glyph, colour, kSide).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(AppIcons, EveryGlyphIsDrawnInItsColourWithWhiteInnerParts) {
  QImage sheet(kSide * kGlyphs, kSide, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  for (int g = 0; g < kGlyphs; ++g) {
    SCOPED_TRACE(g);
    const QImage icon = draw(AppIcon(g));
    ASSERT_EQ(icon.size(), QSize(kSide, kSide));
    painter.drawImage(g * kSide, 0, icon);
    int solid = 0;
    int foreign = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const QRgb p = icon.pixel(x, y);
        if (qAlpha(p) != 255) continue;
        ++solid;
        foreign += !blueOrWhite(p);
      }
    EXPECT_GT(solid, 40) << "the glyph is drawn";
    EXPECT_EQ(foreign, 0) << "fully covered pixels are the icon's colour, white or between";
  }
  painter.end();
  QDir().mkpath(QStringLiteral(QZX_BINARY_DIR "/screenshots"));
  sheet.save(QStringLiteral(QZX_BINARY_DIR "/screenshots/icons_sheet.png"));
}

TEST(AppIcons, FillsStrokesCapsAndOpacityFollowTheShapes) {
  struct Probe {
    const char* what;
    AppIcon glyph;
    QPoint at;        // in pixels of the 48-pixel icon
    QColor expected;  // invalid: nothing drawn there
  };
  const Probe probes[] = {
      {"a filled circle is filled", AppIcon::dot, {24, 24}, kBlue},
      {"nothing outside it", AppIcon::dot, {24, 5}, QColor()},
      {"an outline without fill stays empty inside", AppIcon::checkBoxOff, {24, 24}, QColor()},
      {"its outline is stroked", AppIcon::checkBoxOff, {8, 24}, kBlue},
      {"a white part over the colour", AppIcon::info, {24, 28}, Qt::white},
      {"the colour around it", AppIcon::info, {14, 24}, kBlue},
      {"a round cap reaches past the line's end", AppIcon::close, {10, 10}, kBlue},
  };
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.what);
    const QRgb p = draw(probe.glyph).pixel(probe.at);
    if (!probe.expected.isValid()) {
      EXPECT_EQ(qAlpha(p), 0);
    } else {
      EXPECT_GT(qAlpha(p), 200);
      EXPECT_EQ(QColor(p).rgb(), probe.expected.rgb());
    }
  }

  // The menu's bars are 2.3 units thick: 4.6 pixels here.
  const QImage menu = draw(AppIcon::menu);
  int thick = 0;
  for (int y = 0; y < 20; ++y) thick += qAlpha(menu.pixel(24, y)) > 127;
  EXPECT_GE(thick, 4);
  EXPECT_LE(thick, 5);

  // A colour's opacity applies to the whole glyph.
  QColor halfBlue = kBlue;
  halfBlue.setAlpha(128);
  EXPECT_NEAR(qAlpha(draw(AppIcon::dot, halfBlue).pixel(24, 24)), 128, 2);
}

}  // namespace
