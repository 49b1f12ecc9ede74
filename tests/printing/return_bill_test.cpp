/*
 * Tests AppPrinterCommon::printBillReturnItems by decoding what a FakePrinter received. The cases
 * cover the header, the row style chosen by the stored billReturnType, wrapped long names, and one
 * ticket per table over a single connection. They also cover the lines answered back when printing
 * stops, with the one diagnostic record it writes.
 */
#include "printing_fixture.h"

#include "utils/app_printer/app_printer_common.h"

using namespace qzx;

class ReturnBill : public PrintingTest {
 protected:
  // The line gets an empty PrinterModel, since the bill's printer is passed separately to the
  // print call. timesOrder and notes are then overwritten.
  LineItemModel returned(qint64 id, const QString& name, qint64 quantity, qint64 times, const TableModel& on,
                         const QString& notes = QString()) {
    auto l = line(id, name, PrinterModel{}, quantity, QStringLiteral("Phần"), on);
    l.timesOrder = times;
    l.notes = notes;
    return l;
  }
};

TEST_F(ReturnBill, RowStylesFollowTheStoredTemplate) {
  struct Case {
    BillReturnItemType type;
    QString name;
    int height;
  };
  // The note is appended to the name as "(G.chu: ...)" and the text comes out without accents.
  // uppercase capitalises the whole name and note, and byHeight keeps the text but doubles the
  // height.
  const Case cases[] = {
      {BillReturnItemType::normal, QStringLiteral("Cha ca La Vong (G.chu: it hanh)"), 1},
      {BillReturnItemType::uppercase, QStringLiteral("CHA CA LA VONG (G.CHU: IT HANH)"), 1},
      {BillReturnItemType::byHeight, QStringLiteral("Cha ca La Vong (G.chu: it hanh)"), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(rec::enumName(c.type).toStdString());
    setSettings([&](AppSettings& s) { s.billReturnType = c.type; });
    FakePrinter printer;
    auto dish = returned(1, QStringLiteral("Chả cá Lã Vọng"), 2, 3, table(QStringLiteral("A5")),
                         QStringLiteral("ít hành"));
    // With quantity 2 and one portion cancelled, the row is expected to show a quantity of 1.
    dish.quantityCancel = 1;
    ASSERT_TRUE(run(AppPrinterCommon::printBillReturnItems({dish}, printer.printer())).isEmpty());
    const auto got = tickets(printer);
    ASSERT_EQ(got.size(), 1);
    const auto& t = got[0];
    // The first six texts are the restaurant name, its address, the title, the table, a 48-dash
    // rule and the column header.
    QStringList head = t.texts().mid(0, 6);
    EXPECT_EQ(head, (QStringList{QStringLiteral("Quan An Ngon"), QStringLiteral("12 Ly Thuong Kiet"),
                                 QStringLiteral("BILL TRA DO"), QStringLiteral("Ban: A5"), QString(48, QLatin1Char('-')),
                                 QStringLiteral("TEN MONSLLUOT")}));
    const auto* row = t.find(QStringLiteral("(G."));
    ASSERT_NE(row, nullptr);
    // The third cell is "#" followed by timesOrder, here 3.
    EXPECT_EQ(row->cells(), (QStringList{c.name, QStringLiteral("1"), QStringLiteral("#3")}));
    for (const auto& s : row->segments) {
      EXPECT_EQ(s.style.height, c.height);
      EXPECT_EQ(s.style.width, 1);
      EXPECT_EQ(s.style.font, 0);
      EXPECT_EQ(s.style.codePage, 0) << "CP437 is page 0";
      EXPECT_FALSE(s.style.bold);
    }
  }
}

// A name too long for one line wraps, and the quantity and call number go on its last line. Combo
// parts are printed as rows of their own.
TEST_F(ReturnBill, BrokenNamesCarryQuantityAndTurnOnTheirLastLine) {
  FakePrinter printer;
  auto dish = returned(1, QStringLiteral("Lẩu Thái hải sản đặc biệt cho bốn người ăn"), 1, 2, table(QStringLiteral("7")));
  auto part = returned(2, QStringLiteral("Rau nhúng"), 1, 2, table(QStringLiteral("7")));
  part.unit = QStringLiteral("Đĩa");
  dish.comboItems = {part};
  ASSERT_TRUE(run(AppPrinterCommon::printBillReturnItems({dish}, printer.printer())).isEmpty());
  const auto t = tickets(printer).at(0);
  const auto* first = t.find(QStringLiteral("Lau Thai"));
  ASSERT_NE(first, nullptr);
  // The name column holds "Lau Thai hai san dac biet cho\nbon nguoi an": the printer breaks the
  // line there and the other two columns follow on the second line.
  EXPECT_EQ(first->cells(), (QStringList{QStringLiteral("Lau Thai hai san dac biet cho")}));
  const auto* last = t.find(QStringLiteral("bon nguoi an"));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->cells(), (QStringList{QStringLiteral("bon nguoi an"), QStringLiteral("1"), QStringLiteral("#2")}));
  // segments[1] is the quantity cell on the wrapped line. Its dot position is pinned so the column
  // lines up with unwrapped rows.
  EXPECT_EQ(last->segments[1].position, 409);
  // A combo part is prefixed with "- " and shows its unit in the third column instead of a call
  // number.
  EXPECT_EQ(t.find(QStringLiteral("Rau nhung"))->cells(),
            (QStringList{QStringLiteral("- Rau nhung"), QStringLiteral("1"), QStringLiteral("Dia")}));
}

