/*
 * Checks the kitchen and cancel tickets AppPrinterCommon::printItems sends as ESC/POS text to fake
 * printers: exact bytes for a small ticket, the decoded texts and styles, combo parts, long names
 * and notes. It also fixes how lines are spread over printers, that printers on the API server's
 * host are skipped, and the leftover list, the lines not printed, in their given order. When a job
 * stops, one log entry is written whose request keys and error message are checked. Names go in
 * with Vietnamese marks and are expected back folded to plain letters.
 */
#include "printing_fixture.h"

#include "utils/app_printer/app_printer_common.h"

#include <QRegularExpression>

using namespace qzx;

namespace {

// Matches the date line: an English weekday, a comma, two-digit, two-digit and four-digit date
// fields, and a time with two-digit fields.
const QString kDatePattern = QStringLiteral(
    "(Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday), \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d");

}  // namespace

class KitchenTickets : public PrintingTest {};

// The expected bytes run from the start up to the date and from the line end after it; the date
// varies and is matched against kDatePattern.
TEST_F(KitchenTickets, SmallKitchenTicketIsExactlyTheseBytes) {
  FakePrinter printer;
  auto l = line(1, QStringLiteral("Phở bò"), printer.printer(), 3, QStringLiteral("Bát"));
  // Quantity 3 with one cancelled: the item row shows 2.
  l.quantityCancel = 1;
  ASSERT_TRUE(run(AppPrinterCommon::printItems({l})).isEmpty());
  ASSERT_TRUE(printer.waitForClosed(1));
  const QByteArray got = printer.bytes();

  // Forty-eight dashes, the rule width of a text ticket.
  const QByteArray dash(48, '-');
  const QByteArray head =
      // restaurant name: centre, bold, 2x2
      bytes({0x1B, '$', 0, 0, 0x1B, 'a', 1, 0x1B, 'E', 1, 0x1D, '!', 0x11, 0x1C, '.'}) + "Quan An Ngon\n" +
      // address: bold off, 1x1
      bytes({0x1B, '$', 0, 0, 0x1B, 'E', 0, 0x1D, '!', 0x00, 0x1C, '.'}) + "12 Ly Thuong Kiet\n" +
      "\n" +
      bytes({0x1B, '$', 0, 0, 0x1B, 'E', 1, 0x1D, '!', 0x11, 0x1C, '.'}) + "Ban: T1\n" +
      bytes({0x1B, '$', 0, 0, 0x1B, 'a', 0, 0x1B, 'E', 0, 0x1D, '!', 0x00, 0x1C, '.'}) + dash + "\n" +
      // header row: TEN MON at 0, SL centred at 403, DVT right-aligned at 517
      bytes({0x1B, '$', 0, 0, 0x1B, 'E', 1, 0x1C, '.'}) + "TEN MON" +
      bytes({0x1B, '$', 0x93, 0x01, 0x1B, 'a', 1, 0x1C, '.'}) + "SL" +
      bytes({0x1B, '$', 0x05, 0x02, 0x1B, 'a', 2, 0x1C, '.'}) + "DVT\n" +
      // item row, double height: name, remaining quantity at 409, unit at 517
      bytes({0x1B, '$', 0, 0, 0x1B, 'a', 0, 0x1B, 'E', 0, 0x1D, '!', 0x01, 0x1C, '.'}) + "Pho bo" +
      bytes({0x1B, '$', 0x99, 0x01, 0x1B, 'a', 1, 0x1C, '.'}) + "2" +
      bytes({0x1B, '$', 0x05, 0x02, 0x1B, 'a', 2, 0x1C, '.'}) + "Bat\n" +
      bytes({0x1B, '$', 0, 0, 0x1B, 'a', 0, 0x1D, '!', 0x00, 0x1C, '.'}) + dash + "\n" +
      bytes({0x1B, '$', 0, 0, 0x1B, 'a', 1, 0x1C, '.'}) + "Powered by Kestrow.,JSC\n" +
      bytes({0x1B, '$', 0, 0, 0x1C, '.'});
  // A newline ends the date, then five more line feeds and the closing command.
  const QByteArray tail = QByteArray("\n") + QByteArray(5, '\n') + bytes({0x1D, 0x56, 0x30});

  ASSERT_TRUE(got.startsWith(head)) << got.left(head.size()).toHex(' ').toStdString() << "\nexpected\n"
                                    << head.toHex(' ').toStdString();
  ASSERT_TRUE(got.endsWith(tail)) << got.right(tail.size()).toHex(' ').toStdString();
  // Everything between head and tail must be the date alone, anchored at both ends.
  const QString date = QString::fromLatin1(got.mid(head.size(), got.size() - head.size() - tail.size()));
  EXPECT_TRUE(QRegularExpression(QLatin1Char('^') + kDatePattern + QLatin1Char('$')).match(date).hasMatch())
      << date.toStdString();
}

