#pragma once

// Renders an HTML document to PNG bytes in a local headless Chromium, driven over its DevTools
// protocol on a pipe of its own (no debugging port). One browser for the run, started at first
// use with a fresh profile folder, reused while it stays connected and started again once it has
// gone. One page is kept for the
// documents that follow one another, its document replaced each time: a page that has drawn
// once draws the next bill in about half the time a new one takes. A document drawn while the
// kept page is busy gets a page of its own, closed afterwards, and so does one after a failure.
// The page can load nothing but the document: every request it makes fails.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "models/record/json_value.h"

class QProcess;
class QTemporaryDir;

namespace qzx {

class DevToolsPipe;

class HtmlToImage : public QObject {
  Q_OBJECT

 public:
  // Made at first use and kept for the run: its end closes the browser (RunScope).
  static HtmlToImage& instance();
  ~HtmlToImage() override;

  // PNG bytes of the body's box (with whatever overflows it), laid out 1280x1024 CSS px at
  // device scale 3 with print media; empty when no browser is found or anything fails.
  QCoro::Task<QByteArray> render(QString html);

  // The browser program: $QZX_CHROMIUM, else the first Chromium-family browser on the PATH
  // (and the usual install folders on Windows); empty when there is none.
  static QString findBrowser();
  // Tests point this at a program of their choosing; none restores the lookup.
  void setBrowserProgram(std::optional<QString> program);
  // The running browser's process id, 0 when none runs.
  qint64 browserProcessId() const;
  // Stops the browser; the next render starts a fresh one.
  void shutdown();

  // How pages are used: one kept for every document (the default), or a new page for each
  // document, closed afterwards (the reference the kept page's pictures are compared with).
  enum class Pages { Kept, OnePerDocument };
  void setPages(Pages pages);

 signals:
  // A DevTools message arrived, or the browser started or went.
  void changed();

 private:
  explicit HtmlToImage(QObject* parent);

  QCoro::Task<bool> ensureBrowser();
  QCoro::Task<bool> startBrowser();
  // A fresh page (target) made ready for one document: requests blocked, layout emulated.
  struct Page {
    QString targetId;
    QString sessionId;
    QString frameId;
    quint64 generation = 0;
  };
  QCoro::Task<std::optional<Page>> openPage();
  QCoro::Task<> closePage(Page page);
  QCoro::Task<QByteArray> renderInPage(Page page, QString html);
  // Sends a command and waits for its answer; none on an error answer, time-out or lost browser.
  QCoro::Task<std::optional<Json>> call(QString method, Json params, QString sessionId,
                                        std::chrono::milliseconds timeout);
  void send(const Json& message);
  void onMessage(const QByteArray& text);
  bool connected() const;
  void stop();
  // Removes the profile folders a browser left behind; true once none is left.
  bool removeLeftProfiles();

  QProcess* process_ = nullptr;
  DevToolsPipe* pipe_ = nullptr;
  std::unique_ptr<QTemporaryDir> profile_;
  QStringList leftProfiles_;
  bool starting_ = false;
  bool sandboxed_ = false;             // the browser being started runs in its sandbox
  bool endedWhileStarting_ = false;    // the browser being started exited before it answered
  bool sandboxUnavailable_ = false;    // a sandboxed start failed that way once: start without
  bool timedOut_ = false;
  quint64 generation_ = 0;  // changes whenever a browser starts or goes
  qint64 nextId_ = 1;
  std::unordered_set<qint64> pending_;
  std::unordered_map<qint64, Json> answers_;
  std::optional<QString> program_;
  Pages pages_ = Pages::Kept;
  std::optional<Page> kept_;  // the page for the next document, none while one is drawn on it
};

}  // namespace qzx