// a and c share table Bàn VIP on calls 1 and 2. b sits on a nameless table with id 2, and d has no
// table at all. The test expects three tickets over one connection, in that table order. Only the
// first ticket carries the call-note block.
TEST_F(ReturnBill, OneTicketPerTableWithTheOrderCallNotes) {
  FakePrinter printer;
  const TableModel t1 = table(QStringLiteral("Bàn VIP"), 1);
  const TableModel noName = table(QString(), 2);
  auto a = returned(1, QStringLiteral("Nem chua"), 1, 1, t1);
  a.orderTimeId = 501;
  a.noteOrderTime = QStringLiteral("Khách dị ứng đậu phộng");
  auto b = returned(2, QStringLiteral("Bò tái chanh"), 2, 1, noName);
  auto c = returned(3, QStringLiteral("Ốc hương"), 1, 2, t1);
  c.orderTimeId = 502;
  auto d = returned(4, QStringLiteral("Canh cua"), 1, 1, noName);
  // d still gets its own ticket, separate from b's nameless table, even though both print the same
  // empty table label.
  d.table.reset();  // no table at all
  ASSERT_TRUE(run(AppPrinterCommon::printBillReturnItems({a, b, c, d}, printer.printer())).isEmpty());
  const auto got = tickets(printer);
  ASSERT_EQ(printer.connectionCount(), 1);
  ASSERT_EQ(got.size(), 3);

  EXPECT_NE(got[0].find(QStringLiteral("Ban: Ban VIP")), nullptr);
  EXPECT_NE(got[0].find(QStringLiteral("Nem chua")), nullptr);
  EXPECT_NE(got[0].find(QStringLiteral("Oc huong")), nullptr);
  const QStringList texts = got[0].texts();
  const qsizetype label = texts.indexOf(QStringLiteral("Ghi chu: "));
  ASSERT_GE(label, 0);
  // The note line is "#" followed by timesOrder, then the folded note. Only a's call has a note
  // here.
  EXPECT_EQ(texts.at(label + 1), QStringLiteral("#1: Khach di ung dau phong"));

  for (int i : {1, 2}) {
    // The fourth text is the table label, which is empty after "Ban: " for both the nameless table
    // and the missing one.
    EXPECT_EQ(got[i].texts().at(3), QStringLiteral("Ban: ")) << "a table without a name, and no table";
    EXPECT_FALSE(got[i].texts().contains(QStringLiteral("Ghi chu: ")));
    EXPECT_TRUE(got[i].cut);
  }
  EXPECT_NE(got[1].find(QStringLiteral("Bo tai chanh")), nullptr);
  EXPECT_NE(got[2].find(QStringLiteral("Canh cua")), nullptr);
}

// The line on table 2 holds a character outside the folded Vietnamese set. Table 1's two lines go
// out on one ticket, and the lines of tables 2 and 3 come back as unprinted.
TEST_F(ReturnBill, AStoppedJobAnswersTheUnprintedTablesLines) {
  FakePrinter printer;
  const QList<LineItemModel> lines = {
      returned(1, QStringLiteral("Xôi gà"), 1, 1, table(QStringLiteral("1"), 1)),
      returned(2, QStringLiteral("Dimsum \u4E2D"), 1, 1, table(QStringLiteral("2"), 2)),
      returned(3, QStringLiteral("Chè"), 1, 1, table(QStringLiteral("1"), 1)),
      returned(4, QStringLiteral("Sữa chua"), 1, 1, table(QStringLiteral("3"), 3)),
  };
  EXPECT_EQ(ids(run(AppPrinterCommon::printBillReturnItems(lines, printer.printer()))), (QList<qint64>{2, 4}));
  const auto got = tickets(printer);
  ASSERT_EQ(got.size(), 1);
  EXPECT_NE(got[0].find(QStringLiteral("Xoi ga")), nullptr);
  EXPECT_NE(got[0].find(QStringLiteral("Che")), nullptr);
  ASSERT_EQ(logs_.size(), 1);
  EXPECT_EQ(logs_[0].action, QStringLiteral("printBillReturnItems"));
  // The request is stored as JSON text. Its keys are checked in exact order, and itemsPrintDone
  // holds the two printed lines.
  const Json request = rec::parseJson(logs_[0].request->get<std::string>());
  std::vector<std::string> keys;
  for (const auto& [k, v] : request.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"items", "itemsPrintDone", "itemsPrint"}));
  EXPECT_EQ(request["itemsPrintDone"].size(), 2u);

  logs_.clear();
  FakePrinter refused(QStringLiteral("127.0.0.3"), FakePrinter::Mode::refuse);
  // Against a refused printer nothing prints, so all four lines come back in input order. One
  // record is written, with the ip and port in its message.
  EXPECT_EQ(ids(run(AppPrinterCommon::printBillReturnItems(lines, refused.printer()))), (QList<qint64>{1, 2, 3, 4}));
  ASSERT_EQ(logs_.size(), 1);
  EXPECT_EQ(logs_[0].errorMessage,
            QStringLiteral("Lỗi kết nối máy in: 127.0.0.3:") + QString::number(refused.port()));
}