TEST_F(KitchenTickets, KitchenAndCancelTicketsReadAsACookSeesThem) {
  struct Case {
    bool isCancel;
    QStringList texts;
  };
  // Each case prints the same line once as a kitchen ticket and once as a cancel ticket.
  const QString dash(48, QLatin1Char('-'));
  const Case cases[] = {
      {false,
       {QStringLiteral("Quan An Ngon"), QStringLiteral("12 Ly Thuong Kiet"), QStringLiteral("Ban: San vuon 2"),
        dash, QStringLiteral("TEN MONSLDVT"), QStringLiteral("Ga nuong mat ong2Con"), dash,
        QStringLiteral("Powered by Kestrow.,JSC")}},
      {true,
       {QStringLiteral("Quan An Ngon"), QStringLiteral("12 Ly Thuong Kiet"), QStringLiteral("BILL HUY MON"),
        QStringLiteral("Ban: San vuon 2"), dash, QStringLiteral("TEN MONSLDVT"), QStringLiteral("Ga nuong mat ong2Con"),
        dash, QStringLiteral("Powered by Kestrow.,JSC")}},
  };
  for (const auto& c : cases) {
    FakePrinter printer;
    const auto l = line(1, QStringLiteral("Gà nướng mật ong"), printer.printer(), 2, QStringLiteral("Con"),
                        table(QStringLiteral("Sân vườn 2")));
    ASSERT_TRUE(run(AppPrinterCommon::printItems({l}, c.isCancel)).isEmpty());
    const auto got = tickets(printer);
    ASSERT_EQ(got.size(), 1);
    const auto& t = got[0];
    EXPECT_TRUE(t.cut);
    QStringList texts = t.texts();
    ASSERT_FALSE(texts.isEmpty());
    // The date is the last text line; removing it leaves only lines that do not vary.
    const QString date = texts.takeLast();
    EXPECT_TRUE(QRegularExpression(kDatePattern).match(date).hasMatch()) << date.toStdString();
    EXPECT_EQ(texts, c.texts) << (c.isCancel ? "cancel" : "kitchen");

    const auto* name = t.find(QStringLiteral("Quan An Ngon"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->segments[0].style, (DecodedStyle{1, true, false, 0, 2, 2, std::nullopt}));
    if (c.isCancel) {
      // BILL HUY MON appears only on cancel tickets, between the address and the table line, in
      // the name's style.
      EXPECT_EQ(t.find(QStringLiteral("BILL HUY MON"))->segments[0].style, name->segments[0].style);
    }
    EXPECT_EQ(t.find(QStringLiteral("Ban: "))->segments[0].style, name->segments[0].style);
    const auto* header = t.find(QStringLiteral("TEN MON"));
    EXPECT_EQ(header->cells(), (QStringList{QStringLiteral("TEN MON"), QStringLiteral("SL"), QStringLiteral("DVT")}));
    for (const auto& s : header->segments) EXPECT_TRUE(s.style.bold);
    // Item segments are name, quantity and unit, each double height, single width and not bold,
    // aligned 0, 1 and 2 as in the byte test's item row.
    const auto* item = t.find(QStringLiteral("Ga nuong"));
    ASSERT_EQ(item->segments.size(), 3);
    for (const auto& s : item->segments) {
      EXPECT_EQ(s.style.height, 2);
      EXPECT_EQ(s.style.width, 1);
      EXPECT_FALSE(s.style.bold);
    }
    EXPECT_EQ((QList<int>{item->segments[0].style.align, item->segments[1].style.align, item->segments[2].style.align}),
              (QList<int>{0, 1, 2}));
    EXPECT_EQ(t.find(QStringLiteral("Ghi chu")), nullptr) << "no notes block without notes";
  }
}

TEST_F(KitchenTickets, NotesComboPartsAndLongNames) {
  FakePrinter printer;
  auto l = line(1, QStringLiteral("Combo lẩu Thái hải sản đặc biệt cho bốn người"), printer.printer(), 1,
                QStringLiteral("Nồi"));
  l.notes = QStringLiteral("Ít cay, không hành");
  auto part = line(2, QStringLiteral("Chả giò"), PrinterModel{}, 3, QStringLiteral("Cuốn"));
  part.quantityCancel = 1;
  auto drink = line(3, QStringLiteral("Trà đá"), PrinterModel{}, 4, QStringLiteral("Ly"));
  l.comboItems = {part, drink};
  ASSERT_TRUE(run(AppPrinterCommon::printItems({l})).isEmpty());
  const auto got = tickets(printer);
  ASSERT_EQ(got.size(), 1);
  const auto& t = got[0];

  // A long name is broken at blanks; quantity and unit follow on its last line.
  const auto* item = t.find(QStringLiteral("Combo lau"));
  ASSERT_NE(item, nullptr);
  // The first line holds only the words that fit and carries no quantity or unit cells.
  EXPECT_EQ(item->cells(), (QStringList{QStringLiteral("Combo lau Thai hai san dac biet")}));
  const auto* last = t.find(QStringLiteral("cho bon nguoi"));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->cells(), (QStringList{QStringLiteral("cho bon nguoi"), QStringLiteral("1"), QStringLiteral("Noi")}));
  // The name's last line keeps the item's double height.
  EXPECT_EQ(last->segments[0].style.height, 2);

  const auto* first = t.find(QStringLiteral("Cha gio"));
  ASSERT_NE(first, nullptr);
  // The first part is indented two spaces before its dash.
  EXPECT_EQ(first->segments[0].text, QStringLiteral("  - Cha gio"));
  // Part quantity 3 with one cancelled shows 2.
  EXPECT_EQ(first->cells().mid(1), (QStringList{QStringLiteral("2"), QStringLiteral("Cuon")}));
  EXPECT_EQ(first->segments[1].position, 371) << "the part's quantity is left-aligned";
  EXPECT_EQ(first->segments[2].style.align, 2);
  // Parts print at normal height, unlike the main item.
  EXPECT_EQ(first->segments[0].style.height, 1);
  EXPECT_EQ(t.find(QStringLiteral("Tra da"))->cells(),
            (QStringList{QStringLiteral("- Tra da"), QStringLiteral("4"), QStringLiteral("Ly")}));

  // The notes block follows a dash rule: a bold, underlined label, then the note text in the
  // default style.
  const qsizetype label = t.texts().indexOf(QStringLiteral("Ghi chu: "));
  ASSERT_GE(label, 0);
  EXPECT_EQ(t.texts().at(label + 1), QStringLiteral("It cay, khong hanh"));
  EXPECT_EQ(t.texts().at(label - 1), QString(48, QLatin1Char('-')));
  const auto* labelLine = t.find(QStringLiteral("Ghi chu: "));
  EXPECT_TRUE(labelLine->segments[0].style.bold);
  EXPECT_TRUE(labelLine->segments[0].style.underline);
  const auto* noteLine = t.find(QStringLiteral("It cay"));
  EXPECT_EQ(noteLine->segments[0].style, DecodedStyle{});
}

