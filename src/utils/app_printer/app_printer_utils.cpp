/*
 * Turns order lines into ESC/POS tickets and writes them to a PrinterConnection. printItems groups
 * lines by printer, drops printers at the server host, and gives each remaining line its own
 * ticket in a print_job::Job. printBillReturnItems builds a per-table job on a single printer.
 * Both hand their job to print_job::run and return the lines it yields. sendTicket blanks control
 * characters in outside texts, builds the bytes with _generatorBill and its row helpers, and
 * writes each ticket, keeping only the last ticket's failure reason.
 */
#include "utils/app_printer/app_printer_utils.h"

#include "cores/network/app_exception.h"
#include "cores/storage/local_storage.h"
#include "utils/app_printer/app_printer_common.h"
#include "utils/app_printer/diacritic_folder.h"
#include "utils/app_printer/print_job.h"
#include "utils/app_printer/printer_connection.h"
#include "utils/ip_config_helper.h"

namespace qzx {

namespace {

// Builds a style from an alignment, a bold flag and size factors; underline, font and code table
// keep their defaults.
PosStyles styles(PosAlign align, bool bold = false, int width = 1, int height = 1) {
  PosStyles s;
  s.align = align;
  s.bold = bold;
  s.width = width;
  s.height = height;
  return s;
}

QString remaining(const LineItemModel& line) { return QString::number(line.quantityFinal()); }

// A line with its texts from outside (the server's, the waiters') as they may be printed.
LineItemModel printable(LineItemModel line) {
  const auto blank = EscPosBuilder::blankControls;
  line.name = blank(line.name);
  line.unit = blank(line.unit);
  line.notes = blank(line.notes);
  line.noteOrderTime = blank(line.noteOrderTime);
  // Only a line that carries a table has its table name blanked.
  if (line.table) line.table->name = blank(line.table->name);
  // Combo children pass through the same function, so nested combos are blanked at every depth.
  for (auto& child : line.comboItems) child = printable(std::move(child));
  return line;
}

}  // namespace

QCoro::Task<QList<LineItemModel>> AppPrinterUtils::printItems(bool isCancel, QList<LineItemModel> lines) {
  print_job::Job job;
  job.action = QStringLiteral("printItems");
  job.isCancel = isCancel;
  job.lines = lines;
  bool ready = true;
  try {
    // Printers at the server host are the cashier's own: never printed, never answered.
    const QString serverHost = IPConfigHelper::instance().getIP();
    for (auto& [printer, positions] :
         print_job::groupBy<PrinterModel>(lines, [](const LineItemModel& l) { return l.printer; })) {
      if (printer.ip == serverHost) continue;
      print_job::Batch batch{printer, {}};
      // Each ticket is a list holding one index into lines, so every line prints on its own ticket
      // within its printer's batch.
      for (qsizetype i : positions) batch.tickets.append(QList<qsizetype>{i});
      job.batches << batch;
    }
  } catch (...) {
    ready = false;  // no settings to tell the server host by: nothing is printed
  }
  // When the host cannot be read, no job runs and all the lines are returned unchanged.
  if (!ready) co_return lines;
  // Only a cancel ticket carries a title; a kitchen ticket has none, so _generatorBill prints no
  // title line for it.
  const std::optional<QString> title =
      isCancel ? std::optional(QStringLiteral("BILL HUY MON")) : std::optional<QString>();
  // Every ticket uses the single layout and takes its table name from its first line; title is
  // captured by value, so the lambda outlives this frame.
  job.send = [title](QList<LineItemModel> ticket, PrinterConnection* connection) {
    return sendTicket(ticket, connection, tableNameOf(ticket.first()), title, true);
  };
  auto left = co_await print_job::run(std::move(job));
  co_return left;
}

QCoro::Task<QList<LineItemModel>> AppPrinterUtils::printBillReturnItems(QList<LineItemModel> lines,
                                                                        PrinterModel printer) {
  // print_job::perTableJob forms the batches; each ticket is sent in the multi-line layout under a
  // fixed title, with the table name from its first line.
  auto job = print_job::perTableJob(lines, printer, [](QList<LineItemModel> ticket, PrinterConnection* connection) {
    return sendTicket(ticket, connection, tableNameOf(ticket.first()), QStringLiteral("BILL TRA DO"), false);
  });
  auto left = co_await print_job::run(std::move(job));
  co_return left;
}

QCoro::Task<std::optional<QString>> AppPrinterUtils::sendTicket(QList<LineItemModel> lines,
                                                                PrinterConnection* connection, QString tableName,
                                                                std::optional<QString> title, bool billSingle) {
  // An empty list is reported as a failure reason, and nothing is written.
  if (lines.isEmpty()) co_return QStringLiteral("no lines to print");
  // Blanked before the notes are put together from them; the job answers the lines as given.
  QList<LineItemModel> shown;
  for (const auto& line : lines) shown << printable(line);
  // The single layout gives each line its own ticket, with the line's own notes.
  QList<QList<LineItemModel>> tickets;
  // With three lines, billSingle gives three one-line tickets; otherwise it gives one ticket of
  // three lines.
  if (billSingle)
    for (const auto& line : shown) tickets.append(QList<LineItemModel>{line});
  else
    tickets.append(shown);

  std::optional<QString> reason;
  for (const auto& ticket : tickets) {
    QByteArray bytes;
    try {
      // The single layout prints the line's own notes; the multi-line layout has getNotesOrderTime
      // collect notes from the whole ticket.
      const QString notes = billSingle ? ticket.first().notes : AppPrinterCommon::getNotesOrderTime(ticket);
      bytes = _generatorBill(ticket, notes, tableName, title, billSingle);
    } catch (const std::exception& e) {
      reason = errorText(e);
      continue;
    }
    const bool sent = co_await connection->send(bytes);
    // Each outcome replaces the previous one, so the result reflects only the last ticket: if
    // ticket A fails and ticket B is sent, nullopt is returned.
    reason = sent ? std::nullopt : std::optional(connection->errorText());
  }
  co_return reason;
}

QCoro::Task<bool> AppPrinterUtils::_printOneBill(QList<LineItemModel> lines, PrinterConnection* connection,
                                                 QString tableName, std::optional<QString> title, bool billSingle) {
  const auto failure =
      co_await sendTicket(std::move(lines), connection, std::move(tableName), std::move(title), billSingle);
  // Any reason at all counts as failure.
  co_return !failure;
}

QByteArray AppPrinterUtils::_generatorBill(const QList<LineItemModel>& lines, const QString& notes,
                                           const QString& tableName, const std::optional<QString>& title,
                                           bool billSingle) {
  const auto fold = DiacriticFolder::fold;
  const auto blank = EscPosBuilder::blankControls;  // the header texts come from outside
  EscPosBuilder b;
  // The header is the name in bold at double size, then the address, one blank line, the optional
  // title and the table name.
  b.text(fold(blank(print_job::restaurantName())), styles(PosAlign::center, true, 2, 2));
  b.text(fold(blank(print_job::restaurantAddress())), styles(PosAlign::center));
  b.feed(1);
  if (title) b.text(fold(*title), styles(PosAlign::center, true, 2, 2));
  b.text(fold(QStringLiteral("Ban: ") + blank(tableName)), styles(PosAlign::center, true, 2, 2));
  b.hr();
  // The widths 8, 2 and 2 make up the 12 units that row requires. The third heading depends on the
  // layout, matching what each layout prints there: the unit, or "#" with the order round.
  b.row({
      {QStringLiteral("TEN MON"), 8, styles(PosAlign::left, true)},
      {QStringLiteral("SL"), 2, styles(PosAlign::center, true)},
      {billSingle ? QStringLiteral("DVT") : QStringLiteral("LUOT"), 2, styles(PosAlign::right, true)},
  });
  if (billSingle) _generatorSingleBill(b, lines);
  else _generatorItemsBillNormal(b, lines, LocalStorage::getAppSettings().billReturnType);
  // The notes block appears only for non-empty notes, under its own rule.
  if (!notes.isEmpty()) {
    b.hr();
    PosStyles label = styles(PosAlign::left, true);
    label.underline = true;
    b.text(QStringLiteral("Ghi chu: "), label);
    b.text(fold(notes));
  }
  b.hr();
  b.text(QStringLiteral("Powered by Kestrow.,JSC"), styles(PosAlign::center));
  // The date line shows when the bytes were built, not when they were sent.
  b.text(print_job::dateLine(QDateTime::currentDateTime()), styles(PosAlign::center));
  b.cut();
  return b.bytes();
}

void AppPrinterUtils::_generatorSingleBill(EscPosBuilder& b, const QList<LineItemModel>& lines) {
  for (const auto& line : lines) {
    // Wrap is off because splitTextPrint breaks the name itself. Every column prints at double
    // height and normal width.
    b.row(
        {
            // Broken like the return bill's names: a name run past its column would be
            // overprinted by the quantity.
            {AppPrinterCommon::splitTextPrint(DiacriticFolder::fold(line.name)), 8, styles(PosAlign::left, false, 1, 2)},
            {remaining(line), 2, styles(PosAlign::center, false, 1, 2)},
            {DiacriticFolder::fold(line.unit), 2, styles(PosAlign::right, false, 1, 2)},
        },
        false);
    if (!line.comboItems.isEmpty()) _generatorComboItemsBill(b, line.comboItems);
  }
}

void AppPrinterUtils::_generatorItemsBillNormal(EscPosBuilder& b, const QList<LineItemModel>& lines,
                                                BillReturnItemType type) {
  PosStyles base;
  base.fontType = PosFont::fontA;
  // Because codeTable is set, every segment of these rows resends ESC t for CP437.
  base.codeTable = QStringLiteral("CP437");
  // byHeight doubles the row height. uppercase upper-cases the folded name instead. Any other type
  // leaves plain rows.
  base.height = type == BillReturnItemType::byHeight ? 2 : 1;
  const auto with = [&](PosAlign align) {
    PosStyles s = base;
    s.align = align;
    return s;
  };
  for (const auto& line : lines) {
    QString name = line.name;
    // For example, name "Pho" with notes "it hanh" becomes "Pho (G.chu: it hanh)".
    if (!line.notes.isEmpty()) name += QStringLiteral(" (G.chu: ") + line.notes + QLatin1Char(')');
    // Folding comes after the notes are appended, so their diacritics go too.
    name = DiacriticFolder::fold(name);
    if (type == BillReturnItemType::uppercase) name = name.toUpper();
    b.row(
        {
            {AppPrinterCommon::splitTextPrint(name), 8, with(PosAlign::left)},
            {remaining(line), 2, with(PosAlign::center)},
            {QLatin1Char('#') + QString::number(line.timesOrder), 2, with(PosAlign::right)},
        },
        false);
    if (!line.comboItems.isEmpty()) _generatorComboItemsBill(b, line.comboItems);
  }
}

void AppPrinterUtils::_generatorComboItemsBill(EscPosBuilder& b, const QList<LineItemModel>& children) {
  for (const auto& child : children) {
    // Combo parts are indented and keep wrap on, so a long part name continues on following rows.
    // Their quantity is left-aligned.
    b.row({
        {QStringLiteral("  - ") + DiacriticFolder::fold(child.name), 8, styles(PosAlign::left)},
        {remaining(child), 2, styles(PosAlign::left)},
        {DiacriticFolder::fold(child.unit), 2, styles(PosAlign::right)},
    });
  }
}

}  // namespace qzx
