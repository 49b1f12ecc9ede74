// The Windows program as a restaurant installs it: the real kestrow_qzx.exe, started from its
// folder under wine on a virtual display of its own, against the demo POS server tool (running
// natively, with its own redis-server) and fake printers on 127.0.0.2, as a kitchen manager's
// station of a restaurant that prints kitchen tickets. Wine starts slowly, so the program starts
// once: the checks run in their order, each taking the program where the one before left it.

#include "wine_desktop.h"

#include "configs/app_colors.h"
#include "integration/demo_server.h"
#include "support/deep_json.h"
#include "support/demo_data.h"
#include "support/escpos_decoder.h"
#include "support/fake_printer.h"
#include "utils/app_printer/diacritic_folder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace qzx;

// Failures show texts and rectangles as such.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QRect& r, std::ostream* out) {
  *out << r.width() << " x " << r.height() << " at (" << r.x() << ", " << r.y() << ")";
}

namespace {

const QString kProgramFolder = QStringLiteral(QZX_WINDOWS_PROGRAM_DIR);
const QString kProgram = kProgramFolder + QStringLiteral("/kestrow_qzx.exe");
const QString kWinePrefix = QStringLiteral(QZX_WINE_PREFIX);
const QString kTitle = QStringLiteral("Kestrow QZX");
// The folder of the settings under the user's roaming application data: the company and product
// names of the program's version block.
const QString kSettingsUnderAppData = QStringLiteral("Kestrow.,JSC/Kestrow QZX");

// What the program gets from the machine: wine in the test's prefix, on the test's display, and
// nothing of the Linux test environment that would reach Qt inside it (wine hands the whole
// environment to the Windows process).
QProcessEnvironment wineEnvironment(const VirtualDisplay& display) {
  QProcessEnvironment environment = display.environment();
  for (const QString& name : environment.keys())
    if (name.startsWith(QLatin1String("QT_")) || name.startsWith(QLatin1String("QZX_"))) environment.remove(name);
  environment.insert(QStringLiteral("WINEPREFIX"), kWinePrefix);
  environment.insert(QStringLiteral("WINEARCH"), QStringLiteral("win64"));
  environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
  // No downloads of wine's Mono and Gecko add-ons: the program needs neither.
  environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
  return environment;
}

// A Linux path as the Windows program reaches it, through wine's drive Z:.
QString windowsPath(QString path) { return QStringLiteral("Z:") + path.replace(QLatin1Char('/'), QLatin1Char('\\')); }

// The wine user's home in the prefix: the one folder of drive_c/users that is not "Public".
QString wineUserFolder() {
  const QDir users(kWinePrefix + QStringLiteral("/drive_c/users"));
  for (const QString& name : users.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (name != QLatin1String("Public")) return users.filePath(name);
  return QString();
}

struct Scenario {
  VirtualDisplay display{1600, 900};
  FakePrinter hot;
  FakePrinter cold;
  FakePrinter bar;
  FakePrinter grill;
  QTemporaryDir scratch;
  QString settingsFolder;
  QString pluginTrace;
  std::unique_ptr<DemoServer> demo;
  QProcess program;
  std::optional<QRect> frame;
  std::optional<QImage> loginScreen;

  // What the program wrote on its console since the last call.
  QString newOutput() { return QString::fromLocal8Bit(program.readAll()); }
};
Scenario* scenario = nullptr;

// Why the start failed; every check then fails with it.
QString startError;

// The program's window as the screen shows it now.
std::optional<QImage> window() {
  if (!scenario->frame) return std::nullopt;
  const std::optional<QImage> screen = scenario->display.screenshot();
  if (!screen) return std::nullopt;
  return screen->copy(*scenario->frame);
}

void save(const QImage& image, const QString& name) {
  QDir().mkpath(QStringLiteral(QZX_SCREENSHOT_DIR));
  image.save(QStringLiteral(QZX_SCREENSHOT_DIR "/windows_%1.png").arg(name));
}

// Waits until the window shows what `seen` looks for. The last picture is saved as
// build/screenshots/windows_<name>.png either way, so a failure leaves what the program showed.
template <class Seen>
std::optional<QImage> waitForScreen(const QString& name, int timeoutMs, Seen seen) {
  QElapsedTimer clock;
  clock.start();
  while (true) {
    const std::optional<QImage> shown = window();
    const bool found = shown && seen(*shown);
    if (found || clock.elapsed() > timeoutMs) {
      if (shown) save(*shown, name);
      return found ? shown : std::nullopt;
    }
    QTest::qWait(250);
  }
}

// The picture of the screen's area once it has stopped changing: two screenshots `apartMs` apart
// agree (what the program was told has been drawn).
std::optional<QImage> still(const QRect& area, int apartMs = 1000) {
  std::optional<QImage> last;
  for (int tries = 0; tries < 30; ++tries) {
    QTest::qWait(apartMs);
    const std::optional<QImage> screen = scenario->display.screenshot();
    if (!screen) continue;
    const QImage now = screen->copy(area);
    if (last && *last == now) return now;
    last = now;
  }
  return std::nullopt;
}

// The login form as the screen draws it: the button, a block of the application's green in the
// right half of the window that does not span it (a title bar would), and the account and password
// fields, the two grey bands right above it on its middle line.
struct LoginForm {
  QRect account;
  QRect password;
  QRect button;
};
std::optional<LoginForm> loginForm(const QImage& window) {
  const QRect rightHalf(window.width() / 2, 0, window.width() / 2, window.height());
  const auto button = colour_search::band(window, rightHalf, AppColors::primary, 200, 40);
  if (!button || button->width() > rightHalf.width() * 3 / 4 || button->height() > 80) return std::nullopt;
  const QList<QRect> fields =
      colour_search::bandsAlong(window, button->center().x(), 0, button->top() - 1, AppColors::inputFill, 30);
  if (fields.size() < 2) return std::nullopt;
  return LoginForm{fields[fields.size() - 2], fields.last(), *button};
}

// The home shell with the order calls drawn: its title bar, a band of the green across the window
// (wider than anything green on the login screen, under the title and a notice that may lie over
// its right end), and below it the white cards of the calls on the grey page (the page is all grey
// while it loads).
bool homeShellWithOrders(const QImage& window) {
  const auto bar = colour_search::band(window, window.rect(), AppColors::primary, window.width() * 3 / 8, 40);
  if (!bar) return false;
  const QRect below(0, bar->bottom() + 1, window.width(), window.height() - bar->bottom() - 1);
  return colour_search::band(window, below, 0xFFFFFFFF, window.width() / 4, 100).has_value();
}

// Lines of the demo's log after `from` (an offset into its output).
QString demoLogSince(qsizetype from) { return scenario->demo->output().mid(from); }

// Waits until the demo's log and the printers have been quiet for a while: what one action set
// off has ended (a printer check shows only at the printers).
bool settled(int quietMs = 1000, int timeoutMs = 30000) {
  const auto snapshot = [] {
    qsizetype n = scenario->demo->output().size();
    for (const FakePrinter* p : {&scenario->hot, &scenario->cold, &scenario->bar, &scenario->grill})
      n += p->connectionCount() * 100000 + p->bytes().size();
    return n;
  };
  QElapsedTimer total;
  total.start();
  QElapsedTimer quiet;
  quiet.start();
  qsizetype seen = snapshot();
  while (total.elapsed() < timeoutMs) {
    QTest::qWait(100);
    const qsizetype now = snapshot();
    if (now != seen) {
      seen = now;
      quiet.restart();
    } else if (quiet.elapsed() >= quietMs) {
      return true;
    }
  }
  return false;
}

// The decoded tickets a printer received, connection after connection (the printer checks open
// connections that carry nothing).
QList<DecodedTicket> ticketsOf(const FakePrinter& printer, int fromConnection = 0) {
  QList<DecodedTicket> out;
  const QList<QByteArray> connections = printer.connections();
  for (qsizetype i = fromConnection; i < connections.size(); ++i)
    if (!connections[i].isEmpty()) out += EscPosDecoder::decode(connections[i]);
  return out;
}

// The item rows of a kitchen ticket, between the "TEN MON" header and the next separator, each as
// its cells joined by " | ".
QStringList itemRows(const DecodedTicket& ticket) {
  QStringList rows;
  bool inItems = false;
  for (const auto& line : ticket.lines) {
    const QStringList cells = line.cells();
    if (cells.isEmpty() || cells.first().isEmpty()) continue;
    if (cells.first() == QLatin1String("TEN MON"))
      inItems = true;
    else if (cells.first().startsWith(QLatin1String("----")))
      inItems = false;
    else if (inItems)
      rows << cells.join(QLatin1String(" | "));
  }
  return rows;
}

// A notice on the channel, as the server publishes when its data change; the program loads the
// order calls again.
void publishNoticeAndWaitForTheReload() {
  Scenario& s = *scenario;
  const qsizetype from = s.demo->output().size();
  const CommandResult published = runCommand(
      QStringLiteral("redis-cli"),
      {QStringLiteral("-p"), QString::number(s.demo->redisPort), QStringLiteral("PUBLISH"),
       QStringLiteral("item-channel"), QStringLiteral(R"({"data":{"data":"test notice","restaurant_id":27}})")},
      QProcessEnvironment::systemEnvironment());
  ASSERT_TRUE(published.ok());
  EXPECT_EQ(published.output.trimmed(), "1") << "one listener, the program";
  EXPECT_TRUE(QTest::qWaitFor([&] { return demoLogSince(from).contains(QLatin1String("GET /v1/order-time?")); }, 10000))
      << "the notice brought no reload:\n"
      << demoLogSince(from).toStdString();
}

class WindowsProgram : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    if (!QFileInfo::exists(kProgram)) {
      // A build that makes the program fails without it: a skip would count as passed.
      if (QZX_WINDOWS_PROGRAM_REQUIRED) {
        std::printf("FAILED: %s is missing, though this build makes it (QZX_WINDOWS_SDK is set): cmake --build\n",
                    qPrintable(kProgram));
        std::fflush(stdout);
        std::exit(1);
      }
      std::printf("SKIPPED: the Windows program was not built (%s is missing; configure with QZX_WINDOWS_SDK)\n",
                  qPrintable(kProgram));
      std::fflush(stdout);
      std::exit(77);
    }
    scenario = new Scenario;
    startError = start(*scenario);
  }

