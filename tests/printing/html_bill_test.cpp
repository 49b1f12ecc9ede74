/*
 * Checks the HTML bill path: the markup AppPrinterHtmlUtils::htmlDocument builds, the ESC/POS
 * raster rasterTicket makes from an encoded picture, and the pictures HtmlToImage draws with a
 * headless browser. Raster tests feed images straight to rasterTicket and read the stream back
 * through EscPosDecoder, so they need no browser. Tests that do need one start with
 * REQUIRE_BROWSER, which skips when none is installed and otherwise waits until the shared
 * renderer's browser process is running. HtmlToImage::instance() is shared by every test in the
 * process, so the fixture resets its browser program before each test.
 */
#include "printing_fixture.h"

#include "cores/network/app_exception.h"
#include "utils/app_printer/app_printer_common.h"
#include "utils/app_printer/app_printer_html_utils.h"
#include "utils/app_printer/html_to_image.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>
#include <QTcpServer>
#include <QTest>

#include <csignal>

using namespace qzx;

namespace {

// An empty path from findBrowser means no browser was found, which the browser tests treat as a
// reason to skip rather than a failure.
bool browserInstalled() { return !HtmlToImage::findBrowser().isEmpty(); }

// A loaded machine (every test process starts a browser of its own) may take the browser past
// the renderer's start limit, and the first print then fails as it would for a cashier, who
// presses "Thử in lại". The checks start from a browser that is up, after at most three tries.
void startBrowser() {
  auto& renderer = HtmlToImage::instance();
  // The loop stops as soon as browserProcessId is nonzero, so an already running browser costs no
  // render; each attempt waits for a throwaway one-character page to finish.
  for (int attempt = 0; attempt < 3 && renderer.browserProcessId() == 0; ++attempt)
    QCoro::waitFor(renderer.render(QStringLiteral("<html><body>.</body></html>")));
  // This ASSERT only returns from this helper, which is why the macro wraps the call in
  // ASSERT_NO_FATAL_FAILURE to stop the test as well.
  ASSERT_NE(renderer.browserProcessId(), 0) << "the browser did not start in three tries";
}

// Meant as the first statement of a test body: the unbraced if covers only GTEST_SKIP, and a fatal
// failure inside startBrowser then ends the test.
#define REQUIRE_BROWSER()                                                                    \
  if (!browserInstalled()) GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)"; \
  ASSERT_NO_FATAL_FAILURE(startBrowser())

// Encodes into an in-memory buffer under the given format name. A write failure is a non-fatal
// test failure and the buffer is still returned.
QByteArray encode(const QImage& image, const char* format, std::optional<QImageIOHandler::Transformation> t = {}) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (t) writer.setTransformation(*t);
  EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
  return buffer.data();
}

// Counts each pixel with gray level below 128 and divides by the pixel count, giving a share
// between 0 and 1.
double darkShare(const QImage& image) {
  qint64 dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
  return static_cast<double>(dark) / (static_cast<double>(image.width()) * image.height());
}

// The height of the printed part: rows down to the last dark one.
int inkHeight(const QImage& image) {
  // Scans rows from the bottom and returns the lowest dark row's index plus one, or 0 when no
  // pixel is dark; a 100-row black bar on a white page gives 100.
  for (int y = image.height() - 1; y >= 0; --y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) return y + 1;
  return 0;
}

}  // namespace

// Builds on PrintingTest's settings, fake printer and log helpers, and adds a way to make dish
// lines.
class HtmlBill : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    // Every test here starts in HTML printing mode, so printBillReturnItems produces pictures.
    setSettings([](AppSettings& s) { s.appPrinterType = AppPrinterSettingType::withHtml; });
    // Clearing the override undoes a test such as WithoutABrowserTheBillIsALeftover, which points
    // the shared renderer at a missing executable.
    HtmlToImage::instance().setBrowserProgram(std::nullopt);
  }

  // A line of quantity 2, unit Phần, no printer, on the given table; times becomes timesOrder,
  // which the bill shows as #n in the LƯỢT column.
  LineItemModel dish(qint64 id, const QString& name, const TableModel& on, qint64 times = 1) {
    auto l = line(id, name, PrinterModel{}, 2, QStringLiteral("Phần"), on);
    l.timesOrder = times;
    return l;
  }
};

