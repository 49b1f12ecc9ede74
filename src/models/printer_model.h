#pragma once

#include "models/record/record.h"

namespace qzx {

// A network receipt printer (ESC/POS over TCP). Empty name and ip with port -1 is "no printer".
struct PrinterModel {
  QString name;
  QString ip;
  qint64 port = -1;

  // "- <name> (<ip>)", used in the printer-check messages.
  QString infoPrinter() const { return QStringLiteral("- ") + name + QStringLiteral(" (") + ip + QStringLiteral(")"); }
  // Both name and ip set and a port given.
  bool isValid() const { return !name.isEmpty() && !ip.isEmpty() && port != -1; }

  QZX_RECORD(PrinterModel,
             QZX_FIELD("name", name),
             QZX_FIELD("ip", ip),
             QZX_FIELD("port", port))
};

// A kitchen location and the printer that serves it.
struct PrinterLocationModel {
  qint64 id = 0;
  QString name;
  PrinterModel printer;

  QZX_RECORD(PrinterLocationModel,
             QZX_REQUIRED("id", id),
             QZX_REQUIRED("name", name),
             QZX_REQUIRED("printer", printer))
};

}  // namespace qzx