  // Everything the checks share, started once; an empty text when all started.
  static QString start(Scenario& s) {
    for (const char* tool : {"wine", "wineserver", "Xvfb", "xdotool", "import", "redis-cli"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        return QString::fromLatin1(tool) + QStringLiteral(" is not installed (bash scripts/setup installs it)");
    if (!s.display.isRunning()) return QStringLiteral("Xvfb did not start");
    // Made on this display: another test's xvfb-run may be picking a display number just now.
    QProcessEnvironment prefixEnvironment = QProcessEnvironment::systemEnvironment();
    prefixEnvironment.insert(QStringLiteral("QZX_WINE_DISPLAY"), s.display.name());
    const CommandResult prefix =
        runCommand(QStringLiteral("bash"), {QStringLiteral(QZX_RUN_UNDER_WINE), QStringLiteral("prefix"), kWinePrefix},
                   prefixEnvironment, 240000);
    if (!prefix.ok()) return QStringLiteral("the wine prefix could not be made");
    const QString home = wineUserFolder();
    if (home.isEmpty()) return QStringLiteral("the wine prefix has no user folder");
    // A fresh installation: no settings left from an earlier run in this prefix.
    s.settingsFolder = home + QStringLiteral("/AppData/Roaming/") + kSettingsUnderAppData;
    QDir(s.settingsFolder).removeRecursively();
    s.pluginTrace = s.scratch.filePath(QStringLiteral("plugins.txt"));

    // The server address comes as the demo's own run command seeds it: written into the
    // program's settings folder.
    QStringList printers;
    for (const FakePrinter* p : {&s.hot, &s.cold, &s.bar, &s.grill})
      printers << QStringLiteral("%1:%2").arg(p->host()).arg(p->port());
    s.demo = std::make_unique<DemoServer>(
        s.settingsFolder, QStringList{QStringLiteral("--kitchen-printers"), printers.join(QLatin1Char(',')),
                                      QStringLiteral("--kitchen-tickets"), QStringLiteral("--manager"),
                                      QStringLiteral("--order-from-stdin")});
    if (!s.demo->waitReady()) return QStringLiteral("the demo POS server did not start:\n") + s.demo->output();

    QProcessEnvironment environment = wineEnvironment(s.display);
    environment.insert(QStringLiteral("QZX_PLUGIN_TRACE"), windowsPath(s.pluginTrace));
    s.program.setProcessEnvironment(environment);
    s.program.setWorkingDirectory(kProgramFolder);
    s.program.setProcessChannelMode(QProcess::MergedChannels);
    return startProgram(s);
  }

  // The program started from its folder; an empty text when wine started.
  static QString startProgram(Scenario& s) {
    // Through wine's start, which waits for the program and ends with its exit code: wine's own
    // process of the program may be ended by a signal once the program has exited, which hides
    // the code. "/b" keeps the program's console on ours.
    s.program.start(QStringLiteral("wine"), {QStringLiteral("start"), QStringLiteral("/b"), QStringLiteral("/wait"),
                                             QStringLiteral("/unix"), kProgram});
    if (!s.program.waitForStarted(10000)) return QStringLiteral("wine did not start");
    return QString();
  }

  static void TearDownTestSuite() {
    Scenario& s = *scenario;
    // Wine's own processes of the prefix end at once rather than after their idle wait, so the
    // display can go.
    runCommand(QStringLiteral("wineserver"), {QStringLiteral("-k")}, wineEnvironment(s.display));
    s.program.waitForFinished(15000);
    runCommand(QStringLiteral("wineserver"), {QStringLiteral("-w")}, wineEnvironment(s.display), 15000);
    if (s.demo) {
      EXPECT_EQ(s.demo->stop(), 0);
    }
    delete scenario;
    scenario = nullptr;
  }

 protected:
  void SetUp() override { ASSERT_TRUE(startError.isEmpty()) << startError.toStdString(); }
  void TearDown() override {
    if (HasFailure())
      std::printf("the program's console since the last check:\n%s\n", qPrintable(scenario->newOutput()));
  }
};

TEST_F(WindowsProgram, OpensItsWindowAtItsPlaceAndDrawsTheLoginScreen) {
  Scenario& s = *scenario;
  // The first start of wine in a prefix takes its time.
  static_cast<void>(QTest::qWaitFor(
      [&] {
        return (s.frame = s.display.windowFrame(kTitle)).has_value() || s.program.state() == QProcess::NotRunning;
      },
      90000));
  if (!s.frame) {
    if (const auto screen = s.display.screenshot()) save(*screen, QStringLiteral("login"));
    FAIL() << "no window titled \"Kestrow QZX\" appeared; the program "
           << (s.program.state() == QProcess::NotRunning ? "ended with code " + std::to_string(s.program.exitCode())
                                                         : std::string("still runs"))
           << "; the screen is in build/screenshots/windows_login.png";
  }
  // At 96 DPI (the prefix's own) the origin and size are the program's 10, 10 and 1280 x 720.
  EXPECT_EQ(*s.frame, QRect(10, 10, 1280, 720));
  s.loginScreen =
      waitForScreen(QStringLiteral("login"), 60000, [](const QImage& w) { return loginForm(w).has_value(); });
  ASSERT_TRUE(s.loginScreen) << "no login form in the window: see build/screenshots/windows_login.png";
}

TEST_F(WindowsProgram, RegistersItsSevenPluginsInTheirOrder) {
  QStringList names;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QFile trace(scenario->pluginTrace);
        if (!trace.open(QIODevice::ReadOnly)) return false;
        names = QString::fromUtf8(trace.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString& name : names) name = name.trimmed();
        return names.size() >= 7;
      },
      10000))
      << "the plugin trace holds " << names.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(names, (QStringList{QStringLiteral("AudioPlayerPlugin"), QStringLiteral("DocumentDatabasePlugin"),
                                QStringLiteral("DatabaseCorePlugin"), QStringLiteral("PermissionHandlerPlugin"),
                                QStringLiteral("ScreenInfoPlugin"), QStringLiteral("UrlLauncherPlugin"),
                                QStringLiteral("WindowManagerPlugin")}));
}

