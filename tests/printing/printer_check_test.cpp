/*
 * Tests the printer reachability checks and PrinterConnection against FakePrinter instances that
 * accept, refuse, stall or drop connections. checkPrinter answers nullopt when the printer is
 * reachable, and otherwise a message naming the printer with its ip in parentheses. checkPrinters
 * tries the printers one after another and joins the failures into one message. The timing bounds
 * rest on the fixture's 1500 ms default connect timeout.
 */
#include "printing_fixture.h"

#include "utils/app_printer/app_printer_common.h"

#include <QElapsedTimer>

using namespace qzx;

class PrinterChecks : public PrintingTest {};

TEST_F(PrinterChecks, OnePrinterAnswersNothingOrTheMessage) {
  FakePrinter up;
  FakePrinter refused(QStringLiteral("127.0.0.3"), FakePrinter::Mode::refuse);
  FakePrinter silent(QStringLiteral("127.0.0.4"), FakePrinter::Mode::stall);
  PrinterModel badPort = up.printer(QStringLiteral("Bep lau"));
  // badPort keeps up's address, so only the invalid port makes it fail, and the expected message
  // shows that address.
  badPort.port = -1;
  // noAddress has a name but no ip, so its message shows empty parentheses.
  PrinterModel noAddress;
  noAddress.name = QStringLiteral("Chua cai dat");

  // A passing check opens one connection and closes it without sending a single byte.
  EXPECT_EQ(run(AppPrinterCommon::checkPrinter(up.printer())), std::nullopt);
  EXPECT_TRUE(up.waitForClosed(1)) << "the check opens a connection and drops it";
  EXPECT_TRUE(up.bytes().isEmpty());

  struct Case {
    PrinterModel printer;
    QString message;
  };
  const Case cases[] = {
      {refused.printer(QStringLiteral("Bếp nướng")), QStringLiteral("Không kết nối được máy in\n- Bếp nướng (127.0.0.3)\nVui lòng thử lại!")},
      {silent.printer(QStringLiteral("Quầy bar")), QStringLiteral("Không kết nối được máy in\n- Quầy bar (127.0.0.4)\nVui lòng thử lại!")},
      {badPort, QStringLiteral("Không kết nối được máy in\n- Bep lau (127.0.0.2)\nVui lòng thử lại!")},
      {noAddress, QStringLiteral("Không kết nối được máy in\n- Chua cai dat ()\nVui lòng thử lại!")},
  };
  for (const auto& c : cases) EXPECT_EQ(run(AppPrinterCommon::checkPrinter(c.printer)), c.message);
}

TEST_F(PrinterChecks, SeveralPrintersOneAfterAnotherWithOneMessage) {
  FakePrinter up;
  FakePrinter refused(QStringLiteral("127.0.0.3"), FakePrinter::Mode::refuse);
  FakePrinter silent(QStringLiteral("127.0.0.4"), FakePrinter::Mode::stall);
  // Two names on the same working printer both pass, and an empty list passes too.
  EXPECT_EQ(run(AppPrinterCommon::checkPrinters({up.printer(), up.printer(QStringLiteral("Bep 2"))})), std::nullopt);
  EXPECT_EQ(run(AppPrinterCommon::checkPrinters({})), std::nullopt);

  QElapsedTimer clock;
  clock.start();
  // The silent printer comes first and the refused one last. Only the two failures are listed, in
  // input order. With several failures the message has one more blank line before its last line
  // than the single-printer messages do.
  const auto message = run(AppPrinterCommon::checkPrinters(
      {silent.printer(QStringLiteral("Quầy bar")), up.printer(), refused.printer(QStringLiteral("Bếp nướng"))}));
  EXPECT_EQ(message, QStringLiteral("Không kết nối được máy in\n- Quầy bar (127.0.0.4)\n- Bếp nướng (127.0.0.3)\n\nVui lòng thử lại!"));
  // At least 1400 ms shows the silent printer was given the whole 1500 ms default. The upper bound
  // shows the other two printers add little on top of it.
  EXPECT_GE(clock.elapsed(), 1400) << "the silent printer is given its whole connect time";
  EXPECT_LT(clock.elapsed(), 4000);
}

TEST_F(PrinterChecks, ConnectionSendsAndClosesOnlyWhenOpened) {
  FakePrinter printer;
  PrinterConnection never(printer.printer());
  // disconnect answers false on a connection that was never opened.
  EXPECT_FALSE(run(never.disconnect())) << "never opened";

  PrinterConnection connection(printer.printer());
  // The length is given explicitly because the bytes contain zeros, where a plain char-pointer
  // constructor would stop. The same applies to the 18-byte value below.
  EXPECT_TRUE(run(connection.send(QByteArray("\x1b$\x00\x00\x1c.hello\n", 12)))) << "send connects first";
  EXPECT_TRUE(run(connection.send(QByteArray("again\n"))));
  EXPECT_TRUE(run(connection.disconnect()));
  ASSERT_TRUE(printer.waitForClosed(1));
  // connections() holds one byte array per connection. A single element with both payloads in
  // order proves the second send reused the first connection.
  EXPECT_EQ(printer.connections(), (QList<QByteArray>{QByteArray("\x1b$\x00\x00\x1c.hello\nagain\n", 18)}));

  FakePrinter dropping(QStringLiteral("127.0.0.3"), FakePrinter::Mode::drop);
  PrinterConnection dropped(dropping.printer());
  ASSERT_TRUE(run(dropped.connect()));
  // After a reset, send answers false and leaves a non-empty errorText.
  EXPECT_FALSE(run(dropped.send(QByteArray(2000, 'x')))) << "a reset connection takes no ticket";
  EXPECT_FALSE(dropped.errorText().isEmpty());

  FakePrinter silent(QStringLiteral("127.0.0.4"), FakePrinter::Mode::stall);
  // The default is raised to 20 s, so only the 300 ms passed to the constructor can end the wait
  // early. TearDown sets the default back to 5 s.
  PrinterConnection::setDefaultConnectTimeoutForTesting(std::chrono::seconds(20));
  PrinterConnection slow(silent.printer(), std::chrono::milliseconds(300));
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(run(slow.connect()));
  // 290 rather than 300 allows for timer slack.
  EXPECT_GE(clock.elapsed(), 290);
  EXPECT_LT(clock.elapsed(), 10000) << "the time-out is the connection's own, not the default";
}
