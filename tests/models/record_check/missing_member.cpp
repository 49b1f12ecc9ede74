// Must not compile: the field table leaves `port` out, so it would vanish from equality, hash,
// JSON and text form without anyone noticing.
#include "models/record/record.h"

namespace qzx {

struct HalfPrinter {
  QString name;
  qint64 port = -1;

  QZX_RECORD(HalfPrinter, QZX_FIELD("name", name))
};

QZX_RECORD_DEFINE(HalfPrinter)

}  // namespace qzx
