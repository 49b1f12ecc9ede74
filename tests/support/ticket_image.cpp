/*
 * Lays a decoded ticket out on a white image 558 dots wide plus margins, in two passes: line
 * heights are summed to size the image, then lines are painted top to bottom. Text is drawn one
 * character per fixed cell, each glyph scaled to fill it. Raster lines are centred, and a cut adds
 * a dashed line.
 */
#include "ticket_image.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace qzx {

namespace {

constexpr int kPaper = 558;
constexpr int kMargin = 12;
constexpr int kLineHeight = 24;   // dots of one line of font A at height 1
constexpr double kCell = 11.625;  // dots of one character of font A at width 1

// A text line takes its tallest segment's height factor, so segments of height 1 and 2 make it 24
// × 2 = 48 dots.
int lineHeight(const DecodedLine& line) {
  if (line.image) return line.image->height();
  int factor = 1;
  for (const auto& s : line.segments) factor = std::max(factor, s.style.height);
  return kLineHeight * factor;
}

QFont fontFor(const DecodedStyle& style) {
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(style.font == 1 ? 15 : 19);
  font.setBold(style.bold);
  font.setUnderline(style.underline);
  return font;
}

}  // namespace

QImage TicketImage::render(const DecodedTicket& ticket) {
  int height = 2 * kMargin;
  for (const auto& line : ticket.lines) height += lineHeight(line);
  if (ticket.cut) height += 16;

  // The minimum keeps a ticket without lines one line tall: 2 × 12 + 24 = 48 dots.
  QImage image(kPaper + 2 * kMargin, std::max(height, 2 * kMargin + kLineHeight), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(Qt::black);

  int y = kMargin;
  for (const auto& line : ticket.lines) {
    const int h = lineHeight(line);
    if (line.image) {
      // raster images print centred
      p.drawImage(kMargin + std::max(0, (kPaper - line.image->width()) / 2), y, *line.image);
      y += h;
      continue;
    }
    // A lone segment at the left edge is laid out by its alignment, as the printer does.
    const bool aligned = line.segments.size() == 1 && line.segments.first().position <= 0;
    double x = 0;
    for (const auto& seg : line.segments) {
      // At width 1 a font-1 cell is 11.625 × 48 / 64 ≈ 8.72 dots, so 64 of them fit where 48
      // font-A cells fill 558 dots.
      const double cell = (seg.style.font == 1 ? kCell * 48 / 64 : kCell) * seg.style.width;
      const double textWidth = cell * seg.text.size();
      if (seg.position >= 0) x = seg.position;
      // For example, 10 font-A characters at width 1 span 116.25 dots, so centring puts x at (558
      // − 116.25) / 2 = 220.875.
      if (aligned && seg.style.align == 1) x = std::max(0.0, (kPaper - textWidth) / 2);
      if (aligned && seg.style.align == 2) x = std::max(0.0, kPaper - textWidth);
      const QFont font = fontFor(seg.style);
      p.setFont(font);
      const QFontMetricsF metrics(font);
      for (qsizetype i = 0; i < seg.text.size(); ++i) {
        p.save();
        p.translate(kMargin + x + i * cell, y + h - 5 * seg.style.height);
        // Dividing by the font's own 'M' advance stretches each glyph to the cell, whatever the
        // installed font's width.
        p.scale(seg.style.width * kCell / std::max(1.0, metrics.horizontalAdvance(QLatin1Char('M'))) *
                    (seg.style.font == 1 ? 48.0 / 64 : 1.0),
                seg.style.height);
        p.drawText(QPointF(0, 0), QString(seg.text[i]));
        p.restore();
      }
      x += textWidth;
    }
    y += h;
  }
  if (ticket.cut) {
    QPen pen(Qt::gray);
    pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    p.drawLine(0, y + 8, image.width(), y + 8);
  }
  return image;
}

bool TicketImage::save(const DecodedTicket& ticket, const QString& path) { return render(ticket).save(path, "PNG"); }

}  // namespace qzx