TEST_F(WindowsProgram, LogsInWithTheDemoAccountTypedOnItsKeyboard) {
  Scenario& s = *scenario;
  ASSERT_TRUE(s.loginScreen && s.frame);
  const LoginForm form = *loginForm(*s.loginScreen);
  const QPoint origin = s.frame->topLeft();

  const qsizetype logStart = s.demo->output().size();
  ASSERT_TRUE(s.display.click(origin + form.account.center()));
  // Each field takes its keys before the next click moves the focus: a loaded machine may still
  // be drawing the last of them.
  ASSERT_TRUE(s.display.type(QStringLiteral("bep@senvang.vn")));
  ASSERT_TRUE(still(*s.frame));
  ASSERT_TRUE(s.display.click(origin + form.password.center()));
  ASSERT_TRUE(s.display.type(QStringLiteral("123456")));
  ASSERT_TRUE(still(*s.frame));
  if (const auto typed = window()) save(*typed, QStringLiteral("login_typed"));
  ASSERT_TRUE(s.display.click(origin + form.button.center()));

  ASSERT_TRUE(
      QTest::qWaitFor([&] { return demoLogSince(logStart).contains(QLatin1String("POST /v1/login -> ")); }, 20000))
      << "no login reached the demo:\n"
      << demoLogSince(logStart).toStdString();
  const QString log = demoLogSince(logStart);
  // The body as the program sent it (the demo masks the password; only "123456" gets 200).
  const QString loginLine =
      QStringLiteral(R"(POST /v1/login -> 200 {"email":"bep@senvang.vn","password":"******","role":8})");
  const qsizetype login = log.indexOf(loginLine);
  ASSERT_GE(login, 0) << log.toStdString();
  static const QRegularExpression orders(QStringLiteral("GET /v1/order-time\\?status=\\S+&restaurant_id=27 -> 200"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QString after = demoLogSince(logStart).mid(login);
        return orders.match(after).hasMatch() && after.contains(QLatin1String("GET /v1/printer-main -> 200"));
      },
      20000))
      << "after the login the order calls and the main printers are loaded:\n"
      << demoLogSince(logStart).toStdString();

  EXPECT_TRUE(waitForScreen(QStringLiteral("home"), 20000, homeShellWithOrders))
      << "no home shell with the order calls: see build/screenshots/windows_home.png";
}