TEST_F(HtmlBill, DocumentHasTheBillLayoutWithEscapedTexts) {
  // The default locale is changed only for the htmlDocument call and reset to C right after, so
  // later tests see the usual locale.
  QLocale::setDefault(QLocale(QLocale::Vietnamese, QLocale::Vietnam));  // weekday names stay English
  // Quote, ampersand and angle brackets in the name make the header check the HTML escaping.
  setRestaurant(QStringLiteral("Quán \"Bà Ba\" & <Con>"), QStringLiteral("12 Lý Thường Kiệt"));
  auto l = dish(1, QStringLiteral("Gà <b>nướng</b> & \"muối\""), table(QStringLiteral("<T1>")));
  l.notes = QStringLiteral("ít <i>cay</i>");
  // Of quantity 2, one cancelled leaves 1, the SL shown in the item row; timesOrder 3 shows as #3.
  l.quantityCancel = 1;
  l.timesOrder = 3;
  const QString html = AppPrinterHtmlUtils::htmlDocument({l}, QStringLiteral("#3: a < b & c\n"), QStringLiteral("<T1>"),
                                                         21, QDateTime(QDate(2025, 1, 6), QTime(8, 5, 9)));
  QLocale::setDefault(QLocale::c());

  // Font size 21 must appear as the font-size; the 302.36px body width is what the renderer tests
  // expect as about 906 pixels at scale three.
  const QString styleSheet = QStringLiteral(
      "<style>\n"
      "body, p { margin: 0px; padding: 0px; font-size: 21px; font-weight: normal; }\n"
      "body { background: #eee; width: 302.36px; }\n"
      ".receipt { max-width: 302.36px; margin: auto; background: white; padding: 2px 2px 5px 0px; }\n"
      "hr { border: 1px dashed black; width: 300px; }\n"
      ".text-center { text-align: center; }\n"
      ".text-left { text-align: left; }\n"
      ".text-right { text-align: left; }\n"
      ".text-justify { text-align: justify; }\n"
      "table, td, th { border-collapse: collapse; border: 1px solid black; }\n"
      "td, th { padding: 2px; }\n"
      "td { white-space: pre; }\n"
      "</style>");
  EXPECT_TRUE(html.contains(styleSheet)) << html.toStdString();
  EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">")));
  EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"UTF-8\">")));
  EXPECT_TRUE(html.contains(QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">")));

  // Pieces in their order top to bottom.
  const QStringList pieces = {
      QStringLiteral("<title>RECEIPT</title>"),
      QStringLiteral("<div class=\"receipt\">\n<div class=\"container\">\n<div class=\"text-center\">"),
      QStringLiteral("<h2>Quán &quot;Bà Ba&quot; &amp; &lt;Con&gt;<p>12 Lý Thường Kiệt</p></h2>"),
      QStringLiteral("<h2 style=\"height: 12px\">BILL TRẢ ĐỒ</h2>"),
      QStringLiteral("<h3>Bàn: &lt;T1&gt;</h3>"),
      QStringLiteral("<table style=\"width: 100%\">"),
      QStringLiteral("<th style=\"width: 70%\" class=\"text-left\">TÊN MÓN</th>"
                     "<th style=\"width: 10%\" class=\"text-center\">SL</th>"
                     "<th style=\"width: 20%\" class=\"text-center\">LƯỢT</th>"),
      QStringLiteral("<tr><td class=\"text-left\">Gà &lt;b&gt;nướng&lt;/b&gt; &amp; &quot;muối&quot;"
                     "<br>(ít &lt;i&gt;cay&lt;/i&gt;)</td><td class=\"text-center\">1</td>"
                     "<td class=\"text-center\">#3</td></tr>"),
      QStringLiteral("<div><br><u><b>Ghi chú:</b></u> <p style=\"white-space: pre-line\">#3: a &lt; b &amp; c\n</p></div>"),
      QStringLiteral("<br>\n<div class=\"container text-center\">"),
      QStringLiteral("<p style=\"height: 18px\">Powered by Kestrow.,JSC</p>"),
      QStringLiteral("<p>Monday, 06/01/2025 08:05:09</p>"),
  };
  // Each piece is searched from the end of the previous match, so a piece present only before it
  // fails as out of order. A miss returns -1, which fails the EXPECT_GE and leaves from unchanged
  // so the rest are still checked.
  qsizetype from = 0;
  for (const QString& piece : pieces) {
    const qsizetype at = html.indexOf(piece, from);
    EXPECT_GE(at, from) << "missing or out of order: " << piece.toStdString();
    if (at >= 0) from = at + piece.size();
  }
  // No horizontal rule, and the dish name's markup must appear only escaped.
  EXPECT_FALSE(html.contains(QStringLiteral("<hr")));
  EXPECT_FALSE(html.contains(QStringLiteral("<b>nướng")));
}

