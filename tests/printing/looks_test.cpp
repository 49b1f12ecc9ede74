// Writes what the tickets look like, through the virtual printer, so a person can check them:
// <build>/looks/printing/<look>-001.png.

#include "printing_fixture.h"

#include "support/virtual_printer.h"
#include "utils/app_printer/app_printer_common.h"
#include "utils/app_printer/html_to_image.h"

#include <QDir>
#include <QTest>

#include <functional>
#include <iostream>

using namespace qzx;

// Fixture for the picture tests: print() runs one job against a VirtualPrinter and collects the
// image files it saved, and sample() builds the three order lines that every look prints. The
// tests check only image sizes, so the pictures themselves still need a person to look at them.
class Looks : public PrintingTest {
 protected:
  using Job = std::function<QList<LineItemModel>(const PrinterModel&)>;

  // The path is fixed at compile time from QZX_BINARY_DIR. Both the cleanup in print() and the
  // VirtualPrinter use this same folder, so the files removed are the ones a new run would write.
  static QString folder() { return QStringLiteral(QZX_BINARY_DIR "/looks/printing"); }

  // Prints through a virtual printer named after the look; answers the pictures it wrote.
  static QStringList print(const QString& look, const Job& job) {
    // mkpath(".") creates the folder and any missing parents. Older pictures of this look are then
    // removed, so saved lists only this run's files.
    QDir dir(folder());
    dir.mkpath(QStringLiteral("."));
    for (const QString& old : dir.entryList({look + QStringLiteral("-*")})) dir.remove(old);
    VirtualPrinter printer(folder(), look);
    // Port 0 lets the system pick a free port, which printer.port() reads back into the model
    // below.
    EXPECT_TRUE(printer.listen(QHostAddress(QStringLiteral("127.0.0.6")), 0));
    QStringList saved;
    // The lambda holds saved by reference. That is safe because the connection dies with printer
    // at the end of this function.
    QObject::connect(&printer, &VirtualPrinter::ticketSaved, [&](const QString& path) { saved << path; });
    // A rejected ticket records a failure with its reason but does not end the wait below.
    QObject::connect(&printer, &VirtualPrinter::ticketRejected,
                     [&](const QString&, const QString& reason) { ADD_FAILURE() << reason.toStdString(); });
    PrinterModel model;
    model.name = QStringLiteral("May in xem");
    model.ip = QStringLiteral("127.0.0.6");
    model.port = printer.port();
    // The job answers the lines it left unprinted, so an empty list means every line reached the
    // printer.
    EXPECT_TRUE(job(model).isEmpty()) << look.toStdString() << " left lines unprinted";
    // qWaitFor keeps the event loop turning for up to 5 s. The virtual printer can only accept and
    // save the ticket while the loop runs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !saved.isEmpty(); }, 5000)) << look.toStdString();
    QTest::qWait(100);  // a second ticket of the same job would arrive by now
    for (const QString& path : saved) std::cout << "  wrote " << path.toStdString() << "\n";
    return saved;
  }

  // All three lines sit on one table. orderTimeId is 700 plus the order call number, so a, b and
  // the combo parts share call 701 and c alone is on call 702. Line a carries a note, a call note
  // and two combo parts, and b has one of its two portions cancelled.
  static QList<LineItemModel> sample(const PrinterModel& printer) {
    const auto make = [&](qint64 id, const QString& name, qint64 qty, const QString& unit, qint64 times) {
      auto l = line(id, name, printer, qty, unit, table(QStringLiteral("Bàn 12 - Tầng 2")));
      l.timesOrder = times;
      l.orderTimeId = 700 + times;
      return l;
    };
    auto a = make(1, QStringLiteral("Lẩu Thái hải sản đặc biệt cho bốn người"), 1, QStringLiteral("Nồi"), 1);
    a.notes = QStringLiteral("Ít cay, thêm rau muống");
    a.noteOrderTime = QStringLiteral("Khách dị ứng đậu phộng");
    a.comboItems = {make(11, QStringLiteral("Rau nhúng"), 2, QStringLiteral("Đĩa"), 1),
                    make(12, QStringLiteral("Bún tươi"), 1, QStringLiteral("Phần"), 1)};
    auto b = make(2, QStringLiteral("Gà nướng mật ong"), 2, QStringLiteral("Con"), 1);
    b.quantityCancel = 1;
    auto c = make(3, QStringLiteral("Trà chanh"), 4, QStringLiteral("Ly"), 2);
    return {a, b, c};
  }
};

// Five looks must each produce exactly one picture. kitchen sends only line a to printItems,
// cancel sends only line b with the flag set, and the three return looks print all sample lines as
// a return bill.
TEST_F(Looks, TextTickets) {
  // Each returned Job stores its settings only when it runs, so every return look reads its own
  // billReturnType at print time. printBillReturnItems is given the printer explicitly, while
  // printItems relies on the printer stored in each line.
  const auto returnBill = [](BillReturnItemType type) -> Job {
    return [type](const PrinterModel& p) {
      setSettings([&](AppSettings& s) {
        s.appPrinterType = AppPrinterSettingType::normal;
        s.billReturnType = type;
      });
      return run(AppPrinterCommon::printBillReturnItems(sample(p), p));
    };
  };
  const std::pair<QString, Job> looks[] = {
      {QStringLiteral("kitchen"), [](const PrinterModel& p) { return run(AppPrinterCommon::printItems(sample(p).mid(0, 1))); }},
      {QStringLiteral("cancel"), [](const PrinterModel& p) { return run(AppPrinterCommon::printItems(sample(p).mid(1, 1), true)); }},
      {QStringLiteral("return-normal"), returnBill(BillReturnItemType::normal)},
      {QStringLiteral("return-uppercase"), returnBill(BillReturnItemType::uppercase)},
      {QStringLiteral("return-byHeight"), returnBill(BillReturnItemType::byHeight)},
  };
  for (const auto& [name, job] : looks) {
    const QStringList saved = print(name, job);
    ASSERT_EQ(saved.size(), 1) << name.toStdString();
    const QImage image(saved.first());
    // Every look must come out at the same width. The 558 matches the dot count this file pairs
    // with mm80 in HtmlBills.
    EXPECT_EQ(image.width(), 558 + 24) << name.toStdString();
    EXPECT_GT(image.height(), 400) << name.toStdString();
  }
}

TEST_F(Looks, HtmlBills) {
  // The test is skipped rather than failed when findBrowser finds nothing.
  if (HtmlToImage::findBrowser().isEmpty()) GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
  // Each paper is paired with a dot count that the picture's height must exceed. The expected
  // width stays 558 + 24 for all three papers.
  const std::pair<PaperSizeSetting, int> papers[] = {
      {PaperSizeSetting::mm58, 372}, {PaperSizeSetting::mm80, 558}, {PaperSizeSetting::mm72, 503}};
  for (const auto& [paper, dots] : papers) {
    // The HTML printer type and the paper size are stored before each print, because the print
    // call reads them from settings.
    setSettings([&](AppSettings& s) {
      s.appPrinterType = AppPrinterSettingType::withHtml;
      s.billHtmlSetting.paperSize = paper;
    });
    const QString name = QStringLiteral("html-") + rec::enumName(paper);
    const QStringList saved =
        print(name, [](const PrinterModel& p) { return run(AppPrinterCommon::printBillReturnItems(sample(p), p)); });
    ASSERT_EQ(saved.size(), 1) << name.toStdString();
    const QImage image(saved.first());
    EXPECT_EQ(image.width(), 558 + 24);
    EXPECT_GT(image.height(), dots);
  }
}
