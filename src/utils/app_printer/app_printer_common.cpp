/*
 * Checks printers by opening a throwaway connection to each, and routes print requests to the
 * printer-text or HTML bill code. Kitchen and cancel tickets always go to AppPrinterUtils. The
 * return bill picks its path from the stored app settings and falls back to printer text. The two
 * text helpers shape call notes and dish names for the printed tickets.
 */
#include "utils/app_printer/app_printer_common.h"

#include "cores/storage/local_storage.h"
#include "utils/app_printer/app_printer_html_utils.h"
#include "utils/app_printer/app_printer_utils.h"
#include "utils/app_printer/print_job.h"
#include "utils/app_printer/printer_connection.h"

namespace qzx {

namespace {

const QString kCannotConnect = QStringLiteral("Không kết nối được máy in\n");
const QString kTryAgain = QStringLiteral("Vui lòng thử lại!");

QCoro::Task<bool> reachable(PrinterModel printer) {
  PrinterConnection connection(printer);
  const bool ok = co_await connection.connect();
  co_return ok;  // the connection is dropped at once either way
}

}  // namespace

QCoro::Task<std::optional<QString>> AppPrinterCommon::checkPrinter(PrinterModel printer) {
  const bool ok = co_await reachable(printer);
  std::optional<QString> message;
  // A failed printer gives kCannotConnect, then its infoPrinter text, a newline and kTryAgain.
  if (!ok) message = kCannotConnect + printer.infoPrinter() + QLatin1Char('\n') + kTryAgain;
  co_return message;
}

QCoro::Task<std::optional<QString>> AppPrinterCommon::checkPrinters(QList<PrinterModel> printers) {
  QString failed;
  // Each connect is awaited before the next starts, so the total wait is the sum over all
  // printers; an empty list answers none.
  for (const auto& printer : printers) {
    const bool ok = co_await reachable(printer);
    if (!ok) failed += printer.infoPrinter() + QLatin1Char('\n');
  }
  std::optional<QString> message;
  // Every failed entry already ends in a newline, so the extra one leaves a blank line before
  // kTryAgain.
  if (!failed.isEmpty()) message = kCannotConnect + failed + QLatin1Char('\n') + kTryAgain;
  co_return message;
}

QCoro::Task<QList<LineItemModel>> AppPrinterCommon::printItems(QList<LineItemModel> lines, bool isCancel) {
  auto left = co_await AppPrinterUtils::printItems(isCancel, std::move(lines));
  co_return left;
}

QCoro::Task<QList<LineItemModel>> AppPrinterCommon::printBillReturnItems(QList<LineItemModel> lines,
                                                                         PrinterModel printer) {
  AppPrinterSettingType type = AppPrinterSettingType::normal;
  try {
    type = LocalStorage::getAppSettings().appPrinterType;
  } catch (...) {
    // unreadable settings: the printer-text bill still prints
  }
  QList<LineItemModel> left;
  if (type == AppPrinterSettingType::withHtml)
    left = co_await AppPrinterHtmlUtils::printBillReturnItems(std::move(lines), std::move(printer));
  else
    left = co_await AppPrinterUtils::printBillReturnItems(std::move(lines), std::move(printer));
  co_return left;
}

QString AppPrinterCommon::getNotesOrderTime(const QList<LineItemModel>& lines) {
  QList<LineItemModel> withCall;
  for (const auto& line : lines)
    if (line.orderTimeId) withCall << line;
  // positions index into withCall, not lines. Only the first line of each call supplies the note
  // and call number, and a call whose first note is empty adds nothing.
  const auto groups = print_job::groupBy<qint64>(withCall, [](const LineItemModel& l) { return *l.orderTimeId; });
  QString out;
  for (const auto& [id, positions] : groups) {
    const auto& first = withCall[positions.first()];
    if (!first.noteOrderTime.isEmpty())
      out += QLatin1Char('#') + QString::number(first.timesOrder) + QStringLiteral(": ") + first.noteOrderTime +
             QLatin1Char('\n');
  }
  return out;
}

QString AppPrinterCommon::splitTextPrint(const QString& text) {
  constexpr qsizetype kWholeUpTo = 32;
  constexpr qsizetype kLineWidth = 31;
  if (text.size() <= kWholeUpTo) return text;
  QStringList lines;
  QString current;
  // Repeated blanks split into empty words; this check keeps them from flushing blank lines.
  const auto holdsText = [&] { return !current.trimmed().isEmpty(); };
  for (const QString& word : text.split(QLatin1Char(' '))) {
    // A word joins the current line while the line's length, trailing blank included, plus the
    // word stays within 31. A single longer word stays whole on its own line. For example, four
    // ten-letter words with single blanks (43 characters) give "aaaaaaaaaa bbbbbbbbbb" and
    // "cccccccccc dddddddddd", because the third word meets 22 + 10 = 32.
    if (holdsText() && current.size() + word.size() > kLineWidth) {
      lines << current.trimmed();
      current.clear();
    }
    current += word + QLatin1Char(' ');
  }
  if (holdsText()) lines << current.trimmed();
  return lines.join(QLatin1Char('\n'));
}

}  // namespace qzx
