#pragma once

// Reads the ESC/POS bytes our builder sends back into tickets as a cook would see them: lines
// of text segments with their styles and positions, raster images, and cuts. Anything the
// builder never sends (another command, argument or cut, a control byte in a text) makes it throw
// EscPosDecodeError naming the offset.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace qzx {

// Bytes written as numbers: bytes({0x1B, 0x40}).
inline QByteArray bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v));
  return out;
}

struct EscPosDecodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct DecodedStyle {
  int align = 0;  // 0 left, 1 centre, 2 right
  bool bold = false;
  bool underline = false;
  int font = 0;  // 0 font A, 1 font B
  int width = 1;
  int height = 1;
  std::optional<int> codePage;  // the last ESC t, none before the first
  friend bool operator==(const DecodedStyle&, const DecodedStyle&) = default;
};

struct DecodedSegment {
  int position = 0;  // ESC $ dots; text after an LF inside a segment starts at 0, after a mid-text style change -1
  QString text;
  DecodedStyle style;
};

// One printed line: text segments, or a raster image.
struct DecodedLine {
  QList<DecodedSegment> segments;
  std::optional<QImage> image;

  bool isImage() const { return image.has_value(); }
  // The segment texts one after another.
  QString text() const;
  // The segment texts, each trimmed: the columns of a row.
  QStringList cells() const;
};

struct DecodedTicket {
  QList<DecodedLine> lines;  // in printing order, blank lines included
  bool cut = false;
  int lineSpacingCommands = 0;  // ESC 3 / ESC 2 seen

  QList<QImage> images() const;
  // Texts of the lines, blank lines left out.
  QStringList texts() const;
  // The first text line whose text contains `needle`, or none.
  const DecodedLine* find(const QString& needle) const;
};

// The dish column of every item row of kitchen and return tickets (folded, as printed), ticket
// after ticket: the rows between the "TEN MON" header and the next separator.
QStringList ticketDishNames(const QList<DecodedTicket>& tickets);

class EscPosDecoder {
 public:
  // Splits the bytes at every cut; trailing bytes after the last cut form a ticket without cut.
  static QList<DecodedTicket> decode(const QByteArray& bytes);
};

}  // namespace qzx
