#include "utils/app_printer/html_to_image.h"

#include "cores/async/owned_clock.h"
#include "cores/async/signal_wait.h"
#include "cores/services/firestore_service.h"
#include "cores/services/run_scope.h"
#include "utils/app_printer/devtools_pipe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace qzx {

using namespace std::chrono_literals;

namespace {

constexpr auto kStartTimeout = 20s;
constexpr auto kCommandTimeout = 15s;

// Waits until the document and its fonts are loaded, then measures the body's offset box, grown
// to what overflows it: a row that does not fit the receipt must not lose its last columns. Text
// rectangles end inside a cell's padding and border, so the boxes of the elements count too, and
// an overflowing table's collapsed outer border lies half outside its box: one pixel more keeps it.
const char* kMeasureScript = R"JS(new Promise(resolve => {
  const measure = () => document.fonts.ready.then(() => {
    const b = document.body;
    const range = document.createRange();
    range.selectNodeContents(b);
    const content = range.getBoundingClientRect();
    let boxes = content.right;
    for (const e of b.querySelectorAll('*')) boxes = Math.max(boxes, e.getBoundingClientRect().right);
    const right = boxes > b.getBoundingClientRect().right ? Math.ceil(boxes) + 1 : Math.max(b.offsetWidth, Math.ceil(content.right));
    resolve([right, Math.max(b.offsetHeight, Math.ceil(content.bottom))]);
  });
  if (document.readyState === 'complete') measure();
  else window.addEventListener('load', measure, {once: true});
}))JS";

// Runs in the browser's child process before it starts the browser.
#ifdef Q_OS_LINUX
// The browser must not outlive us, even when we crash (elsewhere the end of its pipe stops it).
void dieWithParent() { ::prctl(PR_SET_PDEATHSIG, SIGKILL); }
constexpr void (*inBrowserChild)() = &dieWithParent;
#else
constexpr void (*inBrowserChild)() = nullptr;
#endif

std::chrono::milliseconds left(const QElapsedTimer& clock, std::chrono::milliseconds limit) {
  return std::max(0ms, limit - std::chrono::milliseconds(clock.elapsed()));
}

}  // namespace

HtmlToImage& HtmlToImage::instance() {
  static QPointer<HtmlToImage> shared;
  if (!shared) shared = new HtmlToImage(RunScope::owner());
  return *shared;
}

HtmlToImage::HtmlToImage(QObject* parent) : QObject(parent) {}

HtmlToImage::~HtmlToImage() {
  stop();
  // The run ends here: what the helpers of a killed browser still held goes now, within a second.
  for (int tries = 0; !removeLeftProfiles() && tries < 10; ++tries) QThread::msleep(100);
}

bool HtmlToImage::removeLeftProfiles() {
  leftProfiles_.removeIf([](const QString& path) { return QDir(path).removeRecursively(); });
  return leftProfiles_.isEmpty();
}

