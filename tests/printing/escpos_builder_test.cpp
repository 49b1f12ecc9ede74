/*
 * Checks the bytes EscPosBuilder writes against exact expected sequences, and reads output back
 * through EscPosDecoder wherever the test is about where text lands rather than about the raw
 * bytes. The cases cover style changes, code pages and character encoding, and the blanking of
 * control characters. They also cover column placement and wrapping, separators, feeds and cuts,
 * and raster images. The last test turns the check around: the decoder must throw on any sequence
 * the builder never produces, so that other tests reading tickets back fail instead of silently
 * skipping unexpected bytes.
 */
#include "utils/app_printer/esc_pos_builder.h"

#include "support/escpos_decoder.h"

#include <gtest/gtest.h>

using namespace qzx;

namespace {

// Builds styles for column cases; every field not given here, such as underline, font and code
// table, keeps its default.
PosStyles style(PosAlign align, bool bold = false, int width = 1, int height = 1) {
  PosStyles s;
  s.align = align;
  s.bold = bold;
  s.width = width;
  s.height = height;
  return s;
}

}  // namespace

// The first segment carries all six style changes. The second, unchanged, must carry only the
// per-segment preamble. The third returns each named style to its default.
TEST(EscPosBuilder, SendsOnlyChangedStylesInTheirOrder) {
  PosStyles all;
  all.align = PosAlign::right;
  all.bold = true;
  all.underline = true;
  all.fontType = PosFont::fontB;
  all.width = 3;
  all.height = 2;
  EscPosBuilder b;
  b.text(QStringLiteral("A"), all);
  b.text(QStringLiteral("B"), all);  // nothing changed: no style command at all
  b.text(QStringLiteral("C"));       // back to defaults; the font stays as it was, since none is named
  const QByteArray expected =
      bytes({0x1B, '$', 0, 0, 0x1B, 'a', 2, 0x1B, 'E', 1, 0x1B, '-', 1, 0x1B, 'M', 1, 0x1D, '!', 0x21, 0x1C, '.', 'A', 0x0A}) +
      bytes({0x1B, '$', 0, 0, 0x1C, '.', 'B', 0x0A}) +
      bytes({0x1B, '$', 0, 0, 0x1B, 'a', 0, 0x1B, 'E', 0, 0x1B, '-', 0, 0x1D, '!', 0x00, 0x1C, '.', 'C', 0x0A});
  // Comparing the hex with spaces makes a failure show which byte differs instead of two opaque
  // arrays.
  EXPECT_EQ(b.bytes().toHex(' '), expected.toHex(' '));
}

// Unlike the other styles, a named code table is sent again with every segment that names it, not
// only when it changes. A segment that names none sends no selection.
TEST(EscPosBuilder, SendsTheCodePageWithEverySegmentThatNamesIt) {
  PosStyles cp;
  cp.codeTable = QStringLiteral("CP437");
  EscPosBuilder b;
  b.text(QStringLiteral("x"), cp);
  b.text(QStringLiteral("y"), cp);
  b.text(QStringLiteral("z"));
  const QByteArray expected = bytes({0x1B, '$', 0, 0, 0x1C, '.', 0x1B, 't', 0, 'x', 0x0A}) +
                              bytes({0x1B, '$', 0, 0, 0x1C, '.', 0x1B, 't', 0, 'y', 0x0A}) +
                              bytes({0x1B, '$', 0, 0, 0x1C, '.', 'z', 0x0A});
  EXPECT_EQ(b.bytes().toHex(' '), expected.toHex(' '));
}

