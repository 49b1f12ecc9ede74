#include "printing_fixture.h"

#include "utils/app_printer/app_printer_common.h"

#include <functional>

using namespace qzx;

namespace {

enum class TicketKind { kitchen, cancel, returnBill };

const char* kindName(TicketKind kind) {
  switch (kind) {
    case TicketKind::kitchen:
      return "kitchen ticket";
    case TicketKind::cancel:
      return "cancel ticket";
    case TicketKind::returnBill:
      return "return bill";
  }
  return "";
}

// True when some text segment of the ticket prints exactly `text`.
bool printsSegment(const DecodedTicket& ticket, const QString& text) {
  for (const auto& l : ticket.lines)
    for (const auto& s : l.segments)
      if (s.text == text) return true;
  return false;
}

}  // namespace

// Texts from the server and the waiters carrying printer commands: they must print as text, with
// a blank for each control character, and never reach the printer as a command.
class ControlBytes : public PrintingTest {
 protected:
  // What the printer received on its one connection, read back; a byte the builder never sends
  // fails the test here.
  static QList<DecodedTicket> readBack(const FakePrinter& printer) {
    try {
      return tickets(printer);
    } catch (const EscPosDecodeError& e) {
      ADD_FAILURE() << e.what();
      return {};
    }
  }

  // The line printed alone as the given kind on a printer of its own.
  static QList<DecodedTicket> printAlone(TicketKind kind, LineItemModel l) {
    FakePrinter printer;
    l.printer = printer.printer();
    const QList<LineItemModel> left = kind == TicketKind::returnBill
                                          ? run(AppPrinterCommon::printBillReturnItems({l}, printer.printer()))
                                          : run(AppPrinterCommon::printItems({l}, kind == TicketKind::cancel));
    EXPECT_TRUE(left.isEmpty()) << "the ticket was not printed";
    return readBack(printer);
  }

  static LineItemModel part(const QString& name, const QString& unit) { return line(2, name, PrinterModel{}, 2, unit); }
};