TEST_F(KitchenTickets, OneTicketPerLineOnEachLinesPrinterAndServerHostPrintersSkipped) {
  FakePrinter grill(QStringLiteral("127.0.0.2"));
  FakePrinter bar(QStringLiteral("127.0.0.3"));
  FakePrinter cashier(QStringLiteral("127.0.0.4"));
  LocalStorage::setApiUrl(QStringLiteral("http://127.0.0.4:8080/"));  // the cashier's printer is the server host's
  const QList<LineItemModel> lines = {
      line(1, QStringLiteral("Bò lúc lắc"), grill.printer(QStringLiteral("Bep nuong"))),
      line(2, QStringLiteral("Sinh tố bơ"), bar.printer(QStringLiteral("Quay bar"))),
      line(3, QStringLiteral("Cơm chiên"), cashier.printer(QStringLiteral("Thu ngan"))),
      line(4, QStringLiteral("Mực nướng"), grill.printer(QStringLiteral("Bep nuong"))),
  };
  EXPECT_TRUE(run(AppPrinterCommon::printItems(lines)).isEmpty());

  const auto grillTickets = tickets(grill);
  // Both grill lines go over one connection but as two tickets, in line order.
  ASSERT_EQ(grill.connectionCount(), 1) << "one connection per job and printer";
  ASSERT_EQ(grillTickets.size(), 2);
  EXPECT_NE(grillTickets[0].find(QStringLiteral("Bo luc lac")), nullptr);
  EXPECT_NE(grillTickets[1].find(QStringLiteral("Muc nuong")), nullptr);
  const auto barTickets = tickets(bar);
  ASSERT_EQ(barTickets.size(), 1);
  EXPECT_NE(barTickets[0].find(QStringLiteral("Sinh to bo")), nullptr);
  // The cashier's printer shares its host with the API URL, so it is never connected to, and
  // nothing is logged.
  EXPECT_EQ(cashier.connectionCount(), 0);
  EXPECT_TRUE(logs_.isEmpty());

  // The skipped printer's lines are not leftovers, even when the job stops on another printer.
  FakePrinter gone(QStringLiteral("127.0.0.5"), FakePrinter::Mode::refuse);
  const QList<LineItemModel> more = {line(5, QStringLiteral("Cơm chiên"), cashier.printer()),
                                     line(6, QStringLiteral("Canh chua"), gone.printer())};
  EXPECT_EQ(ids(run(AppPrinterCommon::printItems(more))), (QList<qint64>{6}));
}

