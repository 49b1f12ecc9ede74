/*
 * Builds the return bill as an HTML page, has HtmlToImage render it, scales the image to the
 * paper's dot width and wraps it as an ESC/POS image followed by a cut. printBillReturnItems hands
 * print_job one ticket per table. sendTicket builds the bytes through _generatorBill, htmlDocument
 * and receiptPage, sends them on the job's connection and reports any failure as text. Data texts
 * are escaped with esc before they enter the page, while rows and tail go in as finished HTML.
 */
#include "utils/app_printer/app_printer_html_utils.h"

#include "cores/network/app_exception.h"
#include "cores/storage/local_storage.h"
#include "utils/app_printer/app_printer_common.h"
#include "utils/app_printer/esc_pos_builder.h"
#include "utils/app_printer/html_to_image.h"
#include "utils/app_printer/print_job.h"
#include "utils/app_printer/printer_connection.h"

#include <QBuffer>
#include <QImageReader>

namespace qzx {

namespace {

QString esc(const QString& text) { return text.toHtmlEscaped(); }  // & < > "


// Raised by rasterTicket when the rendered bytes do not decode or scale to a usable image.
AppException imageError() { return AppException::withText(QStringLiteral("Lỗi tải ảnh bill")); }

}  // namespace

// mm80 and any value outside the three named cases fall through to 558.
int AppPrinterHtmlUtils::paperDots(PaperSizeSetting paper) {
  switch (paper) {
    case PaperSizeSetting::mm58: return 372;
    case PaperSizeSetting::mm72: return 503;
    case PaperSizeSetting::mm80: break;
  }
  return 558;
}

QString AppPrinterHtmlUtils::_generatorItemsBillNormal(const QList<LineItemModel>& lines) {
  QString rows;
  for (const auto& line : lines) {
    // Cells keep their white space (white-space: pre), so nothing but the texts goes inside them.
    QString name = esc(line.name);
    // Notes follow the name on a new line in parentheses; the quantity cell shows quantityFinal
    // and the last cell the call number after '#'.
    if (!line.notes.isEmpty()) name += QStringLiteral("<br>(") + esc(line.notes) + QLatin1Char(')');
    rows += QStringLiteral("<tr><td class=\"text-left\">") + name + QStringLiteral("</td><td class=\"text-center\">") +
            QString::number(line.quantityFinal()) + QStringLiteral("</td><td class=\"text-center\">#") +
            QString::number(line.timesOrder) + QStringLiteral("</td></tr>\n");
  }
  return rows;
}

QString AppPrinterHtmlUtils::htmlDocument(const QList<LineItemModel>& lines, const QString& notes,
                                          const QString& tableName, qint64 fontSize, const QDateTime& now) {
  QString notesBlock;
  // Without notes the block stays empty. pre-line keeps the newlines that getNotesOrderTime puts
  // between calls.
  if (!notes.isEmpty())
    notesBlock = QStringLiteral("<br><u><b>Ghi chú:</b></u> <p style=\"white-space: pre-line\">") + esc(notes) +
                 QStringLiteral("</p>");
  // whiteBackground and lastColumn keep their defaults, so the printed bill stands on grey and
  // shows the call-number column.
  ReceiptPage page;
  page.fontSize = fontSize;
  page.title = QStringLiteral("BILL TRẢ ĐỒ");
  page.tableName = tableName;
  page.rows = _generatorItemsBillNormal(lines);
  page.notesBlock = notesBlock;
  page.now = now;
  return receiptPage(page);
}

QString AppPrinterHtmlUtils::receiptPage(const ReceiptPage& page) {
  // Without a title the %5 slot stays empty, leaving the restaurant name and address directly
  // above the table name.
  const QString title =
      page.title ? QStringLiteral("<h2 style=\"height: 12px\">") + esc(*page.title) + QStringLiteral("</h2>\n")
                 : QString();
  // The footer ends in the date line that print_job::dateLine builds from page.now.
  const QString tail = QStringLiteral("<div>") + page.notesBlock +
                       QStringLiteral(
                           "</div>\n"
                           "<br>\n"
                           "<div class=\"container text-center\">\n"
                           "<p style=\"height: 18px\">Powered by Kestrow.,JSC</p>\n"
                           "<p>") +
                       print_job::dateLine(page.now) + QStringLiteral("</p>\n</div>\n");
  // Placeholders %1 to %9 take, in order: font size, background, restaurant name, address, title,
  // table name, last column, rows and tail. Percent signs not followed by a digit, such as the one
  // in width: 100%, stay as text.
  return QStringLiteral(
             "<!DOCTYPE html>\n"
             "<html lang=\"en\">\n"
             "<head>\n"
             "<meta charset=\"UTF-8\">\n"
             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
             "<title>RECEIPT</title>\n"
             "<style>\n"
             "body, p { margin: 0px; padding: 0px; font-size: %1px; font-weight: normal; }\n"
             "body { background: %2; width: 302.36px; }\n"
             ".receipt { max-width: 302.36px; margin: auto; background: white; padding: 2px 2px 5px 0px; }\n"
             "hr { border: 1px dashed black; width: 300px; }\n"
             ".text-center { text-align: center; }\n"
             ".text-left { text-align: left; }\n"
             ".text-right { text-align: left; }\n"
             ".text-justify { text-align: justify; }\n"
             "table, td, th { border-collapse: collapse; border: 1px solid black; }\n"
             "td, th { padding: 2px; }\n"
             "td { white-space: pre; }\n"
             "</style>\n"
             "</head>\n"
             "<body>\n"
             "<div class=\"receipt\">\n"
             "<div class=\"container\">\n"
             "<div class=\"text-center\">\n"
             "<h2>%3<p>%4</p></h2>\n"
             "%5"
             "<h3>Bàn: %6</h3>\n"
             "</div>\n"
             "<table style=\"width: 100%\">\n"
             "<tr><th style=\"width: 70%\" class=\"text-left\">TÊN MÓN</th>"
             "<th style=\"width: 10%\" class=\"text-center\">SL</th>"
             "<th style=\"width: 20%\" class=\"text-center\">%7</th></tr>\n"
             "%8"
             "</table>\n"
             "</div>\n"
             "%9"
             "</div>\n"
             "</body>\n"
             "</html>\n")
      // One pass: a text inserted from data is never read for placeholders itself.
      .arg(QString::number(page.fontSize), page.whiteBackground ? QStringLiteral("white") : QStringLiteral("#eee"),
           esc(print_job::restaurantName()), esc(print_job::restaurantAddress()), title, esc(page.tableName),
           esc(page.lastColumn), page.rows, tail);
}

QByteArray AppPrinterHtmlUtils::rasterTicket(const QByteArray& encodedImage, int dots) {
  QBuffer buffer;
  buffer.setData(encodedImage);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);  // apply any orientation the image records
  const QImage image = reader.read();
  if (image.isNull() || image.width() <= 0) throw imageError();
  // The height keeps the aspect ratio at the new width and is computed in 64 bits so large images
  // do not overflow int. A 604 x 1208 image at 558 dots gives 1208 * 558 / 604 = 1116. A very flat
  // image, such as 1000 x 1 at 372 dots, rounds to 0 and throws.
  const int height = static_cast<int>(static_cast<qint64>(image.height()) * dots / image.width());
  if (height <= 0) throw imageError();
  const QImage scaled = image.scaled(dots, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  EscPosBuilder builder;
  builder.image(scaled);
  builder.cut();
  return builder.bytes();
}

QCoro::Task<QByteArray> AppPrinterHtmlUtils::_generatorBill(QList<LineItemModel> lines, QString notes,
                                                            QString tableName) {
  // Settings are read without a guard. Anything thrown here, in rendering or in rasterTicket
  // reaches sendTicket, which catches only exceptions derived from std::exception.
  const BillHtmlSetting setting = LocalStorage::getAppSettings().billHtmlSetting;
  const QString html = htmlDocument(lines, notes, tableName, setting.fontSize, QDateTime::currentDateTime());
  const QByteArray png = co_await HtmlToImage::instance().render(html);
  co_return rasterTicket(png, paperDots(setting.paperSize));
}

QCoro::Task<std::optional<QString>> AppPrinterHtmlUtils::sendTicket(QList<LineItemModel> lines,
                                                                    PrinterConnection* connection, QString tableName) {
  QByteArray bytes;
  std::optional<QString> failure;
  try {
    // The notes come from the same lines, one entry per order call that carries a note.
    bytes = co_await _generatorBill(lines, AppPrinterCommon::getNotesOrderTime(lines), tableName);
  } catch (const std::exception& e) {
    failure = errorText(e);
  }
  // Sending starts only after the try block, so a ticket that failed to generate is never sent and
  // its message is answered instead.
  if (failure) co_return failure;
  const bool sent = co_await connection->send(bytes);
  // A refused send answers the connection's own error text; none means the ticket went out.
  if (!sent) failure = connection->errorText();
  co_return failure;
}

QCoro::Task<bool> AppPrinterHtmlUtils::_printOneBill(QList<LineItemModel> lines, PrinterConnection* connection,
                                                     QString tableName) {
  const auto failure = co_await sendTicket(std::move(lines), connection, std::move(tableName));
  // True exactly when sendTicket answered none; the message itself is dropped.
  co_return !failure;
}

QCoro::Task<QList<LineItemModel>> AppPrinterHtmlUtils::printBillReturnItems(QList<LineItemModel> lines,
                                                                            PrinterModel printer) {
  auto job = print_job::perTableJob(lines, printer, [](QList<LineItemModel> ticket, PrinterConnection* connection) {
    // The table name comes from each ticket's first line, so this relies on perTableJob passing no
    // empty ticket.
    return sendTicket(ticket, connection, tableNameOf(ticket.first()));
  });
  auto left = co_await print_job::run(std::move(job));
  co_return left;
}

}  // namespace qzx