// Typographic quotes, the acute accent, guillemets, the no-break space and bullets fall back to
// ASCII, and Latin-1 letters keep their single byte. CJK, a Vietnamese letter outside Latin-1, an
// emoji, and even a left single quote (though the right one is mapped) must throw.
TEST(EscPosBuilder, ReplacesPrinterUnsafeCharactersAndRefusesWhatLatin1CannotCarry) {
  struct Case {
    QString text;
    QByteArray expected;
  };
  const Case ok[] = {
      {QStringLiteral("It\u2019s"), QByteArray("It's")},
      {QStringLiteral("5\u00B4"), QByteArray("5'")},
      {QStringLiteral("\u00BBhot"), QByteArray("\"hot")},
      {QStringLiteral("a\u00A0b"), QByteArray("a b")},
      {QStringLiteral("\u2022 tea"), QByteArray(". tea")},
      {QStringLiteral("caf\u00E9 \u00F1"), QByteArray("caf\xE9 \xF1")},
  };
  for (const auto& c : ok) EXPECT_EQ(EscPosBuilder::encode(c.text), c.expected) << c.text.toStdString();

  for (const QString& refused : {QStringLiteral("Mì \u4E2D"), QStringLiteral("Bò \u1EA1"), QStringLiteral("x\U0001F600"),
                                 QStringLiteral("\u2018quoted")})
    EXPECT_THROW(EscPosBuilder::encode(refused), EscPosError) << refused.toStdString();

  // The second column is refused, and the check that follows requires that the accepted first
  // column was not written either, so a row is checked before any of it reaches the buffer.
  EscPosBuilder b;
  EXPECT_THROW(b.row({{QStringLiteral("ok"), 6, {}}, {QStringLiteral("\u4E2D"), 6, {}}}), EscPosError);
  EXPECT_TRUE(b.bytes().isEmpty()) << "a refused row leaves nothing behind";
}

// Each control character becomes exactly one blank, so text length is kept: ESC, NUL and 0x19 in
// the first case give three blanks. encode keeps LF, while blankControls also blanks it, for texts
// from outside that must not break a line.
TEST(EscPosBuilder, SendsControlCharactersButLineBreaksAsBlanks) {
  struct Case {
    QString text;
    QByteArray encoded;  // what encode sends
    QString blanked;     // what blankControls makes of a text from outside
  };
  const Case cases[] = {
      {QStringLiteral("Pho\u001Bp\u0000\u0019\u00FA"), QByteArray("Pho p  \xFA"), QStringLiteral("Pho p  \u00FA")},
      {QStringLiteral("T1\u001DV0\u001B@"), QByteArray("T1 V0 @"), QStringLiteral("T1 V0 @")},
      {QStringLiteral("\r\t\u001C.\u007F"), QByteArray("   . "), QStringLiteral("   . ")},
      {QStringLiteral("x\u001F y~"), QByteArray("x  y~"), QStringLiteral("x  y~")},
      {QStringLiteral("cho\nbon"), QByteArray("cho\nbon"), QStringLiteral("cho bon")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscPosBuilder::encode(c.text).toHex(' ').toStdString(), c.encoded.toHex(' ').toStdString());
    EXPECT_EQ(EscPosBuilder::blankControls(c.text), c.blanked);
  }
}