QString HtmlToImage::findBrowser() {
  const QString fromEnv = qEnvironmentVariable("QZX_CHROMIUM");
  if (!fromEnv.isEmpty()) return QFileInfo(fromEnv).isExecutable() ? fromEnv : QString();
  for (const char* name : {"chromium", "chromium-browser", "google-chrome", "google-chrome-stable", "chrome", "msedge"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
#ifdef Q_OS_WIN
  for (const QString& base : {qEnvironmentVariable("ProgramFiles"), qEnvironmentVariable("ProgramFiles(x86)"),
                              qEnvironmentVariable("LOCALAPPDATA")}) {
    if (base.isEmpty()) continue;
    for (const char* rel : {"/Google/Chrome/Application/chrome.exe", "/Chromium/Application/chrome.exe",
                            "/Microsoft/Edge/Application/msedge.exe"}) {
      const QString path = base + QString::fromLatin1(rel);
      if (QFileInfo(path).isExecutable()) return path;
    }
  }
#endif
  return {};
}

void HtmlToImage::setBrowserProgram(std::optional<QString> program) { program_ = std::move(program); }

void HtmlToImage::setPages(Pages pages) { pages_ = pages; }

qint64 HtmlToImage::browserProcessId() const {
  return process_ && process_->state() == QProcess::Running ? process_->processId() : 0;
}

bool HtmlToImage::connected() const {
  return pipe_ && pipe_->isOpen() && process_ && process_->state() == QProcess::Running;
}

void HtmlToImage::shutdown() {
  stop();
  emit changed();
}

void HtmlToImage::stop() {
  ++generation_;
  const bool graceful = connected();
  if (pipe_) {
    pipe_->disconnect(this);
    if (graceful) {
      // A browser that closes itself takes its helper processes with it.
      Json close = Json::object();
      close["id"] = nextId_++;
      close["method"] = "Browser.close";
      send(close);
      pipe_->flush();
    }
  }
  if (process_) {
    process_->disconnect(this);
    if (process_->state() != QProcess::NotRunning && !(graceful && process_->waitForFinished(3000))) {
      process_->kill();
      process_->waitForFinished(3000);
    }
    process_->deleteLater();
    process_ = nullptr;
  }
  // Closed once the browser has gone: it might not have read its last command yet.
  if (pipe_) {
    pipe_->close();
    pipe_->deleteLater();
    pipe_ = nullptr;
  }
  if (profile_) {
    const QString path = profile_->path();
    profile_->setAutoRemove(false);
    profile_.reset();
    // Helpers of a killed browser may still write for a moment.
    if (!QDir(path).removeRecursively()) {
      leftProfiles_.append(path);
      startOwnedClock(this, 2s, [this] { removeLeftProfiles(); });
    }
  }
  answers_.clear();
  kept_.reset();
}

QCoro::Task<bool> HtmlToImage::ensureBrowser() {
  QElapsedTimer clock;
  clock.start();
  while (starting_) {
    const auto wait = left(clock, kStartTimeout + 5s);
    if (wait <= 0ms) co_return false;
    co_await signalOrTimeout(this, &HtmlToImage::changed, wait);
  }
  if (connected()) co_return true;
  starting_ = true;
  bool ok = co_await startBrowser();
  // Where the sandbox cannot be set up (no user namespaces), the browser ends at once.
  if (!ok && sandboxed_ && endedWhileStarting_) {
    sandboxUnavailable_ = true;
    ok = co_await startBrowser();
  }
  starting_ = false;
  if (!ok) shutdown();
  emit changed();
  co_return ok;
}

QCoro::Task<bool> HtmlToImage::startBrowser() {
  shutdown();
  const QString program = program_.value_or(findBrowser());
  if (program.isEmpty() || !QFileInfo(program).isExecutable()) co_return false;

  profile_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qzx-chromium-XXXXXX"));
  if (!profile_->isValid()) co_return false;

  const quint64 generation = generation_;
  process_ = new QProcess(this);
  process_->setProgram(program);
  // The browser refuses its sandbox to root; everyone else keeps it unless it cannot start.
#ifdef Q_OS_LINUX
  sandboxed_ = !sandboxUnavailable_ && ::geteuid() != 0;
#else
  sandboxed_ = !sandboxUnavailable_;
#endif
  endedWhileStarting_ = false;
  QStringList arguments = {
      QStringLiteral("--headless"),
      QStringLiteral("--disable-gpu"),
      QStringLiteral("--disable-background-networking"),
      QStringLiteral("--disable-component-update"),
      QStringLiteral("--no-first-run"),
      // New pages start at the emulated size, so the override below has little to redo.
      QStringLiteral("--window-size=1280,1024"),
      QStringLiteral("--force-device-scale-factor=3"),
      QStringLiteral("--user-data-dir=") + profile_->path(),
      // Anything that tries the network anyway meets a proxy that is not there.
      QStringLiteral("--proxy-server=127.0.0.1:9"),
      QStringLiteral("--proxy-bypass-list=<-loopback>"),
      QStringLiteral("--remote-debugging-pipe"),
      QStringLiteral("about:blank"),
  };
  if (!sandboxed_) arguments.prepend(QStringLiteral("--no-sandbox"));
  process_->setArguments(arguments);
  process_->setStandardOutputFile(QProcess::nullDevice());
  process_->setStandardErrorFile(QProcess::nullDevice());
  pipe_ = new DevToolsPipe(this);
  if (!pipe_->attach(*process_, inBrowserChild)) co_return false;
  QProcess* process = process_;
  DevToolsPipe* pipe = pipe_;
  connect(pipe, &DevToolsPipe::message, this, &HtmlToImage::onMessage);
  connect(pipe, &DevToolsPipe::closed, this, [this, pipe] {
    if (pipe == pipe_) shutdown();
  });
  connect(process, &QProcess::finished, this, [this, process] {
    if (process != process_) return;
    if (starting_) endedWhileStarting_ = true;
    shutdown();
  });
  process->start();
  pipe->releaseChildEnds();
  {
    QElapsedTimer clock;
    clock.start();
    while (generation == generation_ && process->state() == QProcess::Starting) {
      const auto wait = left(clock, 10s);
      if (wait <= 0ms) break;
      co_await signalOrTimeout(process, &QProcess::stateChanged, wait);
    }
  }
  if (generation != generation_ || process->state() != QProcess::Running) co_return false;
  // The browser reads its pipe once it is up: its first answer says so.
  const auto version = co_await call(QStringLiteral("Browser.getVersion"), Json::object(), {}, kStartTimeout);
  co_return version.has_value() && generation == generation_ && connected();
}

void HtmlToImage::onMessage(const QByteArray& text) {
  // Nothing may throw through the pipe's signal.
  try {
    const Json message = rec::parseJson(text.toStdString());
    if (!message.is_object()) return;
    const auto id = message.find("id");
    if (id != message.end()) {
      if (id->is_number_integer() && pending_.count(id->get<qint64>())) {
        answers_[id->get<qint64>()] = message;
        emit changed();
      }
      return;
    }
    const auto method = message.find("method");
    if (method == message.end() || !method->is_string() || *method != "Fetch.requestPaused") return;
    // The page may load nothing but the document we gave it.
    Json params = Json::object();
    params["requestId"] = message.at("params").at("requestId");
    params["errorReason"] = "BlockedByClient";
    Json answer = Json::object();
    answer["id"] = nextId_++;
    answer["method"] = "Fetch.failRequest";
    answer["params"] = params;
    if (message.contains("sessionId")) answer["sessionId"] = message.at("sessionId");
    send(answer);
  } catch (const std::exception& e) {
    FirestoreService::pushFault(QStringLiteral("printBillReturnItems"),
                                QStringLiteral("DevTools message not understood: ") + QString::fromUtf8(e.what()));
  }
}

void HtmlToImage::send(const Json& message) {
  if (pipe_) pipe_->send(rec::dumpJson(message).toUtf8());
}

QCoro::Task<std::optional<Json>> HtmlToImage::call(QString method, Json params, QString sessionId,
                                                   std::chrono::milliseconds timeout) {
  if (!connected()) co_return std::nullopt;
  const qint64 id = nextId_++;
  const quint64 generation = generation_;
  Json message = {{"id", id}, {"method", method.toStdString()}, {"params", std::move(params)}};
  if (!sessionId.isEmpty()) message["sessionId"] = sessionId.toStdString();
  pending_.insert(id);
  send(message);

  QElapsedTimer clock;
  clock.start();
  std::optional<Json> result;
  while (true) {
    if (auto it = answers_.find(id); it != answers_.end()) {
      if (it->second.contains("result") && !it->second.contains("error")) result = std::move(it->second["result"]);
      answers_.erase(it);
      break;
    }
    if (generation != generation_) break;
    const auto wait = left(clock, timeout);
    if (wait <= 0ms) {
      timedOut_ = true;
      break;
    }
    co_await signalOrTimeout(this, &HtmlToImage::changed, wait);
  }
  pending_.erase(id);
  co_return result;
}

namespace {

// Builds command parameters outside co_await expressions (g++ 12 cannot keep braced
// initialiser lists alive across a suspension).
Json object(std::initializer_list<std::pair<const char*, Json>> members) {
  Json out = Json::object();
  for (const auto& [key, value] : members) out[key] = value;
  return out;
}

}  // namespace

QCoro::Task<QByteArray> HtmlToImage::render(QString html) {
  try {
    const bool ready = co_await ensureBrowser();
    if (!ready) co_return QByteArray();
    timedOut_ = false;
    // The kept page is this document's alone until it is done; a document drawn meanwhile gets a
    // page of its own.
    std::optional<Page> page = std::exchange(kept_, std::nullopt);
    if (page && pages_ == Pages::OnePerDocument) {
      co_await closePage(*page);
      page.reset();
    }
    if (!page || page->generation != generation_) page = co_await openPage();
    QByteArray png;
    if (page) png = co_await renderInPage(*page, html);
    if (timedOut_) {
      shutdown();  // a browser that stops answering is replaced
    } else if (page) {
      // A page that failed on a document is not trusted with the next one.
      if (pages_ == Pages::Kept && !png.isEmpty() && page->generation == generation_ && !kept_)
        kept_ = page;
      else
        co_await closePage(*page);
    }
    co_return png;
  } catch (...) {
    co_return QByteArray();
  }
}

QCoro::Task<> HtmlToImage::closePage(Page page) {
  if (page.generation != generation_) co_return;
  const Json closeParams = object({{"targetId", page.targetId.toStdString()}});
  co_await call(QStringLiteral("Target.closeTarget"), closeParams, {}, 5s);
}

QCoro::Task<std::optional<HtmlToImage::Page>> HtmlToImage::openPage() {
  std::optional<Page> page;
  try {
    const quint64 generation = generation_;
    const Json createParams = object({{"url", "about:blank"}});
    const auto created = co_await call(QStringLiteral("Target.createTarget"), createParams, {}, kCommandTimeout);
    if (!created) co_return page;
    const std::string targetId = created->at("targetId").get<std::string>();
    const Json attachParams = object({{"targetId", targetId}, {"flatten", true}});
    const auto attached = co_await call(QStringLiteral("Target.attachToTarget"), attachParams, {}, kCommandTimeout);
    if (!attached) co_return page;
    const QString session = QString::fromStdString(attached->at("sessionId").get<std::string>());

    // Every request of the page fails; then the layout it is rendered with.
    Json patterns = Json::array();
    patterns.push_back(object({{"urlPattern", "*"}}));
    const std::pair<const char*, Json> setup[] = {
        {"Fetch.enable", object({{"patterns", patterns}})},
        {"Emulation.setDeviceMetricsOverride",
         object({{"width", 1280}, {"height", 1024}, {"deviceScaleFactor", 3}, {"mobile", false}})},
        {"Emulation.setEmulatedMedia", object({{"media", "print"}})},
    };
    for (const auto& [method, params] : setup) {
      const auto done = co_await call(QString::fromLatin1(method), params, session, kCommandTimeout);
      if (!done) co_return page;
    }
    const auto tree = co_await call(QStringLiteral("Page.getFrameTree"), Json::object(), session, kCommandTimeout);
    if (!tree) co_return page;
    page = Page{QString::fromStdString(targetId), session,
                QString::fromStdString(tree->at("frameTree").at("frame").at("id").get<std::string>()), generation};
  } catch (...) {
    page.reset();
  }
  co_return page;
}

QCoro::Task<QByteArray> HtmlToImage::renderInPage(Page page, QString html) {
  try {
    const QString session = page.sessionId;
    const Json contentParams = object({{"frameId", page.frameId.toStdString()}, {"html", html.toStdString()}});
    const auto loaded = co_await call(QStringLiteral("Page.setDocumentContent"), contentParams, session, kCommandTimeout);
    if (!loaded) co_return QByteArray();

    const Json measureParams = object({{"expression", kMeasureScript}, {"awaitPromise", true}, {"returnByValue", true}});
    const auto measured = co_await call(QStringLiteral("Runtime.evaluate"), measureParams, session, kCommandTimeout);
    if (!measured) co_return QByteArray();
    const Json& box = measured->at("result").at("value");
    const double width = box.at(0).get<double>();
    const double height = box.at(1).get<double>();
    if (width <= 0 || height <= 0) co_return QByteArray();

    // Beyond the viewport only when the bill is larger than it: that path lays the page out again.
    const Json shotParams =
        object({{"format", "png"},
                {"clip", object({{"x", 0}, {"y", 0}, {"width", width}, {"height", height}, {"scale", 1}})},
                {"captureBeyondViewport", height > 1024 || width > 1280},
                {"optimizeForSpeed", true}});
    const auto shot = co_await call(QStringLiteral("Page.captureScreenshot"), shotParams, session, kCommandTimeout);
    if (!shot) co_return QByteArray();
    co_return QByteArray::fromBase64(QByteArray::fromStdString(shot->at("data").get<std::string>()));
  } catch (...) {
    co_return QByteArray();
  }
}

}  // namespace qzx
