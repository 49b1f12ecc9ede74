#pragma once

// The frame of the widget tests: a fresh settings store, a data-source container, and a window of
// 1280 x 720 with the theme, a navigator and the notice layer, like the root application's.
// Screens are driven with QTest; grabbed images go to <build>/screenshots.

#include "cores/providers/provider.h"
#include "cores/storage/local_storage.h"
#include "engine/channels.h"
#include "features/navigation/navigator.h"
#include "features/providers/app_providers.h"
#include "models/record/json_value.h"
#include "support/event_spin.h"

#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace qzx {

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace widget_test {

// Saves a grab of the widget as <build>/screenshots/<name>.png and answers the path.
QString saveScreenshot(QWidget* widget, const QString& name);

// The rows of a type shown in the list's view now, top to bottom.
template <class Row>
QList<Row*> rowsInView(QAbstractScrollArea* list) {
  QList<Row*> shown;
  for (Row* row : list->findChildren<Row*>()) {
    if (!row->isVisible()) continue;
    const QRect at(row->mapTo(list->viewport(), QPoint()), row->size());
    if (at.intersects(list->viewport()->rect())) shown << row;
  }
  std::sort(shown.begin(), shown.end(), [list](QWidget* a, QWidget* b) {
    return a->mapTo(list->viewport(), QPoint()).y() < b->mapTo(list->viewport(), QPoint()).y();
  });
  return shown;
}

// A visible widget of that type and object name below root (the first one in creation order).
template <class T = QWidget>
T* findVisible(QWidget* root, const QString& name = QString()) {
  for (T* w : root->findChildren<T*>(name)) {
    if (w->isVisible()) return w;
  }
  return nullptr;
}
// Texts of the visible labels below root.
QStringList visibleTexts(QWidget* root);
// The visible button below root whose text, as it is drawn, is exactly `text`.
QAbstractButton* buttonWithText(QWidget* root, const QString& text);
void click(QWidget* widget);
// The visible controls below root that a user can press, type into or choose from but that an
// accessibility client finds without a name (class and object name of each).
QStringList unnamedControls(QWidget* root);
// The text of a notice: a warning card's words or the short notice's label.
QString noticeText(QWidget* notice);

// A fake handler on a plugin channel: records every call and answers through `answer`.
class FakeChannel {
 public:
  struct Call {
    QString method;
    QVariant arguments;
  };
  using Answer = std::function<void(qzx::engine::MethodCall& call)>;
  FakeChannel(QString channel, Answer answer);
  ~FakeChannel();
  QList<Call> calls;
  QList<Call> callsOf(const QString& method) const;

 private:
  QString channel_;
  int token_ = 0;
};

class TestFrame : public QWidget {
 public:
  TestFrame();
  Navigator* navigator() const { return navigator_; }

 private:
  Navigator* navigator_;
};

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the container (with these overrides) and the frame; call once per test, before use.
  void makeFrame(QList<ProviderOverride> overrides = {});
  ProviderContainer& container() { return *container_; }
  // One more container, with these overrides and the network answers makeFrame gives: for a
  // second screen that must not share the data sources of the first. Kept until dropContainers()
  // or the end of the test.
  ProviderContainer& newContainer(QList<ProviderOverride> overrides = {});
  void dropContainers();
  TestFrame& frame() { return *frame_; }
  Navigator* navigator() { return frame_->navigator(); }
  QWidget* topRoute() { return navigator()->topContent(); }
  // Waits until a notice with this text has been shown since the last wait that saw it or the
  // last forgetNotices(). Kept as shown: a notice goes after a second, which a loaded machine may
  // let pass before the test looks.
  bool waitForNotice(const QString& text, int timeoutMs = 10000);
  void forgetNotices() { shownNotices_.clear(); }
  // Replaces the store's file with these values and reopens it.
  void reopenStore(const Json& values);
  QString storeFolder() const { return dir_.path(); }

  QTemporaryDir dir_;
  std::unique_ptr<ProviderContainer> container_;
  std::vector<std::unique_ptr<ProviderContainer>> containers_;
  std::unique_ptr<TestFrame> frame_;
  QStringList shownNotices_;
};

// A load that waits until the test opens the gate.
class Gate : public QObject {
  Q_OBJECT
 public:
  QCoro::Task<> wait();
  void open();
  bool isOpen() const { return open_; }

 signals:
  void opened();

 private:
  bool open_ = false;
};

// Network answers without asking the system.
ProviderOverride fixedNetworkInfo(std::optional<QString> address, std::optional<QString> name);

}  // namespace widget_test

}  // namespace qzx