// Positions follow the arithmetic in the case comments, at 11.625 dots per character at width 1
// and twice that at width 2. Right alignment ends at 552, so "DVT" starts at 552 - 34.875, printed
// as 517. A centred text too long for its column would start before the column and is clamped to
// 0.
TEST(EscPosBuilder, PlacesColumnTextsOnTheTwelveUnitGrid) {
  struct Case {
    int before;  // units of an empty column in front
    int units;
    PosAlign align;
    int width;
    QString text;
    int position;
  };
  const Case cases[] = {
      {0, 8, PosAlign::left, 1, QStringLiteral("TEN MON"), 0},
      {8, 2, PosAlign::left, 1, QStringLiteral("1"), 371},
      {10, 2, PosAlign::left, 1, QStringLiteral("Dia"), 464},
      {6, 6, PosAlign::left, 1, QStringLiteral("x"), 278},
      {8, 2, PosAlign::center, 1, QStringLiteral("SL"), 403},    // 371 + 88/2 - 2*11.625/2
      {8, 2, PosAlign::center, 1, QStringLiteral("2"), 409},
      {10, 2, PosAlign::right, 1, QStringLiteral("DVT"), 517},   // 552 - 3*11.625
      {10, 2, PosAlign::right, 2, QStringLiteral("AB"), 505},    // 552 - 2*23.25
      {0, 12, PosAlign::right, 1, QStringLiteral("end"), 517},
      {0, 12, PosAlign::center, 2, QStringLiteral("Hi"), 252},   // 0 + 552/2 - 23.25
      {0, 2, PosAlign::center, 1, QStringLiteral("far too long for it"), 0},  // negative start becomes 0
  };
  for (const auto& c : cases) {
    QList<PosColumn> columns;
    // Empty columns before and after pad the row to 12 units, which row requires; the last case of
    // the wrapping test throws when the units fall short.
    if (c.before > 0) columns << PosColumn{QString(), c.before, {}};
    columns << PosColumn{c.text, c.units, style(c.align, false, c.width)};
    if (c.before + c.units < 12) columns << PosColumn{QString(), 12 - c.before - c.units, {}};
    EscPosBuilder b;
    // With wrapping off, a text is placed whole on one line even when it overflows its column.
    b.row(columns, false);
    const auto tickets = EscPosDecoder::decode(b.bytes());
    ASSERT_EQ(tickets.size(), 1);
    const auto& segments = tickets[0].lines.at(0).segments;
    // The segment is found by its text rather than by index, so the check does not depend on
    // whether empty columns produce segments.
    const auto it = std::find_if(segments.begin(), segments.end(), [&](const auto& s) { return s.text == c.text; });
    ASSERT_NE(it, segments.end()) << c.text.toStdString();
    EXPECT_EQ(it->position, c.position) << c.text.toStdString() << " in " << c.units << " units after " << c.before;
  }
}

// At width 1, 8 units hold 31 characters. The remaining 8 characters go to a second row starting
// at position 0, and the short columns are not repeated there.
TEST(EscPosBuilder, WrapsLongColumnTextsIntoFollowingRowsOnlyWhenAsked) {
  const QString name = QStringLiteral("Lau thai hai san dac biet cho bon nguoi");  // 39 characters
  const QList<PosColumn> columns = {{name, 8, {}}, {QStringLiteral("1"), 2, {}}, {QStringLiteral("Noi"), 2, {}}};

  EscPosBuilder wrapped;
  wrapped.row(columns);
  const auto w = EscPosDecoder::decode(wrapped.bytes()).at(0).lines;
  ASSERT_EQ(w.size(), 2);
  EXPECT_EQ(w[0].cells(), (QStringList{name.left(31), QStringLiteral("1"), QStringLiteral("Noi")}));
  ASSERT_EQ(w[1].segments.size(), 1) << "only the column with a rest continues";
  EXPECT_EQ(w[1].segments[0].text, name.mid(31));
  EXPECT_EQ(w[1].segments[0].position, 0);

  EscPosBuilder whole;
  whole.row(columns, false);
  const auto u = EscPosDecoder::decode(whole.bytes()).at(0).lines;
  ASSERT_EQ(u.size(), 1);
  EXPECT_EQ(u[0].cells(), (QStringList{name, QStringLiteral("1"), QStringLiteral("Noi")}));

  // A wide column holds fewer characters: 8 units at width 2 hold 15.
  EscPosBuilder wide;
  // The 8+4 units add up to 12; only the first row's text is checked, which at width 2 is cut at
  // 15 characters.
  wide.row({{name, 8, style(PosAlign::left, false, 2)}, {QString(), 4, {}}});
  EXPECT_EQ(EscPosDecoder::decode(wide.bytes()).at(0).lines.at(0).segments.at(0).text, name.left(15));

  EscPosBuilder bad;
  // 8 + 2 units leave the row two short of 12.
  EXPECT_THROW(bad.row({{name, 8, {}}, {QString(), 2, {}}}), EscPosError) << "widths must add up to 12";
}

