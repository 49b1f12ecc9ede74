/*
 * Turns ESC/POS bytes into decoded tickets in one forward pass. Parser moves a cursor through the
 * bytes and builds the current segment, line, raster image and ticket, pushing each finished piece
 * outward: segment into line, line or image into ticket, and ticket into the result at each cut.
 * Style commands change a running style that new segments copy. Every read is bounds-checked, and
 * any command outside the accepted set throws EscPosDecodeError with the offset and the nearby
 * bytes in hex.
 */
#include "escpos_decoder.h"

#include <QColor>

namespace qzx {

namespace {

// The message shows up to 12 bytes starting 4 before the offset, clamped at 0: a failure at offset
// 10 shows bytes 6 to 17, and one at offset 2 shows bytes 0 to 11.
[[noreturn]] void fail(qsizetype offset, const QByteArray& bytes, const char* what) {
  const QByteArray around = bytes.mid(std::max<qsizetype>(0, offset - 4), 12).toHex(' ');
  throw EscPosDecodeError(std::string("ESC/POS decode: ") + what + " at offset " + std::to_string(offset) +
                          " (bytes " + around.toStdString() + ")");
}

// Holds only a reference to the bytes, so it must not outlive them; decode builds and runs it in
// one expression.
class Parser {
 public:
  explicit Parser(const QByteArray& bytes) : b_(bytes) {}

  // At the end, pending text becomes a last line and a pending image becomes its own line. A cut
  // has already pushed its ticket and reset it, so the trailing ticket is kept only when it has
  // lines.
  QList<DecodedTicket> run() {
    while (i_ < b_.size()) step();
    flushText(false);
    flushImage();
    if (!ticket_.lines.isEmpty() || ticket_.cut) tickets_ << ticket_;
    return tickets_;
  }

 private:
  unsigned char at(qsizetype k) const {
    if (k >= b_.size()) fail(k, b_, "command cut short");
    return static_cast<unsigned char>(b_[k]);
  }

  void step() {
    const unsigned char c = at(i_);
    if (c == 0x0A) {
      // LF closes a pending image first so the image comes before the line; an empty line still
      // becomes a line, which is how blank lines are kept.
      flushImage();
      endLine();
      ++i_;
      return;
    }
    if (c == 0x1B) return esc();
    if (c == 0x1D) return gs();
    if (c == 0x1C) {
      if (at(i_ + 1) != '.') fail(i_, b_, "unknown FS command");
      i_ += 2;
      return;
    }
    if (c < 0x20 || c == 0x7F) fail(i_, b_, "unknown control byte");
    flushImage();
    // Text with no ESC $ before it starts at position 0; each byte becomes the character with that
    // code, with no code-page conversion.
    if (!segment_) openSegment(0);
    segment_->text += QChar(c);
    ++i_;
  }

  void esc() {
    const unsigned char cmd = at(i_ + 1);
    switch (cmd) {
      case '$': {
        flushImage();
        flushText(true);
        // The position is little-endian: bytes 0x40 0x01 give 64 + 256 = 320 dots. The open
        // segment is closed, but the line goes on.
        const int position = at(i_ + 2) | (at(i_ + 3) << 8);
        openSegment(position);
        i_ += 4;
        return;
      }
      case 'a': style_.align = arg(0, 2); return restyle();
      case 'E': style_.bold = arg(0, 1) != 0; return restyle();
      case '-': style_.underline = arg(0, 1) != 0; return restyle();
      case 'M': style_.font = arg(0, 1); return restyle();
      case 't': style_.codePage = arg(0, 0); return restyle();  // the profile's one page, PC437
      case '3':
        arg(0, 0);  // line spacing 0, around raster images
        ++ticket_.lineSpacingCommands;
        return;
      case '2':
        flushImage();
        ++ticket_.lineSpacingCommands;
        i_ += 2;
        return;
      case '*': return band();
      default: fail(i_, b_, "unknown ESC command");
    }
  }

  void gs() {
    const unsigned char cmd = at(i_ + 1);
    if (cmd == '!') {
      const int n = at(i_ + 2);
      // Each nibble is one less than its factor: n = 0x11 gives width 2 and height 2, and n = 0x70
      // gives width 8 and height 1.
      style_.width = (n >> 4) + 1;
      style_.height = (n & 0x0F) + 1;
      if (style_.width > 8 || style_.height > 8) fail(i_, b_, "size out of range");
      i_ += 3;
      return restyle();
    }
    if (cmd == 'V') {
      const unsigned char m = at(i_ + 2);
      // Only function '0' (byte 0x30) is accepted; the cut closes the ticket and starts an empty
      // one.
      if (m != '0') fail(i_, b_, "unknown cut");
      flushText(false);
      flushImage();
      ticket_.cut = true;
      tickets_ << ticket_;
      ticket_ = DecodedTicket{};
      i_ += 3;
      return;
    }
    fail(i_, b_, "unknown GS command");
  }