// No notes gives an empty div, and no stored name or address gives the fixed fallback name over a
// row of equals signs.
TEST_F(HtmlBill, NotesBlockOnlyWhenThereAreNotesAndTheDefaultHeader) {
  setRestaurant(std::nullopt, std::nullopt);
  const QString html = AppPrinterHtmlUtils::htmlDocument({dish(1, QStringLiteral("Chè"), table(QStringLiteral("2")))},
                                                         QString(), QStringLiteral("2"), 16, QDateTime::currentDateTime());
  EXPECT_TRUE(html.contains(QStringLiteral("<div></div>")));
  EXPECT_FALSE(html.contains(QStringLiteral("Ghi chú")));
  EXPECT_TRUE(html.contains(QStringLiteral("<h2>Kestrow QZX<p>=========</p></h2>")));
  EXPECT_TRUE(html.contains(QStringLiteral("<tr><td class=\"text-left\">Chè</td>"))) << "no line break without notes";
}

// Tests rasterTicket's scaling without a browser: a 906 x 1000 PNG with a 100-row black bar across
// the top, decoded back from the ESC/POS stream for each paper size.
TEST_F(HtmlBill, RasterIsScaledToThePaperWidth) {
  // A stand-in for the rendered page: 906 x 1000, a black bar across the top.
  QImage page(906, 1000, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter(&page).fillRect(0, 0, 906, 100, Qt::black);
  const QByteArray png = encode(page, "png");
  struct Case {
    PaperSizeSetting paper;
    int dots;
    int height;  // 1000 * dots / 906, truncated
  };
  // For 58 mm, 1000 * 372 / 906 = 410.6, truncated to 410; 558 gives 615.9, so 615, and 503 gives
  // 555.2, so 555.
  const Case cases[] = {{PaperSizeSetting::mm58, 372, 410}, {PaperSizeSetting::mm80, 558, 615}, {PaperSizeSetting::mm72, 503, 555}};
  for (const auto& c : cases) {
    ASSERT_EQ(AppPrinterHtmlUtils::paperDots(c.paper), c.dots);
    const auto decoded = EscPosDecoder::decode(AppPrinterHtmlUtils::rasterTicket(png, c.dots));
    ASSERT_EQ(decoded.size(), 1);
    EXPECT_TRUE(decoded[0].cut);
    EXPECT_EQ(decoded[0].lineSpacingCommands, 2) << "ESC 3 0 before, ESC 2 after";
    const auto images = decoded[0].images();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].width(), c.dots);
    // Rounded up to a multiple of 24: 410 becomes 432, 615 becomes 624 and 555 becomes 576.
    EXPECT_EQ(images[0].height(), (c.height + 23) / 24 * 24) << "padded to whole bands";
    // 100 * 372 / 906 = 41.06 truncates to 41, the expected ink for 58 mm; for 558 and 503 the
    // truncated 61 and 55 get one more row, so the bar must reach 62 and 56 rows.
    EXPECT_EQ(inkHeight(images[0]), c.dots * 100 / 906 + (c.paper == PaperSizeSetting::mm58 ? 0 : 1))
        << "the bar keeps its proportion";
  }
}