TEST_F(WindowsProgram, KeepsItsSettingsInTheUsersRoamingApplicationData) {
  Scenario& s = *scenario;
  const QString file = s.settingsFolder + QStringLiteral("/settings.json");
  QJsonObject values;
  // The login's token and answer, written by the program itself (the demo wrote the address only).
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        QFile settings(file);
        if (!settings.open(QIODevice::ReadOnly)) return false;
        values = QJsonDocument::fromJson(settings.readAll()).object();
        return !values.value(QStringLiteral("qzx.token")).toString().isEmpty() &&
               values.contains(QStringLiteral("qzx.data_login"));
      },
      10000))
      << file.toStdString() << " holds no login";
  EXPECT_EQ(values.value(QStringLiteral("qzx.api_url_config")).toString(), s.demo->address);
}

TEST_F(WindowsProgram, FollowsTheChannelAndReloadsOnANotice) {
  Scenario& s = *scenario;
  ASSERT_TRUE(QTest::qWaitFor([&] { return subscribers(s.demo->redisPort) == 1; }, 20000))
      << "the program never subscribed to item-channel";
  // The dishes waiting at login are printed and reloaded first; then nothing moves until told.
  ASSERT_TRUE(settled());
  publishNoticeAndWaitForTheReload();
}

// One message whose data nest 100,000 deep, far more than the program reads, and far more than
// its main thread's stack would take a walk over: it is ignored as malformed, and the next notice
// reloads as ever.
TEST_F(WindowsProgram, IgnoresAChannelMessageNestedTooDeepAndReloadsOnTheNext) {
  Scenario& s = *scenario;
  ASSERT_TRUE(settled());
  // Longer than one argument may be: redis-cli takes it from its input.
  const QString message = s.scratch.filePath(QStringLiteral("deep-notice.json"));
  QFile file(message);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(QByteArray::fromStdString("{\"data\":{\"data\":" + deep_json::arrays(100000) + "}}"));
  file.close();
  const CommandResult published =
      runCommand(QStringLiteral("sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("redis-cli -p %1 -x PUBLISH item-channel < '%2'").arg(s.demo->redisPort).arg(message)},
                 QProcessEnvironment::systemEnvironment());
  ASSERT_TRUE(published.ok());
  EXPECT_EQ(published.output.trimmed(), "1") << "one listener, the program";
  publishNoticeAndWaitForTheReload();
  EXPECT_EQ(s.program.state(), QProcess::Running);
}

TEST_F(WindowsProgram, PrintsTheNewDishesOnTheirKitchenPrinters) {
  Scenario& s = *scenario;
  ASSERT_TRUE(settled());
  const int hotBefore = s.hot.connectionCount();
  const int coldBefore = s.cold.connectionCount();
  const int othersBefore = s.bar.connectionCount() + s.grill.connectionCount();
  const qsizetype from = s.demo->output().size();
  // A waiter orders a "Phở bò tái" (hot kitchen) and a "Gỏi cuốn tôm thịt" (cold kitchen); the
  // demo announces it on the channel.
  s.demo->write("101 201\n");
  static const QRegularExpression ordered(QStringLiteral("ordered at (.+): lines (\\d+) (\\d+)"));
  QRegularExpressionMatch order;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (order = ordered.match(demoLogSince(from))).hasMatch(); }, 5000))
      << demoLogSince(from).toStdString();
  const QString table = QStringLiteral("Ban: ") + DiacriticFolder::fold(order.captured(1));

  const auto printed = [&](const FakePrinter& printer, int before) {
    return QTest::qWaitFor(
        [&] {
          const auto tickets = ticketsOf(printer, before);
          return !tickets.isEmpty() && tickets.last().cut;
        },
        20000);
  };
  ASSERT_TRUE(printed(s.hot, hotBefore)) << demoLogSince(from).toStdString();
  ASSERT_TRUE(printed(s.cold, coldBefore)) << demoLogSince(from).toStdString();
  const struct {
    const FakePrinter& printer;
    int before;
    QString row;  // dish, quantity, unit
  } expected[] = {
      {s.hot, hotBefore, QStringLiteral("Pho bo tai | 1 | bat")},
      {s.cold, coldBefore, QStringLiteral("Goi cuon tom thit | 1 | cuon")},
  };
  for (const auto& e : expected) {
    const QList<DecodedTicket> tickets = ticketsOf(e.printer, e.before);
    ASSERT_EQ(tickets.size(), 1) << "one ticket for the one new dish of that kitchen";
    QStringList texts = tickets.first().texts();
    for (QString& text : texts) text = text.trimmed();
    EXPECT_EQ(texts.value(0), QStringLiteral("Nha hang Sen Vang")) << "the restaurant heads the ticket";
    EXPECT_TRUE(texts.contains(table)) << table.toStdString() << " is not a line of the ticket: "
                                       << texts.join(QLatin1String(" / ")).toStdString();
    EXPECT_EQ(itemRows(tickets.first()), QStringList{e.row});
  }
  EXPECT_EQ(s.bar.connectionCount() + s.grill.connectionCount(), othersBefore) << "the other kitchens got nothing";

  // Before it printed, the station set both lines to cooked (4) at the server.
  const QString log = demoLogSince(from);
  static const QRegularExpression update(QStringLiteral("POST /v1/update-status-item -> 200 (\\{.*\\})"));
  const auto sent = update.match(log);
  ASSERT_TRUE(sent.hasMatch()) << log.toStdString();
  const QJsonObject body = QJsonDocument::fromJson(sent.captured(1).toUtf8()).object();
  EXPECT_EQ(body.value(QStringLiteral("status")).toInt(), 4);
  EXPECT_EQ(body.value(QStringLiteral("line_item_ids")).toObject().keys(),
            (QStringList{order.captured(2), order.captured(3)}));
}

