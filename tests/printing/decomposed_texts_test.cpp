// Texts typed decomposed (a base letter and its combining marks, as some keyboards and systems
// write Vietnamese) print as the same texts typed precomposed, in every ticket text; a character
// that no Latin-1 letter stands for, however it is typed, still refuses the ticket.

#include "printing_fixture.h"

#include "utils/app_printer/app_printer_common.h"

using namespace qzx;

namespace {

bool hasCombiningMark(const QString& text) {
  for (const QChar c : text)
    if (c.category() == QChar::Mark_NonSpacing) return true;
  return false;
}

// Every segment of the ticket as printed: where it starts, its style and its text. The last line,
// the time of printing, is left out.
QStringList segmentsOf(const DecodedTicket& ticket) {
  QStringList out;
  const QString printedAt = ticket.texts().isEmpty() ? QString() : ticket.texts().last();
  for (const auto& line : ticket.lines) {
    if (line.isImage() || line.text() == printedAt) continue;
    for (const auto& s : line.segments) {
      const DecodedStyle& st = s.style;
      out << QStringLiteral("%1 a%2 b%3 u%4 f%5 %6x%7 t%8 \"%9\"")
                 .arg(s.position)
                 .arg(st.align)
                 .arg(st.bold)
                 .arg(st.underline)
                 .arg(st.font)
                 .arg(st.width)
                 .arg(st.height)
                 .arg(st.codePage.value_or(-1))
                 .arg(s.text);
    }
    out << QStringLiteral("LF");
  }
  return out;
}

}  // namespace

class DecomposedTexts : public PrintingTest {
 protected:
  // A line whose every text from outside (name, unit, notes, order-call note, table, a combo part),
  // and the restaurant's name and address, are `text`.
  static LineItemModel lineAllOf(const QString& text, const PrinterModel& printer) {
    setRestaurant(text, text);
    LineItemModel l = line(1, text, printer, 2, text, table(text));
    l.notes = text;
    l.orderTimeId = 9;
    l.noteOrderTime = text;
    l.comboItems = {line(2, text, PrinterModel{}, 1, text)};
    return l;
  }

  // The kitchen ticket and the return bill of that line, read back.
  static QList<DecodedTicket> ticketsOf(const QString& text) {
    FakePrinter kitchen;
    const LineItemModel l = lineAllOf(text, kitchen.printer());
    EXPECT_TRUE(run(AppPrinterCommon::printItems({l})).isEmpty()) << "kitchen ticket refused";
    FakePrinter bill;
    EXPECT_TRUE(run(AppPrinterCommon::printBillReturnItems({l}, bill.printer())).isEmpty()) << "return bill refused";
    return tickets(kitchen) + tickets(bill);
  }
};

TEST_F(DecomposedTexts, NamesTypedDecomposedPrintAsTheirPrecomposedForms) {
  struct Case {
    QString precomposed;
    QString folded;      // the dish as the kitchen ticket prints it
    QString decomposed;  // a spelling of its own; none: the canonical decomposition
  };
  const Case cases[] = {
      {QStringLiteral("Phở bò"), QStringLiteral("Pho bo")},
      {QStringLiteral("Gỏi cuốn"), QStringLiteral("Goi cuon")},
      {QStringLiteral("Bánh xèo"), QStringLiteral("Banh xeo")},
      {QStringLiteral("PHỞ BÒ"), QStringLiteral("PHO BO")},
      {QStringLiteral("GỎI CUỐN"), QStringLiteral("GOI CUON")},
      {QStringLiteral("BÁNH XÈO"), QStringLiteral("BANH XEO")},
      {QStringLiteral("Ếch xào lăn, nước mía"), QStringLiteral("Ech xao lan, nuoc mia")},
      {QStringLiteral("Đậu hũ chiên sả ỚT"), QStringLiteral("Dau hu chien sa OT")},
      // Latin-1 letters that are no Vietnamese letters print as Latin-1, however typed.
      {QStringLiteral("Crème brûlée, Ñoño"), QStringLiteral("Creme brûlee, Ñoño")},
      // The horn and the hook typed in the other order.
      {QStringLiteral("Phở"), QStringLiteral("Pho"), QStringLiteral("Pho\u0309\u031B")},
      // Half precomposed: the circumflex letter with a combining acute.
      {QStringLiteral("Gỏi cuốn"), QStringLiteral("Goi cuon"), QStringLiteral("Go\u0309i cu\u00F4\u0301n")},
  };
  for (const Case& c : cases) {
    const QString decomposed =
        c.decomposed.isEmpty() ? c.precomposed.normalized(QString::NormalizationForm_D) : c.decomposed;
    SCOPED_TRACE(decomposed.toStdString());
    ASSERT_NE(decomposed, c.precomposed);
    ASSERT_TRUE(hasCombiningMark(decomposed));
    const QList<DecodedTicket> precomposed = ticketsOf(c.precomposed);
    const QList<DecodedTicket> typed = ticketsOf(decomposed);
    ASSERT_EQ(precomposed.size(), 2);
    ASSERT_EQ(typed.size(), 2);
    for (int k = 0; k < 2; ++k)
      EXPECT_EQ(segmentsOf(typed[k]).join('\n').toStdString(), segmentsOf(precomposed[k]).join('\n').toStdString())
          << (k ? "return bill" : "kitchen ticket");
    // The dish and its combo part; the unit column wraps the rest of a long unit onto more rows.
    EXPECT_EQ(ticketDishNames({typed[0]}).mid(0, 2).join(" | ").toStdString(),
              (c.folded + QStringLiteral(" | - ") + c.folded).toStdString());
  }
}

TEST_F(DecomposedTexts, ACharacterOutsideLatin1AfterNormalisingStillRefusesTheTicket) {
  struct Case {
    QString name;
    const char* code;  // the character the refusal names
  };
  const Case cases[] = {
      {QStringLiteral("Phở bò \U0001F35C"), "U+1F35C"},
      {QStringLiteral("Mì \u4E2D"), "U+4E2D"},
      // A mark that no precomposed letter holds.
      {QStringLiteral("Bún x\u0303"), "U+0303"},
      {QStringLiteral("Gà \u0301"), "U+0301"},
  };
  for (const Case& c : cases) {
    for (const auto form : {QString::NormalizationForm_C, QString::NormalizationForm_D}) {
      const QString name = c.name.normalized(form);
      SCOPED_TRACE(name.toStdString());
      logs_.clear();
      FakePrinter printer;
      const LineItemModel refused = line(1, name, printer.printer());
      EXPECT_EQ(run(AppPrinterCommon::printItems({refused})), QList<LineItemModel>{refused});
      ASSERT_TRUE(printer.waitForClosed(1));
      EXPECT_TRUE(printer.bytes().isEmpty());
      ASSERT_EQ(logs_.size(), 1);
      EXPECT_TRUE(logs_[0].errorMessage->contains(QLatin1String(c.code))) << logs_[0].errorMessage->toStdString();
    }
  }
}