// A 200 x 100 JPEG with a 20-pixel dark bar down its left side and an EXIF orientation record;
// rasterTicket must honour the record.
TEST_F(HtmlBill, RasterAppliesTheRecordedOrientation) {
  QImage page(200, 100, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter(&page).fillRect(0, 0, 20, 100, Qt::black);  // a bar down the left side
  // A JPEG whose EXIF block says "turn a quarter clockwise to show" (orientation 6).
  QByteArray jpeg = encode(page, "jpeg");
  const QByteArray tiff = QByteArray::fromHex("4d4d002a00000008" "0001" "011200030000000100060000" "00000000");
  // The QByteArray length constructor keeps both NUL bytes of the six-byte Exif marker ahead of
  // the TIFF block.
  const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
  // A JPEG segment length counts its own two length bytes plus the payload.
  const int length = static_cast<int>(exif.size()) + 2;
  // Inserted at offset 2, right after the JPEG start marker, with the length written big-endian.
  jpeg.insert(2, QByteArray::fromHex("ffe1") + char(length >> 8) + char(length & 0xFF) + exif);
  {
    QBuffer raw;
    raw.setData(jpeg);
    QImageReader reader(&raw);
    // Auto-transform is off so the reader returns the stored pixels unturned.
    reader.setAutoTransform(false);
    ASSERT_EQ(reader.read().size(), QSize(200, 100)) << "the turn is recorded, not applied to the pixels";
  }
  const auto images = EscPosDecoder::decode(AppPrinterHtmlUtils::rasterTicket(jpeg, 372)).at(0).images();
  ASSERT_EQ(images.size(), 1);
  // Turned, the image is 100 x 200 with the bar along the top: 372 x 744.
  EXPECT_EQ(images[0].height(), 744);
  // Column 186 is the middle; row 10 lies in the turned, scaled bar at the top and row 400 below
  // it, so a dark then light pair shows the turn came before scaling.
  EXPECT_LT(qGray(images[0].pixel(186, 10)), 128);
  EXPECT_GT(qGray(images[0].pixel(186, 400)), 128);
}

// Both an empty array and bytes that are no image must raise AppException carrying the image-load
// message.
TEST_F(HtmlBill, NothingDecodableIsTheImageError) {
  for (const QByteArray& bad : {QByteArray(), QByteArray("not an image")}) {
    try {
      AppPrinterHtmlUtils::rasterTicket(bad, 558);
      // Reached only when rasterTicket returns without throwing.
      ADD_FAILURE() << "no error for " << bad.toStdString();
    } catch (const AppException& e) {
      EXPECT_EQ(e.messageError(), QStringLiteral("Lỗi tải ảnh bill"));
    }
  }
}

// With the browser shut down and pointed at a missing executable, rendering fails, so both lines
// come back as leftovers in their order and no bytes reach the printer.
TEST_F(HtmlBill, WithoutABrowserTheBillIsALeftover) {
  HtmlToImage::instance().shutdown();
  HtmlToImage::instance().setBrowserProgram(QStringLiteral("/nonexistent/chromium"));
  FakePrinter printer;
  const QList<LineItemModel> lines = {dish(1, QStringLiteral("Bánh xèo"), table(QStringLiteral("1"), 1)),
                                      dish(2, QStringLiteral("Chả giò"), table(QStringLiteral("2"), 2))};
  EXPECT_EQ(ids(run(AppPrinterCommon::printBillReturnItems(lines, printer.printer()))), (QList<qint64>{1, 2}));
  ASSERT_TRUE(printer.waitForClosed(1));
  EXPECT_TRUE(printer.bytes().isEmpty());
  // One log entry for the whole job, with the same image-load message rasterTicket raises.
  ASSERT_EQ(logs_.size(), 1);
  EXPECT_EQ(logs_[0].action, QStringLiteral("printBillReturnItems"));
  EXPECT_EQ(logs_[0].errorMessage, QStringLiteral("Lỗi tải ảnh bill"));
  // Reset so the shared renderer finds the installed browser again.
  HtmlToImage::instance().setBrowserProgram(std::nullopt);
}

TEST_F(HtmlBill, PrintsOneImageAtThePaperWidthThroughChromium) {
  REQUIRE_BROWSER();
  struct Case {
    PaperSizeSetting paper;
    int dots;
  };
  for (const Case& c : {Case{PaperSizeSetting::mm58, 372}, Case{PaperSizeSetting::mm80, 558}, Case{PaperSizeSetting::mm72, 503}}) {
    SCOPED_TRACE(c.dots);
    // Only the paper size changes between cases; the same bill is printed each time.
    setSettings([&](AppSettings& s) { s.billHtmlSetting.paperSize = c.paper; });
    FakePrinter printer;
    auto l = dish(1, QStringLiteral("Bún chả Hà Nội"), table(QStringLiteral("12")), 2);
    l.notes = QStringLiteral("Nhiều rau");
    // An empty leftover list means the bill printed.
    ASSERT_TRUE(run(AppPrinterCommon::printBillReturnItems({l}, printer.printer())).isEmpty());
    const auto got = tickets(printer);
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got[0].cut);
    EXPECT_TRUE(got[0].texts().isEmpty()) << "the bill is an image only";
    const auto images = got[0].images();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].width(), c.dots);
    // The bounds are loose enough for any font rendering: some text shows, but the picture is not
    // mostly black.
    EXPECT_GT(images[0].height(), c.dots / 2);
    const double share = darkShare(images[0]);
    EXPECT_GT(share, 0.01) << "the bill shows text";
    EXPECT_LT(share, 0.5);
  }
  EXPECT_TRUE(logs_.isEmpty());
}

