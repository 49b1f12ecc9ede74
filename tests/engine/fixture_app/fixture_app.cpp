// A stand-in application library: it exports the same entry as the real one and, steered by its
// entry arguments, walks the start the real application walks (permissions, window manager),
// then reports what it saw.
//   (none)           place the root label, send the report on "fixture/probe", show the answer
//   --window-calls   also run the permission and window-manager sequence, and a full-screen trip
//   --report=PATH    write the report as JSON to PATH
//   --close          close the main window at the end
//   --fail           throw after the first wait
#include "engine/app_binding.h"
#include "engine/app_entry.h"
#include "engine/channels.h"
#include "plugins/channels.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <stdexcept>

namespace fixture {

using qzx::engine::ChannelException;
using qzx::engine::Messenger;
namespace wm = qzx::channels::window_manager;
namespace ph = qzx::channels::permission_handler;

QCoro::Task<QVariant> tryCall(QString channel, QString method, QVariant arguments = {}) {
  try {
    co_return co_await Messenger::instance().invoke(channel, method, arguments);
  } catch (const ChannelException& e) {
    co_return QVariantMap{{QStringLiteral("error"), e.code()}};
  }
}

// The window-manager steps of the real start, then a query.
constexpr const char* kStartSteps[] = {wm::kEnsureInitialized, wm::kWaitUntilReadyToShow,
                                       wm::kShow, wm::kFocus, wm::kIsFullScreen};

QVariant permissionArguments(const char* permission) {
  return QVariantMap{{QString::fromLatin1(ph::kPermission), QString::fromLatin1(permission)}};
}

QVariant fullScreenArguments(bool on) {
  return QVariantMap{{QString::fromLatin1(wm::kIsFullScreenArgument), on}};
}

QVariantMap windowState(QWidget* root) {
  QWidget* window = root ? root->window() : nullptr;
  if (!window || window == root) return {{QStringLiteral("placed"), false}};
  const QRect g = window->frameGeometry();
  return {{QStringLiteral("placed"), true},
          {QStringLiteral("title"), window->windowTitle()},
          {QStringLiteral("x"), g.x()},
          {QStringLiteral("y"), g.y()},
          {QStringLiteral("width"), g.width()},
          {QStringLiteral("height"), g.height()},
          {QStringLiteral("visible"), window->isVisible()}};
}

QCoro::Task<> main() {
  auto& binding = qzx::engine::AppBinding::ensureInitialized();
  QStringList arguments;
  for (const std::string& argument : binding.entryArguments()) {
    arguments.append(QString::fromStdString(argument));
  }
  QString reportPath;
  for (const QString& argument : arguments) {
    if (argument.startsWith(QLatin1String("--report="))) reportPath = argument.mid(9);
  }

  auto* label = new QLabel(QStringLiteral("fixture app"));
  label->setObjectName(QStringLiteral("fixtureRoot"));
  binding.runApp(label);
  QPointer<QLabel> root(label);

  QVariantMap report;
  report[QStringLiteral("onUiThread")] =
      QThread::currentThread() == QCoreApplication::instance()->thread();
  report[QStringLiteral("arguments")] = arguments;
  report[QStringLiteral("assetsPath")] = binding.assetsPath();
  report[QStringLiteral("atEntry")] = windowState(label);

  if (arguments.contains(QLatin1String("--window-calls"))) {
    // Arguments are built before each co_await: GCC 12 cannot keep brace-initialised
    // temporaries of a co_await expression in the coroutine frame.
    const QVariant installPackages = permissionArguments(ph::kInstallPackages);
    const QVariant location = permissionArguments(ph::kLocation);
    report[QStringLiteral("installPackages")] =
        co_await tryCall(QString::fromLatin1(ph::kChannel), QString::fromLatin1(ph::kRequest), installPackages);
    report[QStringLiteral("location")] =
        co_await tryCall(QString::fromLatin1(ph::kChannel), QString::fromLatin1(ph::kRequest), location);
    if (!root) co_return;
    report[QStringLiteral("beforeShow")] = windowState(root);
    QVariantList steps;
    const QString channel = QString::fromLatin1(wm::kChannel);
    for (const char* method : kStartSteps) {
      steps.append(co_await tryCall(channel, QString::fromLatin1(method)));
    }
    const QString setFullScreen = QString::fromLatin1(wm::kSetFullScreen);
    const QString isFullScreen = QString::fromLatin1(wm::kIsFullScreen);
    const QVariant on = fullScreenArguments(true);
    const QVariant off = fullScreenArguments(false);
    steps.append(co_await tryCall(channel, setFullScreen, on));
    steps.append(co_await tryCall(channel, isFullScreen));
    steps.append(co_await tryCall(channel, setFullScreen, off));
    steps.append(co_await tryCall(channel, isFullScreen));
    report[QStringLiteral("windowManager")] = steps;
    if (!root) co_return;
  }

  if (arguments.contains(QLatin1String("--fail"))) {
    co_await tryCall(QStringLiteral("fixture/probe"), QStringLiteral("failing"));
    throw std::runtime_error("fixture entry failed");
  }

  report[QStringLiteral("atEnd")] = windowState(root);
  const QVariant answer =
      co_await tryCall(QStringLiteral("fixture/probe"), QStringLiteral("report"), report);
  if (!root) co_return;
  root->setText(answer.toString());

  if (!reportPath.isEmpty()) {
    QFile file(reportPath);
    if (file.open(QIODevice::WriteOnly)) file.write(QJsonDocument::fromVariant(report).toJson());
  }
  if (arguments.contains(QLatin1String("--close"))) root->window()->close();
}

}  // namespace fixture

QZX_DEFINE_APP_ENTRY(fixture::main)