TEST_F(ControlBytes, HostileTextsPrintAsTextWithBlanksOnEveryTicket) {
  struct Case {
    const char* what;
    std::function<void(LineItemModel&)> place;  // puts the hostile text on the line or the restaurant
    std::optional<QString> onKitchen;           // what kitchen and cancel tickets print; none: not shown there
    std::optional<QString> onReturn;            // what the return bill prints
  };
  const Case cases[] = {
      {"dish name that opens the cash drawer (ESC p 0 25 250)",
       [](LineItemModel& l) { l.name = QStringLiteral("Pho\u001Bp\u0000\u0019\u00FA"); }, QStringLiteral("Pho p  u"),
       QStringLiteral("Pho p  u")},
      {"table name that cuts the paper and resets the printer (GS V 0, ESC @)",
       [](LineItemModel& l) { l.table = table(QStringLiteral("T1\u001DV0\u001B@")); }, QStringLiteral("Ban: T1 V0 @"),
       QStringLiteral("Ban: T1 V0 @")},
      {"ESC @ in a note", [](LineItemModel& l) { l.notes = QStringLiteral("\u001B@Ít cay"); },
       QStringLiteral(" @It cay"), QStringLiteral("Ga (G.chu:  @It cay)")},
      {"GS V 0 in a note", [](LineItemModel& l) { l.notes = QStringLiteral("Không hành\u001DV0"); },
       QStringLiteral("Khong hanh V0"), QStringLiteral("Ga (G.chu: Khong hanh V0)")},
      {"CR, LF, TAB, NUL and DEL in a note",
       [](LineItemModel& l) { l.notes = QStringLiteral("Ít\rcay\nko\thành\u0000đá\u007F"); },
       QStringLiteral("It cay ko hanh da "), QStringLiteral("Ga (G.chu: It cay ko hanh da )")},
      {"order-call note with ESC @, CR LF and GS V 0",
       [](LineItemModel& l) {
         l.orderTimeId = 9;
         l.noteOrderTime = QStringLiteral("Khách\u001B@ dị ứng\r\n\u001DV0");
       },
       std::nullopt, QStringLiteral("#1: Khach @ di ung   V0")},
      {"unit with LF that opens the cash drawer",
       [](LineItemModel& l) { l.unit = QStringLiteral("Bát\n\u001Bp\u0000\u0019\u00FA"); }, QStringLiteral("Bat  p  u"),
       std::nullopt},
      {"table name with LF and TAB", [](LineItemModel& l) { l.table = table(QStringLiteral("Sân\nvườn\t2")); },
       QStringLiteral("Ban: San vuon 2"), QStringLiteral("Ban: San vuon 2")},
      {"combo part name with GS V 0 and LF",
       [](LineItemModel& l) { l.comboItems = {part(QStringLiteral("Chả\u001DV0\ngiò"), QStringLiteral("Cuốn"))}; },
       QStringLiteral("  - Cha V0 gio"), QStringLiteral("  - Cha V0 gio")},
      {"combo part unit with LF and ESC @",
       [](LineItemModel& l) { l.comboItems = {part(QStringLiteral("Chả giò"), QStringLiteral("Cuốn\n\u001B@"))}; },
       QStringLiteral("Cuon  @"), QStringLiteral("Cuon  @")},
      {"restaurant name with LF that opens the cash drawer",
       [](LineItemModel&) {
         setRestaurant(QStringLiteral("Quán\u001Bp\u0000\u0019\u00FA\nNgon"), QStringLiteral("12 Lý Thường Kiệt"));
       },
       QStringLiteral("Quan p  u Ngon"), QStringLiteral("Quan p  u Ngon")},
      {"restaurant address with LF that cuts and resets",
       [](LineItemModel&) { setRestaurant(QStringLiteral("Quán Ăn Ngon"), QStringLiteral("12\u001DV0\nLý\u001B@")); },
       QStringLiteral("12 V0 Ly @"), QStringLiteral("12 V0 Ly @")},
      {"Vietnamese dish name mixed with ESC !, FS ., ESC E and LF",
       [](LineItemModel& l) { l.name = QStringLiteral("Bún\u001B!0chả\u001C.Hà\u001BE\u0001\nNội"); },
       QStringLiteral("Bun !0cha .Ha E  Noi"), QStringLiteral("Bun !0cha .Ha E  Noi")},
  };
  for (const auto& c : cases) {
    for (const TicketKind kind : {TicketKind::kitchen, TicketKind::cancel, TicketKind::returnBill}) {
      SCOPED_TRACE(std::string(c.what) + " on the " + kindName(kind));
      setRestaurant(QStringLiteral("Quán Ăn Ngon"), QStringLiteral("12 Lý Thường Kiệt"));
      LineItemModel l = line(1, QStringLiteral("Gà"), PrinterModel{});
      c.place(l);
      const auto got = printAlone(kind, l);
      EXPECT_EQ(got.size(), 1) << "one ticket, cut once at its end";
      if (got.size() != 1) continue;
      EXPECT_TRUE(got[0].cut);
      const auto& shown = kind == TicketKind::returnBill ? c.onReturn : c.onKitchen;
      if (shown) {
        EXPECT_TRUE(printsSegment(got[0], *shown))
            << "no segment \"" << shown->toStdString() << "\" in: " << got[0].texts().join(" | ").toStdString();
      }
    }
  }

  // A control byte beside a character the printer cannot carry: refused, and answered as given.
  FakePrinter printer;
  const auto refused = line(1, QStringLiteral("Mì\u001B@ \u4E2D"), printer.printer());
  EXPECT_EQ(run(AppPrinterCommon::printItems({refused})), QList<LineItemModel>{refused});
  ASSERT_TRUE(printer.waitForClosed(1));
  EXPECT_TRUE(printer.bytes().isEmpty());
}

TEST_F(ControlBytes, ReturnBillKeepsItsOwnLineBreaksAroundBlankedTexts) {
  FakePrinter printer;
  auto a = line(1, QStringLiteral("Lẩu\tThái hải sản đặc biệt cho\u001Bbốn người"), PrinterModel{});
  a.orderTimeId = 501;
  a.noteOrderTime = QStringLiteral("Ít\ncay\u001DV0");
  auto b = line(2, QStringLiteral("Nem"), PrinterModel{});
  b.orderTimeId = 502;
  b.timesOrder = 2;
  b.noteOrderTime = QStringLiteral("\u001B@Mang về\r");
  ASSERT_TRUE(run(AppPrinterCommon::printBillReturnItems({a, b}, printer.printer())).isEmpty());
  const auto got = readBack(printer);
  ASSERT_EQ(got.size(), 1);
  const auto& t = got[0];
  EXPECT_TRUE(t.cut);

  // The blanked TAB and ESC are blanks like any other: the name breaks at them as it would there,
  // and quantity and turn follow on its last line.
  const auto* first = t.find(QStringLiteral("Lau Thai"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->cells(), (QStringList{QStringLiteral("Lau Thai hai san dac biet cho")}));
  const auto* last = t.find(QStringLiteral("bon nguoi"));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->cells(), (QStringList{QStringLiteral("bon nguoi"), QStringLiteral("1"), QStringLiteral("#1")}));

  // One line per order call, each note on its own line.
  const QStringList texts = t.texts();
  const qsizetype label = texts.indexOf(QStringLiteral("Ghi chu: "));
  ASSERT_GE(label, 0);
  EXPECT_EQ(texts.mid(label + 1, 2), (QStringList{QStringLiteral("#1: It cay V0"), QStringLiteral("#2:  @Mang ve ")}));
}