// Lines are grouped by table: both table-1 lines go into one image and one cut although the
// table-2 line lies between them.
TEST_F(HtmlBill, TablesGiveOneImageAndOneCutEach) {
  REQUIRE_BROWSER();
  FakePrinter printer;
  const QList<LineItemModel> lines = {dish(1, QStringLiteral("Cơm tấm"), table(QStringLiteral("1"), 1)),
                                      dish(2, QStringLiteral("Hủ tiếu"), table(QStringLiteral("2"), 2)),
                                      dish(3, QStringLiteral("Trà đá"), table(QStringLiteral("1"), 1))};
  ASSERT_TRUE(run(AppPrinterCommon::printBillReturnItems(lines, printer.printer())).isEmpty());
  const auto got = tickets(printer);
  ASSERT_EQ(got.size(), 2);
  for (const auto& t : got) {
    EXPECT_TRUE(t.cut);
    ASSERT_EQ(t.images().size(), 1);
    // 558 dots is paperDots for 80 mm, the size these tests get when none is set.
    EXPECT_EQ(t.images()[0].width(), 558);
  }
  EXPECT_GT(got[0].images()[0].height(), got[1].images()[0].height()) << "the first table has two rows";
}

TEST_F(HtmlBill, FontSizeChangesTheTextNotTheWidth) {
  REQUIRE_BROWSER();
  QList<QImage> images;
  // Sizes 8 and 27: the width stays at the paper width while the height must grow by more than a
  // quarter.
  for (qint64 size : {8, 27}) {
    setSettings([&](AppSettings& s) { s.billHtmlSetting.fontSize = size; });
    FakePrinter printer;
    ASSERT_TRUE(run(AppPrinterCommon::printBillReturnItems({dish(1, QStringLiteral("Phở"), table(QStringLiteral("3")))},
                                                           printer.printer()))
                    .isEmpty());
    images << tickets(printer).at(0).images().at(0);
  }
  EXPECT_EQ(images[0].width(), images[1].width());
  EXPECT_GT(images[1].height(), images[0].height() * 5 / 4);
}

// Renders htmlDocument directly; the picture's width is the body box, 302.36 CSS px, times device
// scale 3, within 3 pixels.
TEST_F(HtmlBill, RendererGivesTheBodyBoxAtScaleThree) {
  REQUIRE_BROWSER();
  const QString html = AppPrinterHtmlUtils::htmlDocument({dish(1, QStringLiteral("Gỏi cuốn"), table(QStringLiteral("1")))},
                                                         QString(), QStringLiteral("1"), 16, QDateTime::currentDateTime());
  const QImage image = QImage::fromData(run(HtmlToImage::instance().render(html)), "PNG");
  ASSERT_FALSE(image.isNull());
  EXPECT_NEAR(image.width(), 906, 3) << "302.36 CSS px at device scale 3";
}