// hr fills a font A line with 48 dashes. feed(2) adds two line feeds. cut writes five line feeds
// of its own before its command bytes.
TEST(EscPosBuilder, SeparatorFeedAndCut) {
  EscPosBuilder b;
  b.hr().feed(2).cut();
  const QByteArray expected = bytes({0x1B, '$', 0, 0, 0x1C, '.'}) + QByteArray(48, '-') + bytes({0x0A}) +
                              bytes({0x0A, 0x0A}) + QByteArray(5, 0x0A) + bytes({0x1D, 0x56, 0x30});
  EXPECT_EQ(b.bytes().toHex(' '), expected.toHex(' '));

  PosStyles b64;
  b64.fontType = PosFont::fontB;
  EscPosBuilder small;
  // hr follows the font still in effect from the previous text, so after font B it draws 64
  // dashes.
  small.text(QStringLiteral("x"), b64).hr();
  EXPECT_TRUE(small.bytes().endsWith(QByteArray(64, '-') + '\n')) << "a font B line holds 64 characters";
}

// A pixel prints when its luma is below 128 and it is opaque. Row 24 starts the second band, so
// (0,24) is that band's top bit.
TEST(EscPosBuilder, RasterBandsPrintDarkDotsTopBitFirst) {
  // 3 x 25: two bands. Dark pixels at (0,0), (1,9), (2,23) and (0,24); (1,0) has luma 127 and
  // prints, (2,0) has luma 128 and does not; a transparent pixel prints as paper.
  QImage img(3, 25, QImage::Format_ARGB32);
  img.fill(Qt::white);
  img.setPixel(0, 0, qRgb(0, 0, 0));
  img.setPixel(1, 9, qRgb(10, 10, 10));
  img.setPixel(2, 23, qRgb(0, 0, 0));
  img.setPixel(0, 24, qRgb(0, 0, 0));
  img.setPixel(1, 0, qRgb(127, 127, 127));
  img.setPixel(2, 0, qRgb(128, 128, 128));
  img.setPixel(2, 1, qRgba(0, 0, 0, 0));
  EscPosBuilder b;
  b.image(img);
  const QByteArray expected = bytes({0x1B, 'a', 1, 0x1C, '.', 0x1B, '3', 0}) +
                              bytes({0x1B, '*', 33, 3, 0, 0x80, 0, 0, 0x80, 0x40, 0, 0, 0, 0x01, 0x0A}) +
                              bytes({0x1B, '*', 33, 3, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A}) + bytes({0x1B, '2'});
  EXPECT_EQ(b.bytes().toHex(' '), expected.toHex(' '));

  // The decoder rebuilds whole 24-dot bands, so the 25-row image comes back 48 rows tall.
  const auto decoded = EscPosDecoder::decode(b.bytes()).at(0).images();
  ASSERT_EQ(decoded.size(), 1);
  EXPECT_EQ(decoded[0].width(), 3);
  EXPECT_EQ(decoded[0].height(), 48);
}

TEST(EscPosDecoder, FailsLoudlyOnBytesItDoesNotKnow) {
  // Each is something the builder never sends: a reset, a barcode, a bell, a cut-short command,
  // another raster mode, FS other than "."; the cash drawer, the other cuts (feed and cut, GS V with
  // 0 or "1"), a code page outside the profile, double underline, a line spacing other than 0, and
  // CR or DEL in a text.
  for (const QByteArray& unknown :
       {bytes({0x1B, '@'}), bytes({0x1D, 'k', 0}), bytes({'a', 0x07}), bytes({0x1B, 'a'}),
        bytes({0x1B, '*', 0, 1, 0, 0}), bytes({0x1C, 'x'}), bytes({0x1B, 'p', 0, 25, 250}), bytes({0x1D, 'V', 'A', 0}),
        bytes({0x1D, 'V', 0}), bytes({0x1D, 'V', '1'}), bytes({0x1B, 't', 1}), bytes({0x1B, 't', 16}),
        bytes({0x1B, '-', 2}), bytes({0x1B, '3', 24}), bytes({'a', 0x0D}), bytes({'a', 0x7F})})
    EXPECT_THROW(EscPosDecoder::decode(unknown), EscPosDecodeError) << unknown.toHex(' ').toStdString();
}
