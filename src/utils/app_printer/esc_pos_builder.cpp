/*
 * Builds ESC/POS byte streams: text lines, rows on a 12-unit grid, rules, feeds, cuts and 24-dot
 * raster images. Every text passes through encode, which maps a few typographic characters to
 * ASCII, blanks controls other than LF and rejects anything beyond Latin-1. segment places one run
 * of text at an absolute dot position with ESC $ and emits only the style commands that differ
 * from current_. It sends FS . before the text. current_ stands for the printer's state, so it
 * must change only together with the bytes that set it.
 */
#include "utils/app_printer/esc_pos_builder.h"

#include <QColor>
#include <QPainter>

#include <initializer_list>
#include <utility>

#include <algorithm>
#include <cmath>

namespace qzx {

namespace {

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char FS = 0x1C;
constexpr char LF = 0x0A;

void put(QByteArray& out, std::initializer_list<char> bytes) { out.append(bytes.begin(), static_cast<qsizetype>(bytes.size())); }

// GS ! stores each size factor minus one in a nibble, so factors are held to 1 through 8.
int clampSize(int v) { return std::clamp(v, 1, 8); }

// Only C0 controls and DEL count; bytes 0x80 to 0x9F pass through as they are.
bool isControl(char16_t c) { return c < 0x20 || c == 0x7F; }

// The curly quote and the bullet lie beyond Latin-1; replacing them here keeps encode from
// throwing on them.
QString replaceForPrinter(QString text) {
  for (QChar& c : text) {
    switch (c.unicode()) {
      case 0x2019:  // right single quote
      case 0x00B4:  // acute accent
        c = QLatin1Char('\'');
        break;
      case 0x00BB:  // right-pointing guillemet
        c = QLatin1Char('"');
        break;
      case 0x00A0:  // no-break space
        c = QLatin1Char(' ');
        break;
      case 0x2022:  // bullet
        c = QLatin1Char('.');
        break;
      default:
        break;
    }
  }
  return text;
}

}  // namespace

QByteArray EscPosBuilder::encode(const QString& text) {
  const QString replaced = replaceForPrinter(text);
  QByteArray out;
  out.reserve(replaced.size());
  for (qsizetype i = 0; i < replaced.size(); ++i) {
    const char16_t u = replaced[i].unicode();
    // The first character above 0xFF rejects the whole text. For a surrogate pair, the error names
    // the full code point rather than the high surrogate.
    if (u > 0xFF) {
      const char32_t code = replaced[i].isHighSurrogate() && i + 1 < replaced.size()
                                ? QChar::surrogateToUcs4(replaced[i], replaced[i + 1])
                                : u;
      throw EscPosError("character outside Latin-1: U+" +
                        QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')).toStdString());
    }
    // LF is kept so a column text can break lines; any other control becomes a blank.
    out.append(isControl(u) && u != LF ? ' ' : static_cast<char>(u));
  }
  return out;
}

QString EscPosBuilder::blankControls(QString text) {
  for (QChar& c : text)
    if (isControl(c.unicode())) c = QLatin1Char(' ');
  return text;
}

int EscPosBuilder::codePageNumber(const QString& name) {
  // Page table of the default profile; page 0 is PC437.
  if (name.compare(QLatin1String("CP437"), Qt::CaseInsensitive) == 0) return 0;
  throw EscPosError("unknown code page " + name.toStdString());
}

int EscPosBuilder::columnStart(int start) {
  if (start <= 0) return 0;
  // Start 6 gives floor(558*6/12)-1 = 278; start 12 gives 557, the last dot.
  return static_cast<int>(std::floor(kPaperDots * start / 12.0)) - 1;
}

// A column ends five dots before the next one starts. Units 0 to 8 end at floor(558*8/12)-1-5 =
// 366.
int EscPosBuilder::columnEnd(int start, int units) { return columnStart(start + units) - 5; }

void EscPosBuilder::applyStyles(const PosStyles& s) {
  // Only changed settings are emitted, which relies on current_ matching the printer.
  if (s.align != current_.align) put(bytes_, {ESC, 'a', static_cast<char>(s.align)});
  if (s.bold != current_.bold) put(bytes_, {ESC, 'E', static_cast<char>(s.bold ? 1 : 0)});
  if (s.underline != current_.underline) put(bytes_, {ESC, '-', static_cast<char>(s.underline ? 1 : 0)});
  // A style naming no font sends nothing and keeps the current font.
  if (s.fontType && s.fontType != current_.fontType) put(bytes_, {ESC, 'M', static_cast<char>(*s.fontType)});
  const int w = clampSize(s.width), h = clampSize(s.height);
  // Width minus one goes in the high nibble and height minus one in the low nibble, so 2x2 is sent
  // as 0x11.
  if (w != current_.width || h != current_.height) put(bytes_, {GS, '!', static_cast<char>((w - 1) * 16 + (h - 1))});
  // The last chosen font survives a style that names none, so hr still picks the right line width.
  const std::optional<PosFont> font = s.fontType ? s.fontType : current_.fontType;
  current_ = s;
  current_.width = w;
  current_.height = h;
  current_.fontType = font;
}

void EscPosBuilder::segment(int position, const QByteArray& textBytes, const PosStyles& styles) {
  // ESC $ takes the dot position as two bytes, low byte first; 278 is sent as 0x16, 0x01.
  const int pos = std::clamp(position, 0, 0xFFFF);
  put(bytes_, {ESC, '$', static_cast<char>(pos & 0xFF), static_cast<char>((pos >> 8) & 0xFF)});
  applyStyles(styles);
  put(bytes_, {FS, '.'});
  if (styles.codeTable) put(bytes_, {ESC, 't', static_cast<char>(codePageNumber(*styles.codeTable))});
  bytes_.append(textBytes);
}

EscPosBuilder& EscPosBuilder::text(const QString& text, const PosStyles& styles) {
  const QByteArray encoded = encode(text);
  segment(0, encoded, styles);
  bytes_.append(LF);
  return *this;
}

EscPosBuilder& EscPosBuilder::row(const QList<PosColumn>& columns, bool wrap) {
  int total = 0;
  for (const auto& c : columns) {
    if (c.width < 1 || c.width > 12) throw EscPosError("row column width out of range");
    total += c.width;
  }
  // Validation comes before any byte is written: widths 8, 2, 2 pass, while 8, 2, 3 throws.
  if (total != 12) throw EscPosError("row column widths must add up to 12");

  // Encode first, so a refused character leaves no half row behind.
  QList<QByteArray> pending;
  for (const auto& c : columns) pending << encode(c.text);

  // Each pass prints one physical line. pending holds the text each column still has to print.
  for (bool first = true;; first = false) {
    bool more = false;
    int start = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
      const auto& col = columns[i];
      const int from = columnStart(start);
      const int to = columnEnd(start, col.width);
      start += col.width;
      QByteArray t = std::exchange(pending[i], QByteArray());
      // Continuation rows carry only the columns that still have text.
      if (!first && t.isEmpty()) continue;
      const double cw = charWidth(clampSize(col.styles.width));
      if (wrap) {
        // A width-8 column at 1x spans dots 0 to 366, so floor(366/11.625) = 31 characters fit. A
        // 40-character text prints 31 and carries 9 to the next line. When fits is 0, nothing is
        // split.
        const qsizetype fits = std::max(0, static_cast<int>(std::floor((to - from) / cw)));
        if (t.size() > fits && fits > 0) {
          pending[i] = t.mid(fits);
          t.truncate(fits);
          more = true;
        }
      }
      const double textWidth = static_cast<double>(t.size()) * cw;
      double pos = from;
      // Right alignment ends the text at the column's last dot, and centring puts its middle at
      // the column's middle. A negative position is clamped to 0.
      if (col.styles.align == PosAlign::right) pos = to - textWidth;
      else if (col.styles.align == PosAlign::center) pos = from + (to - from) / 2.0 - textWidth / 2.0;
      segment(std::max(0, static_cast<int>(std::floor(pos))), t, col.styles);
    }
    bytes_.append(LF);
    if (!more) break;
  }
  return *this;
}

EscPosBuilder& EscPosBuilder::hr() {
  // The rule follows the last chosen font; with none chosen it uses font A's 48 columns.
  const int columns = current_.fontType == PosFont::fontB ? kFontBColumns : kFontAColumns;
  return text(QString(columns, QLatin1Char('-')));
}

EscPosBuilder& EscPosBuilder::feed(int lines) {
  if (lines > 0) bytes_.append(QByteArray(lines, LF));
  return *this;
}

EscPosBuilder& EscPosBuilder::cut() {
  bytes_.append(QByteArray(5, LF));
  put(bytes_, {GS, 'V', '0'});
  return *this;
}

EscPosBuilder& EscPosBuilder::image(const QImage& source) {
  // ESC * carries the width in two bytes, so wider images are refused.
  if (source.isNull() || source.width() > 0xFFFF) throw EscPosError("no image to print");
  // Transparent parts print as paper.
  QImage img(source.size(), QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    p.drawImage(0, 0, source);
  }
  const int w = img.width();
  const int h = img.height();

  // The image forces centring and records it in current_, so the alignment check of the next
  // segment stays in step.
  if (current_.align != PosAlign::center) put(bytes_, {ESC, 'a', static_cast<char>(PosAlign::center)});
  current_.align = PosAlign::center;
  put(bytes_, {FS, '.'});
  // ESC 3 0 sets zero line spacing so bands touch; ESC 2 at the end restores the default spacing.
  put(bytes_, {ESC, '3', 0});

  // A height of 50 gives 3 bands, and the last one holds only rows 48 and 49.
  const int bands = (h + 23) / 24;
  QByteArray band;
  for (int b = 0; b < bands; ++b) {
    band.clear();
    // Mode 33 is 24-dot double density: each column takes three bytes, with the top dot in the
    // high bit of the first byte.
    put(band, {ESC, '*', 33, static_cast<char>(w & 0xFF), static_cast<char>((w >> 8) & 0xFF)});
    band.resize(5 + 3 * w, 0);
    char* data = band.data() + 5;
    for (int y = b * 24; y < std::min(h, b * 24 + 24); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      const int dy = y - b * 24;
      const int byteIndex = dy / 8;
      // Row dy sits in byte dy/8 of its column at mask 0x80>>(dy%8); dy 10 is byte 1, mask 0x20.
      const char bit = static_cast<char>(0x80 >> (dy % 8));
      for (int x = 0; x < w; ++x) {
        const QRgb px = line[x];
        // Rec. 601 luma
        const int luma = (299 * qRed(px) + 587 * qGreen(px) + 114 * qBlue(px)) / 1000;
        if (luma < 128) data[3 * x + byteIndex] |= bit;
      }
    }
    band.append(LF);
    bytes_.append(band);
  }
  put(bytes_, {ESC, '2'});
  return *this;
}

}  // namespace qzx
