#pragma once

#include "configs/enums.h"
#include "models/order_time_model.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace qzx {

class PrinterConnection;

// The return bill as an HTML page with the full Vietnamese texts, rendered by the local
// browser, scaled to the paper and sent as a raster image: one image and one cut per table.
class AppPrinterHtmlUtils {
 public:
  static QCoro::Task<QList<LineItemModel>> printBillReturnItems(QList<LineItemModel> lines, PrinterModel printer);
  // True when the table's ticket was handed to the connection.
  static QCoro::Task<bool> _printOneBill(QList<LineItemModel> lines, PrinterConnection* connection, QString tableName);
  // Renders the bill and answers the ticket bytes; throws AppException "Lỗi tải ảnh bill" when
  // no image comes out.
  static QCoro::Task<QByteArray> _generatorBill(QList<LineItemModel> lines, QString notes, QString tableName);
  // The table rows, one per line.
  static QString _generatorItemsBillNormal(const QList<LineItemModel>& lines);

  // One receipt page. The printed return bill and the settings screen's sample tickets share it
  // and differ only in these.
  struct ReceiptPage {
    qint64 fontSize = 16;
    bool whiteBackground = false;  // the printed page stands on grey under the white receipt
    std::optional<QString> title;  // the heading under the restaurant, when given
    QString tableName;             // escaped here
    QString lastColumn = QStringLiteral("LƯỢT");
    QString rows;        // the table rows, ready HTML
    QString notesBlock;  // ready HTML; may be empty
    QDateTime now;
  };
  // The header reads the stored login data: the restaurant's name and address.
  static QString receiptPage(const ReceiptPage& page);

  // The whole document of one bill.
  static QString htmlDocument(const QList<LineItemModel>& lines, const QString& notes, const QString& tableName,
                              qint64 fontSize, const QDateTime& now);
  // Image width in dots: 372, 558 or 503.
  static int paperDots(PaperSizeSetting paper);
  // Decodes the rendered image, scales it to the paper and answers the raster ticket bytes.
  static QByteArray rasterTicket(const QByteArray& encodedImage, int dots);

  static QCoro::Task<std::optional<QString>> sendTicket(QList<LineItemModel> lines, PrinterConnection* connection,
                                                        QString tableName);
};

}  // namespace qzx
