/*
 * Table-driven tests of three ticket text helpers. DiacriticFolder::fold maps Vietnamese accented
 * letters to plain letters and leaves every other character alone.
 * AppPrinterCommon::splitTextPrint breaks text longer than 32 characters at spaces into lines of
 * at most 31. AppPrinterCommon::getNotesOrderTime builds one note line per order call.
 */
#include "utils/app_printer/app_printer_common.h"
#include "utils/app_printer/diacritic_folder.h"

#include <gtest/gtest.h>

using namespace qzx;

TEST(DiacriticFolder, FoldsEveryVietnameseLetterAndNothingElse) {
  struct Case {
    QString text, folded;
  };
  // Each expected count equals the number of letters in its input, so every accented form becomes
  // exactly one plain letter of the same case.
  const Case cases[] = {
      {QStringLiteral("àáạảãâầấậẩẫăằắặẳẵ"), QString(17, QLatin1Char('a'))},
      {QStringLiteral("ÀÁẠẢÃÂẦẤẬẨẪĂẰẮẶẲẴ"), QString(17, QLatin1Char('A'))},
      {QStringLiteral("èéẹẻẽêềếệểễ"), QString(11, QLatin1Char('e'))},
      {QStringLiteral("ÈÉẸẺẼÊỀẾỆỂỄ"), QString(11, QLatin1Char('E'))},
      {QStringLiteral("òóọỏõôồốộổỗơờớợởỡ"), QString(17, QLatin1Char('o'))},
      {QStringLiteral("ÒÓỌỎÕÔỒỐỘỔỖƠỜỚỢỞỠ"), QString(17, QLatin1Char('O'))},
      {QStringLiteral("ùúụủũưừứựửữ"), QString(11, QLatin1Char('u'))},
      {QStringLiteral("ÙÚỤỦŨƯỪỨỰỬỮ"), QString(11, QLatin1Char('U'))},
      {QStringLiteral("ìíịỉĩ"), QString(5, QLatin1Char('i'))},
      {QStringLiteral("ÌÍỊỈĨ"), QString(5, QLatin1Char('I'))},
      {QStringLiteral("đĐ"), QStringLiteral("dD")},
      {QStringLiteral("ỳýỵỷỹ"), QString(5, QLatin1Char('y'))},
      {QStringLiteral("ỲÝỴỶỸ"), QString(5, QLatin1Char('Y'))},
      {QStringLiteral("Bún bò Huế, đặc biệt!"), QStringLiteral("Bun bo Hue, dac biet!")},
      {QStringLiteral("Gỏi cuốn tôm thịt (2 cuốn)"), QStringLiteral("Goi cuon tom thit (2 cuon)")},
      // other letters pass unchanged, including Latin-1 ones and characters no printer page holds
      {QStringLiteral("Paëlla Ñoño ü ç ß ä ï"), QStringLiteral("Paëlla Ñoño ü ç ß ä ï")},
      {QStringLiteral("Crème brûlée"), QStringLiteral("Creme brûlee")},  // è and é are Vietnamese letters too
      {QStringLiteral("Mì \u4E2D 1/2 @#"), QStringLiteral("Mi \u4E2D 1/2 @#")},
      {QString(), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(DiacriticFolder::fold(c.text), c.folded) << c.text.toStdString();
}

TEST(SplitTextPrint, BreaksLongNamesIntoLinesOfAtMost31) {
  struct Case {
    QString text;
    QStringList lines;
  };
  // Exactly 32 characters stay on one line, so breaking starts only above 32.
  const QString exactly32 = QStringLiteral("Lau thai hai san dac biet 4 nguo");  // 32
  const QString word40(40, QLatin1Char('x'));
  // For the 33-character name, "Lau thai hai san dac biet 4" is 27 characters, and adding " nguoi"
  // would make 33, so the break falls before nguoi. In the last case the first line is 29
  // characters, and the note part "(G.chu: It dau, nhieu hanh phi)" is exactly 31.
  const Case cases[] = {
      {exactly32, {exactly32}},
      // 33 characters of words
      {QStringLiteral("Lau thai hai san dac biet 4 nguoi"),
       {QStringLiteral("Lau thai hai san dac biet 4"), QStringLiteral("nguoi")}},
      // a long word stays whole on a line of its own
      {QStringLiteral("Ca ") + word40 + QStringLiteral(" nuong"),
       {QStringLiteral("Ca"), word40, QStringLiteral("nuong")}},
      {QStringLiteral("Com chien duong chau dac biet (G.chu: It dau, nhieu hanh phi)"),
       {QStringLiteral("Com chien duong chau dac biet"), QStringLiteral("(G.chu: It dau, nhieu hanh phi)")}},
      {QStringLiteral("Short"), {QStringLiteral("Short")}},
  };
  for (const auto& c : cases) {
    const QString got = AppPrinterCommon::splitTextPrint(c.text);
    EXPECT_EQ(got.split(QLatin1Char('\n')), c.lines) << c.text.toStdString();
    // The at-most-31 limit is checked only for inputs over 32 characters, and not on the line that
    // holds the 40-character word.
    for (const QString& l : got.split(QLatin1Char('\n')))
      if (c.text.size() > 32 && !l.contains(word40)) {
        EXPECT_LE(l.size(), 31) << l.toStdString();
      }
  }
}

TEST(NotesOrderTime, OneLinePerOrderCallWhoseFirstLineCarriesANote) {
  // make builds a bare line carrying only an id, an order call id, a call number and a note.
  const auto make = [](qint64 id, std::optional<qint64> call, qint64 times, const QString& note) {
    LineItemModel l;
    l.id = id;
    l.name = QStringLiteral("x");
    l.orderTimeId = call;
    l.timesOrder = times;
    l.noteOrderTime = note;
    return l;
  };
  struct Case {
    const char* what;
    QList<LineItemModel> lines;
    QString notes;
  };
  // Each call with a note adds "#" plus timesOrder, ": ", the note and a newline, in first-seen
  // order. Only the first line of each call is read. In the first case call 10's first line has an
  // empty note, so only call 11's note shows. Lines without an order call are skipped, and no
  // lines give an empty string.
  const Case cases[] = {
      {"two calls, one with a note",
       {make(1, 10, 1, QString()), make(2, 11, 2, QStringLiteral("Mang ra trước món chính")), make(3, 10, 1, QString())},
       QStringLiteral("#2: Mang ra trước món chính\n")},
      {"calls in first-seen order",
       {make(1, 11, 2, QStringLiteral("B")), make(2, 10, 1, QStringLiteral("A"))},
       QStringLiteral("#2: B\n#1: A\n")},
      {"only the first line of a call counts",
       {make(1, 10, 1, QString()), make(2, 10, 1, QStringLiteral("late note"))},
       QString()},
      {"lines without an order call are skipped", {make(1, std::nullopt, 3, QStringLiteral("lost"))}, QString()},
      {"no lines", {}, QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(AppPrinterCommon::getNotesOrderTime(c.lines), c.notes) << c.what;
}
