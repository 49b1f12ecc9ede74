#pragma once

// Our ESC/POS command builder for 80 mm receipt printers (558 dots, 48 characters of font A).
// A fresh builder is made for every ticket; it starts from left alignment, bold and underline
// off, size 1x1 and no font chosen, and sends no initialisation command.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace qzx {

enum class PosAlign { left = 0, center = 1, right = 2 };
enum class PosFont { fontA = 0, fontB = 1 };

struct PosStyles {
  PosAlign align = PosAlign::left;
  bool bold = false;
  bool underline = false;
  std::optional<PosFont> fontType;   // none: keep whatever font is current
  int height = 1;                    // 1 to 8
  int width = 1;                     // 1 to 8
  std::optional<QString> codeTable;  // e.g. "CP437": ESC t is sent with every segment that names it
};

// One column of a row on the 12-unit grid.
struct PosColumn {
  QString text;
  int width = 1;  // units; the widths of a row add up to 12
  PosStyles styles;
};

// A character the printer's code page cannot carry, or a malformed row.
struct EscPosError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class EscPosBuilder {
 public:
  static constexpr int kPaperDots = 558;
  static constexpr int kFontAColumns = 48;
  static constexpr int kFontBColumns = 64;

  // A text line: one segment at position 0, then LF.
  EscPosBuilder& text(const QString& text, const PosStyles& styles = {});
  // A row of columns; with wrap on, a text longer than its column continues on following rows.
  EscPosBuilder& row(const QList<PosColumn>& columns, bool wrap = true);
  // A text line of "-" as wide as the current font's line.
  EscPosBuilder& hr();
  // Blank lines (LF repeated).
  EscPosBuilder& feed(int lines);
  // Five LF, then a full cut (GS V 0).
  EscPosBuilder& cut();
  // A raster image, centred, in bands of 24 dots (ESC * 33); a dot prints where luminance < 128.
  EscPosBuilder& image(const QImage& image);

  const QByteArray& bytes() const { return bytes_; }

  // The text bytes after the printer-safe replacements; throws EscPosError outside Latin-1.
  // Every control character but LF (the line breaks of a column text) is sent as a blank.
  static QByteArray encode(const QString& text);
  // The text with every control character (below 0x20, and 0x7F) as a blank: a text from outside
  // is printed as it reads, never taken for a printer command or a line break.
  static QString blankControls(QString text);
  // The ESC t number of a code page in the default printer profile; throws for an unknown page.
  static int codePageNumber(const QString& name);
  // Dot positions of a column starting at grid unit `start` that is `units` wide.
  static int columnStart(int start);
  static int columnEnd(int start, int units);  // the last dot the column's text may reach
  static double charWidth(int widthFactor) { return 11.625 * widthFactor; }

 private:
  void segment(int position, const QByteArray& textBytes, const PosStyles& styles);
  void applyStyles(const PosStyles& styles);

  PosStyles current_;
  QByteArray bytes_;
};

}  // namespace qzx