// The full-screen button, the last control at the right end of the home shell's title bar: the
// green band across the window.
std::optional<QPoint> fullScreenButton(const QImage& window) {
  const auto bar = colour_search::band(window, window.rect(), AppColors::primary, window.width() * 3 / 8, 40);
  if (!bar) return std::nullopt;
  // The bar's height is 56 units, its right margin 4 and the button 40 wide: its centre stands
  // 24 units from the bar's end, as far as the bar is high times 24 / 56.
  return QPoint(bar->right() - bar->height() * 24 / 56, bar->center().y());
}

// The window shows ages in whole minutes (of an order call, a line, a cooked dish), counted by the
// program's clock from the times of the demo's data. An age turns once a minute, at the second of
// its time, and shows up to one step of the clock (5 seconds) and a draw later.
constexpr qint64 kMinuteMs = 60'000;
constexpr qint64 kAgeShowsWithinMs = 7'000;
// What a full-screen round takes on a loaded machine, with room to spare.
constexpr qint64 kRoundTakesMs = 25'000;

// The seconds of a minute, in milliseconds, at which an age the window shows turns: those of the
// times in the demo's order data, as the program loads them.
std::optional<QList<qint64>> ageTurns() {
  QNetworkAccessManager network;
  QNetworkRequest request(
      QUrl(scenario->demo->address +
           QStringLiteral("/v1/order-time?status=[1, 2, 3, 4, 5, 6]&restaurant_id=%1").arg(DemoData::kRestaurantId)));
  const std::string token = DemoData::loginAnswer()["token"].get<std::string>();
  request.setRawHeader("Authorization", QByteArray("Bearer ") + QByteArray::fromStdString(token));
  std::unique_ptr<QNetworkReply> reply(network.get(request));
  if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 10000) || reply->error() != QNetworkReply::NoError)
    return std::nullopt;
  QList<qint64> turns;
  const std::function<void(const Json&)> collect = [&](const Json& value) {
    if (value.is_array()) {
      for (const Json& item : value) collect(item);
    } else if (value.is_object()) {
      for (const auto& [key, item] : value.items()) {
        if ((key == "created_at" || key == "time") && item.is_string()) {
          const qint64 ms =
              DateTime::parse(QString::fromStdString(item.get<std::string>())).microsecondsSinceEpoch() / 1000;
          const qint64 turn = (ms % kMinuteMs + kMinuteMs) % kMinuteMs;
          if (!turns.contains(turn)) turns << turn;
        } else {
          collect(item);
        }
      }
    }
  };
  collect(rec::parseJson(reply->readAll().toStdString()));
  return turns;
}

