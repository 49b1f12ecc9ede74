#include "engine/app_binding.h"

#include "engine/project.h"
#include "engine/view.h"

#include <QCoreApplication>

namespace qzx::engine {

AppBinding& AppBinding::ensureInitialized() {
  // Created on first use and never destroyed: widgets must not outlive the QApplication, and the
  // binding has none of its own once the last view is gone.
  static AppBinding* binding = new AppBinding();
  return *binding;
}

AppBinding::AppBinding() = default;
AppBinding::~AppBinding() = default;

void AppBinding::runApp(QWidget* root) {
  if (root_ && root_ != root) delete root_.data();
  root_ = root;
  if (view_) view_->setContent(root);
  emit rootWidgetChanged(root);
}

QWidget* AppBinding::view() const { return view_; }

void AppBinding::reportUncaughtError(const QString& text) {
  lastUncaughtError_ = text;
  emit uncaughtError(text);
}

void AppBinding::attach(View* view, const Project& project) {
  view_ = view;
  entryArguments_ = project.entryArguments();
  dataPath_ = project.dataPath();
  assetsPath_ = project.assetsPath();
  lastUncaughtError_.clear();
  if (view_ && root_) view_->setContent(root_);
}

void AppBinding::detach(View* view) {
  if (view_ != view) return;
  // The root goes down with the view that shows it.
  if (root_) delete root_.data();
  view_ = nullptr;
  entryArguments_.clear();
  dataPath_.clear();
  assetsPath_.clear();
  emit detached();
}

}  // namespace qzx::engine