TEST_F(KitchenTickets, LeftoversAreTheLinesNotPrintedInTheGivenOrder) {
  struct Case {
    const char* what;
    FakePrinter::Mode second;
    bool secondFirst;
    QList<qint64> left;
    int printedOnFirst;
  };
  // With p2's line last, p1's two lines print and only 3 is left; with it first, the job stops at
  // once and all three are left in their given order.
  const Case cases[] = {
      {"second printer refuses", FakePrinter::Mode::refuse, false, {3}, 2},
      {"second printer drops the connection", FakePrinter::Mode::drop, false, {3}, 2},
      {"second printer does not answer", FakePrinter::Mode::stall, false, {3}, 2},
      {"refusing printer comes first", FakePrinter::Mode::refuse, true, {3, 1, 2}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    logs_.clear();
    FakePrinter p1(QStringLiteral("127.0.0.2"));
    FakePrinter p2(QStringLiteral("127.0.0.3"), c.second);
    QList<LineItemModel> lines = {line(1, QStringLiteral("Gỏi cuốn"), p1.printer()),
                                  line(2, QStringLiteral("Nem rán"), p1.printer())};
    const auto other = line(3, QStringLiteral("Bún chả"), p2.printer());
    if (c.secondFirst) lines.prepend(other);
    else lines.append(other);

    EXPECT_EQ(ids(run(AppPrinterCommon::printItems(lines))), c.left);
    if (c.printedOnFirst > 0) {
      EXPECT_EQ(tickets(p1).size(), c.printedOnFirst);
    } else {
      // The job stopped before reaching p1, so p1 was never connected to.
      EXPECT_EQ(p1.connectionCount(), 0);
    }

    ASSERT_EQ(logs_.size(), 1);
    const auto& log = logs_[0];
    EXPECT_EQ(log.action, QStringLiteral("printItems"));
    // The request is logged as a JSON string; parsed, its keys must come in this order.
    ASSERT_TRUE(log.request && log.request->is_string());
    const Json request = rec::parseJson(log.request->get<std::string>());
    std::vector<std::string> keys;
    for (const auto& [k, v] : request.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"items", "isCancel", "itemsPrintDone", "itemsPrint"}));
    EXPECT_EQ(request["items"].size(), 3u);
    EXPECT_EQ(request["isCancel"], false);
    EXPECT_EQ(request["itemsPrintDone"].size(), static_cast<size_t>(c.printedOnFirst));
    // Only refuse and stall have a fixed reason here, naming the printer's host and port; it is
    // both the error message and the response.
    if (c.second == FakePrinter::Mode::refuse || c.second == FakePrinter::Mode::stall) {
      const QString reason = QStringLiteral("Lỗi kết nối máy in: 127.0.0.3:") + QString::number(p2.port());
      EXPECT_EQ(log.errorMessage, reason);
      EXPECT_EQ(log.response, Json(reason.toStdString()));
    }
  }
}

