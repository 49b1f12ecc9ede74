#pragma once

// Draws decoded tickets the way a receipt printer would print them, for people to look at:
// text in a monospace font at 48 columns of 558 dots, raster images as they are.

#include "escpos_decoder.h"

#include <QImage>
#include <QString>

namespace qzx {

class TicketImage {
 public:
  static QImage render(const DecodedTicket& ticket);
  // Renders and writes a PNG; false when it cannot be written.
  static bool save(const DecodedTicket& ticket, const QString& path);
};

}  // namespace qzx