  // A one-byte argument command; the argument must be in [lo, hi].
  int arg(int lo, int hi) {
    const int n = at(i_ + 2);
    if (n < lo || n > hi) fail(i_, b_, "argument out of range");
    i_ += 3;
    return n;
  }

  // Style commands right after ESC $ belong to that segment; after text they start a new one.
  void restyle() {
    // With no segment open, the style only waits in style_ for the next segment to copy.
    if (!segment_) return;
    if (segment_->text.isEmpty()) {
      segment_->style = style_;
    } else {
      line_.segments << *segment_;
      segment_ = DecodedSegment{-1, QString(), style_};
    }
  }

  void band() {
    // Each column is three bytes, 24 dots from top to bottom with the high bit first, so a band of
    // width 100 reads 300 data bytes and adds 24 rows.
    if (at(i_ + 2) != 33) fail(i_, b_, "raster mode other than 33");
    const int width = at(i_ + 3) | (at(i_ + 4) << 8);
    const qsizetype data = i_ + 5;
    if (data + 3 * width > b_.size()) fail(i_, b_, "raster band cut short");
    flushText(false);
    if (!image_) image_ = QImage();
    if (!image_->isNull() && image_->width() != width) fail(i_, b_, "raster bands of different widths");
    // Consecutive bands stack into one image: the old rows are copied into a white image 24 rows
    // taller, and the new band is drawn on its bottom rows.
    QImage grown(width, (image_->isNull() ? 0 : image_->height()) + 24, QImage::Format_RGB32);
    grown.fill(Qt::white);
    for (int y = 0; !image_->isNull() && y < image_->height(); ++y)
      memcpy(grown.scanLine(y), image_->constScanLine(y), static_cast<size_t>(width) * 4);
    const int top = grown.height() - 24;
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 3; ++k) {
        const unsigned char v = at(data + 3 * x + k);
        for (int bit = 0; bit < 8; ++bit)
          if (v & (0x80 >> bit)) grown.setPixel(x, top + k * 8 + bit, qRgb(0, 0, 0));
      }
    image_ = grown;
    i_ = data + 3 * width;
    // The LF ending a band is consumed here rather than by step, so it neither flushes the image
    // nor adds an empty text line.
    if (at(i_) != 0x0A) fail(i_, b_, "raster band without LF");
    ++i_;
  }

  void openSegment(int position) { segment_ = DecodedSegment{position, QString(), style_}; }

  // Closes the current segment into the line; with keepLine the line goes on.
  void flushText(bool keepLine) {
    if (segment_) {
      line_.segments << *segment_;
      segment_.reset();
    }
    if (!keepLine && !line_.segments.isEmpty()) {
      // unterminated text at the end of a ticket still prints
      ticket_.lines << line_;
      line_ = DecodedLine{};
    }
  }

  void endLine() {
    if (segment_) {
      line_.segments << *segment_;
      segment_.reset();
    }
    ticket_.lines << line_;
    line_ = DecodedLine{};
  }

  void flushImage() {
    if (image_ && !image_->isNull()) {
      DecodedLine l;
      l.image = *image_;
      ticket_.lines << l;
    }
    image_.reset();
  }

  const QByteArray& b_;
  qsizetype i_ = 0;
  DecodedStyle style_;
  std::optional<DecodedSegment> segment_;
  DecodedLine line_;
  std::optional<QImage> image_;
  DecodedTicket ticket_;
  QList<DecodedTicket> tickets_;
};

}  // namespace

QString DecodedLine::text() const {
  QString out;
  for (const auto& s : segments) out += s.text;
  return out;
}

QStringList DecodedLine::cells() const {
  QStringList out;
  for (const auto& s : segments) out << s.text.trimmed();
  return out;
}

QList<QImage> DecodedTicket::images() const {
  QList<QImage> out;
  for (const auto& l : lines)
    if (l.image) out << *l.image;
  return out;
}

QStringList DecodedTicket::texts() const {
  QStringList out;
  for (const auto& l : lines)
    if (!l.image && !l.text().trimmed().isEmpty()) out << l.text();
  return out;
}

QStringList ticketDishNames(const QList<DecodedTicket>& tickets) {
  QStringList out;
  for (const auto& ticket : tickets) {
    bool inItems = false;
    for (const auto& l : ticket.lines) {
      const QStringList cells = l.cells();
      // Image lines and rows whose first cell is blank never change the header state, which starts
      // again for each ticket.
      if (cells.isEmpty() || cells.first().isEmpty()) continue;
      if (cells.first() == QStringLiteral("TEN MON"))
        inItems = true;
      else if (cells.first().startsWith(QStringLiteral("----")))
        inItems = false;
      else if (inItems)
        out << cells.first();
    }
  }
  return out;
}

// Returns a pointer into lines, valid only while this ticket is alive and unchanged.
const DecodedLine* DecodedTicket::find(const QString& needle) const {
  for (const auto& l : lines)
    if (!l.image && l.text().contains(needle)) return &l;
  return nullptr;
}

QList<DecodedTicket> EscPosDecoder::decode(const QByteArray& bytes) { return Parser(bytes).run(); }

}  // namespace qzx