// Milliseconds from `at` (the wall clock's, since the epoch) to the next turn of an age, at or
// after it; a minute and more when none turns.
qint64 untilNextTurn(const QList<qint64>& turns, qint64 at) {
  qint64 least = 2 * kMinuteMs;
  for (qint64 turn : turns) least = std::min(least, ((turn - at) % kMinuteMs + kMinuteMs) % kMinuteMs);
  return least;
}

// Whether the window may show an age turned between a picture taken from `from` on and one taken
// by `to`.
bool ageMayTurn(const QList<qint64>& turns, qint64 from, qint64 to) {
  return untilNextTurn(turns, from - kAgeShowsWithinMs) <= to - from + kAgeShowsWithinMs;
}

// Waits for the first moment from which no age turns for a round's time (nor shows one turned
// just before). When the turns lie too close for that, for the moment with the most time ahead.
void waitForQuietAges(const QList<qint64>& turns) {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  qint64 best = now;
  qint64 bestAhead = -1;
  for (qint64 at = now; at < now + kMinuteMs; at += 250) {
    const qint64 ahead = untilNextTurn(turns, at - kAgeShowsWithinMs) - kAgeShowsWithinMs;
    if (ahead > bestAhead) {
      best = at;
      bestAhead = ahead;
    }
    if (ahead > kRoundTakesMs) break;
  }
  QTest::qWait(static_cast<int>(best - now));
}

