#pragma once

#include "engine/channels.h"
#include "engine/export.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

namespace qzx::engine {

class Project;
class View;

// The application's side of the engine: one per process. The application gets it in its entry
// (`ensureInitialized`), places its root widget with `runApp`, and finds the entry arguments and
// its folders here. A running engine attaches its view; a root given before any view is attached
// waits for one.
class QZX_ENGINE_API AppBinding : public QObject {
  Q_OBJECT

 public:
  static AppBinding& ensureInitialized();

  // Takes ownership of `root` and shows it as the whole content of the view; an earlier root is
  // deleted.
  void runApp(QWidget* root);
  QWidget* rootWidget() const { return root_; }
  QWidget* view() const;

  // Copies made at engine start; empty while no engine runs.
  const std::vector<std::string>& entryArguments() const { return entryArguments_; }
  QString dataPath() const { return dataPath_; }
  QString assetsPath() const { return assetsPath_; }
  Messenger& messenger() const { return Messenger::instance(); }

  // An error that escaped the application's entry. Nothing is printed; the last text is kept.
  void reportUncaughtError(const QString& text);
  QString lastUncaughtError() const { return lastUncaughtError_; }

  // Engine side.
  void attach(View* view, const Project& project);
  void detach(View* view);

 signals:
  void rootWidgetChanged(QWidget* root);
  void uncaughtError(const QString& text);
  // The engine has let the application go: its view is detaching and its root is gone. What the
  // application keeps for its run ends now, while the QApplication still stands.
  void detached();

 private:
  AppBinding();
  ~AppBinding() override;

  QPointer<View> view_;
  QPointer<QWidget> root_;
  std::vector<std::string> entryArguments_;
  QString dataPath_;
  QString assetsPath_;
  QString lastUncaughtError_;
};

}  // namespace qzx::engine