TEST_F(KitchenTickets, ATicketThatCannotBeEncodedStopsTheJobThere) {
  FakePrinter p1(QStringLiteral("127.0.0.2"));
  FakePrinter p2(QStringLiteral("127.0.0.3"));
  const QList<LineItemModel> lines = {
      line(1, QStringLiteral("Phở gà"), p1.printer()),
      line(2, QStringLiteral("Mì xào \u4E2D\u56FD"), p1.printer()),  // Chinese characters survive the folder
      line(3, QStringLiteral("Bánh mì"), p1.printer()),
      line(4, QStringLiteral("Cà phê sữa"), p2.printer()),
  };
  EXPECT_EQ(ids(run(AppPrinterCommon::printItems(lines))), (QList<qint64>{2, 3, 4}));
  const auto printed = tickets(p1);
  ASSERT_EQ(printed.size(), 1);
  EXPECT_NE(printed[0].find(QStringLiteral("Pho ga")), nullptr);
  EXPECT_EQ(p2.connectionCount(), 0);
  ASSERT_EQ(logs_.size(), 1);
  // The error names a character that could not be encoded by its code point.
  EXPECT_TRUE(logs_[0].errorMessage->contains(QStringLiteral("U+4E2D"))) << logs_[0].errorMessage->toStdString();
  const Json request = rec::parseJson(logs_[0].request->get<std::string>());
  ASSERT_EQ(request["itemsPrintDone"].size(), 1u);
  EXPECT_EQ(request["itemsPrintDone"][0]["id"], 1);
}

TEST_F(KitchenTickets, RestaurantHeaderFallsBackWhenNoneIsStored) {
  struct Case {
    std::optional<QString> name, address;
    QString expectedName, expectedAddress;
  };
  // With neither stored, the fixed name and the equals row; with only a name, the name folded to
  // plain letters over the equals row.
  const Case cases[] = {
      {std::nullopt, std::nullopt, QStringLiteral("Kestrow QZX"), QStringLiteral("=========")},
      {QStringLiteral("Nhà hàng Đông Á"), std::nullopt, QStringLiteral("Nha hang Dong A"), QStringLiteral("=========")},
  };
  for (const auto& c : cases) {
    setRestaurant(c.name, c.address);
    FakePrinter printer;
    ASSERT_TRUE(run(AppPrinterCommon::printItems({line(1, QStringLiteral("Chè"), printer.printer())})).isEmpty());
    const auto texts = tickets(printer).at(0).texts();
    EXPECT_EQ(texts.mid(0, 2), (QStringList{c.expectedName, c.expectedAddress}));
  }
}