TEST_F(WindowsProgram, LooksTheSameAfterFullScreenOnAndOff) {
  Scenario& s = *scenario;
  ASSERT_TRUE(s.frame);
  const QRect normal = *s.frame;
  const QRect whole(0, 0, s.display.size().width(), s.display.size().height());
  const auto frameBecomes = [&](const QRect& wanted) {
    return QTest::qWaitFor([&] { return s.display.windowFrame(kTitle) == wanted; }, 20000);
  };
  // The window after full screen on and off is compared with its one picture from before. Both
  // must show the same ages: the round starts where no age turns for as long as it takes (the
  // wall clock chooses that moment and tells afterwards whether one could have turned, and is
  // never part of what is expected). A round that overran a turn all the same cannot be judged,
  // and a picture of what it left may already show what full screen broke: the program starts
  // again, as built, and the round is taken anew with a first picture of its own.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt > 0) {
      // Closed as a user closes it, and started again on the stored login.
      ASSERT_TRUE(s.display.key(QStringLiteral("alt+F4")));
      ASSERT_TRUE(QTest::qWaitFor([&] { return s.program.state() == QProcess::NotRunning; }, 20000))
          << "the program still runs after its window was closed";
      ASSERT_EQ(startProgram(s), QString());
      ASSERT_TRUE(QTest::qWaitFor([&] { return s.display.windowFrame(kTitle) == normal; }, 90000))
          << "the program started again opened no window at its place";
      ASSERT_TRUE(waitForScreen(QStringLiteral("home_again"), 60000, homeShellWithOrders))
          << "no home shell with the order calls: see build/screenshots/windows_home_again.png";
      ASSERT_TRUE(QTest::qWaitFor([&] { return subscribers(s.demo->redisPort) == 1; }, 20000))
          << "the program started again never subscribed to item-channel";
      // What its start announces (dishes waiting for their kitchen) stays up to 4 seconds: the
      // window has to stand still for longer than that.
      ASSERT_TRUE(settled());
      ASSERT_TRUE(still(normal, 5000)) << "the program started again never stood still";
    }
    ASSERT_TRUE(settled());
    const std::optional<QList<qint64>> turns = ageTurns();
    ASSERT_TRUE(turns) << "the demo's order data could not be read";
    waitForQuietAges(*turns);

    const qint64 from = QDateTime::currentMSecsSinceEpoch();
    const std::optional<QImage> before = still(normal);
    ASSERT_TRUE(before) << "the window never stood still";
    save(*before, QStringLiteral("full_screen_before"));
    const std::optional<QPoint> on = fullScreenButton(*before);
    ASSERT_TRUE(on) << "no title bar in build/screenshots/windows_full_screen_before.png";
    ASSERT_TRUE(s.display.click(normal.topLeft() + *on));
    ASSERT_TRUE(frameBecomes(whole)) << "the window did not fill the screen";
    // What arrives meanwhile is drawn at the full screen's size: the screen must leave it again.
    ASSERT_NO_FATAL_FAILURE(publishNoticeAndWaitForTheReload());
    ASSERT_TRUE(settled());
    const std::optional<QImage> full = still(whole);
    ASSERT_TRUE(full);
    save(*full, QStringLiteral("full_screen_on"));
    const std::optional<QPoint> off = fullScreenButton(*full);
    ASSERT_TRUE(off) << "no title bar in build/screenshots/windows_full_screen_on.png";
    ASSERT_TRUE(s.display.click(*off));
    ASSERT_TRUE(frameBecomes(normal)) << "the window did not come back to its place";
    const std::optional<QImage> after = still(normal);
    ASSERT_TRUE(after);
    save(*after, QStringLiteral("full_screen_after"));
    const qint64 to = QDateTime::currentMSecsSinceEpoch();
    if (*after == *before) return;
    ASSERT_TRUE(ageMayTurn(*turns, from, to))
        << "after full screen on and off the window differs from before: compare "
           "build/screenshots/windows_full_screen_before.png and windows_full_screen_after.png";
    std::printf("an age may have turned during the round of %lld ms: the program starts again\n",
                static_cast<long long>(to - from));
  }
  FAIL() << "no round of full screen on and off ran between two turns of an age";
}

TEST_F(WindowsProgram, EndsWithCodeZeroWhenItsWindowIsClosed) {
  Scenario& s = *scenario;
  ASSERT_TRUE(s.frame);
  // Alt+F4 into the focused window: the system's close, as a user closes it.
  ASSERT_TRUE(s.display.key(QStringLiteral("alt+F4")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.program.state() == QProcess::NotRunning; }, 20000))
      << "the program still runs after its window was closed";
  EXPECT_EQ(s.program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(s.program.exitCode(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return subscribers(s.demo->redisPort) == 0; }, 5000))
      << "its channel closes with it";
}

}  // namespace
