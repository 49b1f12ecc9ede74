// bill_samples: draws the three sample pictures of the printer-text return bill that the
// settings screen shows beside its templates, from the very bytes the printer would receive.
//
//   bill_samples [--out DIR]      (default: assets/images of the source tree)
//
// Writes bill_1.png (plain rows), bill_2.png (dish names in capitals) and bill_3.png (dish
// names in double height).

#include "cores/storage/local_storage.h"
#include "support/escpos_decoder.h"
#include "support/ticket_image.h"
#include "utils/app_printer/app_printer_common.h"
#include "utils/app_printer/app_printer_utils.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qzx;

namespace {

LineItemModel sampleLine(qint64 id, const QString& name, qint64 quantity, qint64 times, const QString& notes = {}) {
  LineItemModel line;
  line.id = id;
  line.name = name;
  line.quantity = quantity;
  line.unit = QStringLiteral("Phần");
  line.timesOrder = times;
  line.notes = notes;
  line.table = TableModel{5, QStringLiteral("5"), std::nullopt, std::nullopt};
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Sample pictures of the printer-text return bill"));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("out"), QStringLiteral("Folder for the pictures."), QStringLiteral("dir"),
                    QStringLiteral(QZX_SOURCE_DIR "/assets/images")});
  parser.process(app);
  QTextStream err(stderr);

  // A store of its own: the header then shows the application's title.
  QTemporaryDir store;
  LocalStorage::initialize(store.path());
  const QList<LineItemModel> lines = {
      sampleLine(1, QStringLiteral("Gà nướng muối ớt"), 2, 1),
      sampleLine(2, QStringLiteral("Canh chua cá lóc"), 1, 1, QStringLiteral("Ít cay")),
      sampleLine(3, QStringLiteral("Rau muống xào tỏi"), 1, 2),
  };
  const BillReturnItemType types[] = {BillReturnItemType::normal, BillReturnItemType::uppercase,
                                      BillReturnItemType::byHeight};
  const QString out = parser.value(QStringLiteral("out"));
  QDir().mkpath(out);
  for (int i = 0; i < 3; ++i) {
    AppSettings settings;
    settings.billReturnType = types[i];
    LocalStorage::setAppSettings(settings);
    const QByteArray bytes = AppPrinterUtils::_generatorBill(lines, AppPrinterCommon::getNotesOrderTime(lines),
                                                             QStringLiteral("5"), QStringLiteral("BILL TRA DO"));
    const QList<DecodedTicket> tickets = EscPosDecoder::decode(bytes);
    const QString path = QDir(out).filePath(QStringLiteral("bill_%1.png").arg(i + 1));
    if (tickets.size() != 1 || !TicketImage::save(tickets.first(), path)) {
      err << "could not draw " << path << "\n";
      return 1;
    }
    QTextStream(stdout) << "wrote " << path << "\n";
  }
  return 0;
}