TEST_F(HtmlBill, ARowWiderThanTheReceiptKeepsItsLastColumns) {
  REQUIRE_BROWSER();
  // Cells do not wrap, so a long name widens the table past the body; the picture grows with it
  // instead of cutting off quantity and turn.
  const auto picture = [&](const QString& name) {
    const QString html = AppPrinterHtmlUtils::htmlDocument({dish(1, name, table(QStringLiteral("1")))}, QString(),
                                                           QStringLiteral("1"), 16, QDateTime::currentDateTime());
    return QImage::fromData(run(HtmlToImage::instance().render(html)), "PNG");
  };
  EXPECT_NEAR(picture(QStringLiteral("Phở")).width(), 906, 3);
  const QImage wide = picture(QStringLiteral("Lẩu Thái hải sản đặc biệt cho bốn người ăn no nê"));
  EXPECT_GT(wide.width(), 906 + 150);
  // The table's right border is drawn whole in the picture: a dark line down its last columns.
  int longestDarkRun = 0;
  // Looks only at the last six pixel columns and keeps the longest vertical run darker than gray
  // 96 in any of them.
  for (int x = std::max(0, wide.width() - 6); x < wide.width(); ++x) {
    int run = 0;
    for (int y = 0; y < wide.height(); ++y) {
      run = qGray(wide.pixel(x, y)) < 96 ? run + 1 : 0;
      longestDarkRun = std::max(longestDarkRun, run);
    }
  }
  EXPECT_GT(longestDarkRun, 60) << "the right border of the table is cut off";
}

TEST_F(HtmlBill, PageIsLaidOutForPrintIn1280x1024AtScale3) {
  REQUIRE_BROWSER();
  // The body is 100 px wide only for print media in that viewport, else 10 px; 3 pixels a px.
  const QString html = QStringLiteral(
      "<html><head><style>body { margin: 0; width: 10px; height: 10px; background: black; }"
      "@media print and (width: 1280px) and (height: 1024px) { body { width: 100px; } }"
      "</style></head><body></body></html>");
  const QImage image = QImage::fromData(run(HtmlToImage::instance().render(html)), "PNG");
  ASSERT_FALSE(image.isNull());
  // 300 x 30 is the 100 by 10 px body at 3 pixels per px, which needs the print media query to
  // have matched.
  EXPECT_EQ(image.size(), QSize(300, 30));
}

TEST_F(HtmlBill, PageLoadsNothingButTheDocument) {
  REQUIRE_BROWSER();
  // Any connection to this local server counts as a load and is aborted at once.
  QTcpServer outside;
  ASSERT_TRUE(outside.listen(QHostAddress::LocalHost, 0));
  int attempts = 0;
  QObject::connect(&outside, &QTcpServer::newConnection, [&] {
    while (auto* s = outside.nextPendingConnection()) {
      ++attempts;
      s->abort();
    }
  });
  const QString base = QStringLiteral("http://127.0.0.1:%1").arg(outside.serverPort());
  // A stylesheet, script, image, frame and CSS background all point at the local server.
  const QString html = QStringLiteral(
                           "<html><head><link rel=\"stylesheet\" href=\"%1/s.css\"><script src=\"%1/x.js\"></script>"
                           "</head><body style=\"width: 100px\"><p>Hi</p><img src=\"%1/a.png\">"
                           "<iframe src=\"%1/frame\"></iframe><div style=\"background: url(%1/b.png)\">x</div>"
                           "</body></html>")
                           .arg(base);
  EXPECT_FALSE(run(HtmlToImage::instance().render(html)).isEmpty());
  // Gives a late request 300 ms to arrive before counting.
  QTest::qWait(300);
  EXPECT_EQ(attempts, 0);
}

