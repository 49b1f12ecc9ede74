#pragma once

#include "models/order_time_model.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace qzx {

// The printer checks and print entry points that the state holders call, and the text helpers
// of both bill styles. Print operations answer the lines not printed and never fail.
class AppPrinterCommon {
 public:
  // None when the printer accepts a connection, else the message to show.
  static QCoro::Task<std::optional<QString>> checkPrinter(PrinterModel printer);
  // One after another; none when all are reachable, else one message naming the others.
  static QCoro::Task<std::optional<QString>> checkPrinters(QList<PrinterModel> printers);

  // Kitchen tickets, or cancel tickets with isCancel: one ticket per line on the line's printer.
  static QCoro::Task<QList<LineItemModel>> printItems(QList<LineItemModel> lines, bool isCancel = false);
  // The return bill on the main bill printer, as printer text or HTML by the stored setting.
  static QCoro::Task<QList<LineItemModel>> printBillReturnItems(QList<LineItemModel> lines, PrinterModel printer);

  // "#<call number>: <note>\n" for each order call of the lines whose first line carries a note.
  static QString getNotesOrderTime(const QList<LineItemModel>& lines);
  // Breaks a long dish name into lines of at most 31 characters at blanks.
  static QString splitTextPrint(const QString& text);
};

}  // namespace qzx
