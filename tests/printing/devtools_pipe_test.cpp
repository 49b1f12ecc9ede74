#include "utils/app_printer/devtools_pipe.h"
#include "utils/app_printer/html_to_image.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTest>

using namespace qzx;

namespace {

// A stand-in for the browser: a shell script that uses its descriptors 3 and 4 as the browser
// does (commands in on 3, answers out on 4).
struct ScriptedBrowser {
  QProcess process;
  DevToolsPipe pipe;
  QList<QByteArray> answers;
  bool closed = false;

  explicit ScriptedBrowser(const QString& script) {
    QObject::connect(&pipe, &DevToolsPipe::message, [this](const QByteArray& m) { answers << m; });
    QObject::connect(&pipe, &DevToolsPipe::closed, [this] { closed = true; });
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({QStringLiteral("-c"), script});
    EXPECT_TRUE(pipe.attach(process));
    process.start();
    pipe.releaseChildEnds();
    EXPECT_TRUE(process.waitForStarted(5000));
  }
  ~ScriptedBrowser() {
    process.kill();
    process.waitForFinished(5000);
  }
};

// Inodes of the TCP sockets of this system that listen.
QSet<QString> listeningSockets() {
  QSet<QString> out;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    QFile file(QString::fromLatin1(table));
    if (!file.open(QIODevice::ReadOnly)) continue;
    file.readLine();  // the heading
    while (!file.atEnd()) {
      const QList<QByteArray> fields = file.readLine().simplified().split(' ');
      if (fields.size() > 9 && fields[3] == "0A") out << QString::fromLatin1(fields[9]);
    }
  }
  return out;
}

// Inodes of the sockets a process holds.
QSet<QString> socketsOf(qint64 pid) {
  QSet<QString> out;
  const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
  for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
    const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
    if (target.contains(QLatin1String("socket:["))) out << target.section(QLatin1Char('['), 1).chopped(1);
  }
  return out;
}

}  // namespace

TEST(DevToolsPipe, TheBrowserReadsCommandsOnThreeAndAnswersOnFourEachEndedByANul) {
  ScriptedBrowser browser(QStringLiteral("exec cat <&3 >&4"));  // every command comes back
  browser.pipe.send(R"({"id":1,"method":"Browser.getVersion"})");
  browser.pipe.send(QStringLiteral(R"({"id":2,"params":{"html":"Bàn 5"}})").toUtf8());
  ASSERT_TRUE(QTest::qWaitFor([&] { return browser.answers.size() >= 2; }, 5000));
  EXPECT_EQ(browser.answers, (QList<QByteArray>{R"({"id":1,"method":"Browser.getVersion"})",
                                                QStringLiteral(R"({"id":2,"params":{"html":"Bàn 5"}})").toUtf8()}));
  EXPECT_TRUE(browser.pipe.isOpen());
  EXPECT_FALSE(browser.closed);
}

TEST(DevToolsPipe, AnswersAreCutAtTheirNulHoweverTheyArriveAndTheBrowsersExitClosesThePipe) {
  // Two answers and a half in one write, the rest of the third and a fourth without its NUL in
  // the next; then the browser ends.
  ScriptedBrowser browser(QStringLiteral(R"(printf 'a\0b\0c' >&4; sleep 0.3; printf 'd\0e' >&4; sleep 0.3)"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return browser.closed; }, 5000)) << "the pipe ends with the browser";
  EXPECT_EQ(browser.answers, (QList<QByteArray>{"a", "b", "cd"})) << "an answer without its NUL is none";
  EXPECT_FALSE(browser.pipe.isOpen());
}

TEST(DevToolsPipe, WhatTheBrowserWroteJustBeforeItEndedIsRead) {
  // Both of its ends close at once: the answers are read before the pipe counts as closed.
  ScriptedBrowser browser(QStringLiteral(R"(printf 'last\0' >&4)"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return browser.closed; }, 5000));
  EXPECT_EQ(browser.answers, (QList<QByteArray>{"last"}));
}

TEST(DevToolsPipe, ClosingOurEndEndsTheBrowsersCommands) {
  // The browser sees the end of its commands only when no copy of our end is left, none in its
  // own process either; then it stops (as the browser does when its pipe closes).
  ScriptedBrowser browser(QStringLiteral("cat <&3 >/dev/null"));
  browser.pipe.send("{}");
  browser.pipe.flush();
  browser.pipe.close();
  EXPECT_TRUE(browser.process.waitForFinished(5000));
  EXPECT_FALSE(browser.closed) << "closing it ourselves is not the browser going";
}

TEST(DevToolsPipe, TheRealBrowserListensOnNoPort) {
  if (HtmlToImage::findBrowser().isEmpty()) GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
  auto& renderer = HtmlToImage::instance();
  renderer.setBrowserProgram(std::nullopt);
  const QByteArray png =
      QCoro::waitFor(renderer.render(QStringLiteral("<html><body style=\"width: 40px\">x</body></html>")));
  ASSERT_FALSE(png.isEmpty());
  const qint64 pid = renderer.browserProcessId();
  ASSERT_GT(pid, 0);
  const QSet<QString> held = socketsOf(pid);
  ASSERT_FALSE(held.isEmpty()) << "the pipe's ends are sockets";
  EXPECT_FALSE(held.intersects(listeningSockets())) << "no other program can reach its DevTools";
}