TEST_F(HtmlBill, TheKeptPageDrawsEachBillAsANewPageDoesToThePixel) {
  REQUIRE_BROWSER();
  // Bills of different heights and widths, each drawn on the kept page right after another
  // one, against the same bill on a page of its own; then the printer rasters of the three paper
  // sizes made from both pictures.
  auto& renderer = HtmlToImage::instance();
  const auto bill = [&](const QList<LineItemModel>& lines, const QString& notes, qint64 fontSize) {
    return AppPrinterHtmlUtils::htmlDocument(lines, notes, QStringLiteral("7"), fontSize,
                                             QDateTime(QDate(2025, 1, 6), QTime(8, 5, 9)));
  };
  QList<LineItemModel> many;
  for (int i = 0; i < 14; ++i)
    many << dish(i + 1, QStringLiteral("Bún bò Huế đặc biệt %1").arg(i), table(QStringLiteral("7")), 1 + i % 3);
  const QStringList documents = {
      bill({dish(1, QStringLiteral("Phở"), table(QStringLiteral("7")))}, QString(), 16),
      bill(many, QStringLiteral("#1: Ít cay\n#2: Mang về"), 21),
      bill({dish(1, QStringLiteral("Lẩu Thái hải sản đặc biệt cho bốn người ăn no nê"), table(QStringLiteral("7")))},
           QString(), 27),
  };
  const auto picture = [&](const QString& html) {
    const QByteArray png = run(renderer.render(html));
    EXPECT_FALSE(png.isEmpty());
    return png;
  };
  const auto pixels = [](const QByteArray& png) {
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
  };
  const auto printed = [](const QByteArray& png, int dots) {
    return EscPosDecoder::decode(AppPrinterHtmlUtils::rasterTicket(png, dots)).at(0).images().at(0);
  };
  // For each document: a reference from a fresh page, then in Kept mode the next document is drawn
  // first so the page holds another bill, then the document again; pixels and rasters must match.
  for (qsizetype i = 0; i < documents.size(); ++i) {
    SCOPED_TRACE(i);
    renderer.setPages(HtmlToImage::Pages::OnePerDocument);
    const QByteArray reference = picture(documents[i]);
    renderer.setPages(HtmlToImage::Pages::Kept);
    picture(documents[(i + 1) % documents.size()]);  // the page held another bill just before
    const QByteArray kept = picture(documents[i]);
    const QImage expected = pixels(reference);
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(pixels(kept).size(), expected.size());
    // QImage equality compares every pixel; both are converted to ARGB32 first so the format
    // cannot differ.
    EXPECT_TRUE(pixels(kept) == expected);
    for (const int dots : {372, 558, 503})
      EXPECT_TRUE(printed(kept, dots) == printed(reference, dots)) << dots << " dots";
  }
}

TEST_F(HtmlBill, DocumentsDrawnAtTheSameTimeEachGetTheirOwnPicture) {
  REQUIRE_BROWSER();
  // The second must not replace the first's document on the kept page while that is drawn.
  auto& renderer = HtmlToImage::instance();
  const auto page = [](int width) {
    return QStringLiteral("<html><body style=\"margin: 0; width: %1px; height: 20px; background: black\"></body></html>")
        .arg(width);
  };
  // Both render tasks are created before either is awaited, so the two documents are in flight
  // together.
  const auto together = [&]() -> QCoro::Task<QList<QByteArray>> {
    auto first = renderer.render(page(50));
    auto second = renderer.render(page(80));
    QList<QByteArray> pictures;
    pictures << co_await std::move(first);
    pictures << co_await std::move(second);
    co_return pictures;
  };
  ASSERT_FALSE(run(renderer.render(page(10))).isEmpty());  // a page is kept
  const QList<QByteArray> pictures = run(together());
  // 50 x 20 and 80 x 20 at scale 3; a picture of the other document would have the other width.
  EXPECT_EQ(QImage::fromData(pictures.at(0), "PNG").size(), QSize(150, 60));
  EXPECT_EQ(QImage::fromData(pictures.at(1), "PNG").size(), QSize(240, 60));
}

TEST_F(HtmlBill, BrowserIsStartedAgainWhenItHasGone) {
  REQUIRE_BROWSER();
  auto& renderer = HtmlToImage::instance();
  const QString html = QStringLiteral("<html><body style=\"width: 50px\">x</body></html>");
  ASSERT_FALSE(run(renderer.render(html)).isEmpty());
  const qint64 first = renderer.browserProcessId();
  ASSERT_GT(first, 0);
  ASSERT_FALSE(run(renderer.render(html)).isEmpty());
  EXPECT_EQ(renderer.browserProcessId(), first) << "reused while connected";

  ::kill(static_cast<pid_t>(first), SIGKILL);
  ASSERT_TRUE(QTest::qWaitFor([&] { return renderer.browserProcessId() == 0; }, 5000));
  // The next render must start a fresh browser with a new process id.
  ASSERT_FALSE(run(renderer.render(html)).isEmpty());
  EXPECT_NE(renderer.browserProcessId(), first);
  EXPECT_GT(renderer.browserProcessId(), 0);
}
