/*
 * Shared plumbing of the widget tests: a gtest environment that sets the data folder and loads
 * fonts once per binary, helpers that inspect visible widgets, a fake plugin-channel handler, and
 * the WidgetTest fixture. Each test gets a temporary store, and makeFrame() then builds a provider
 * container and a TestFrame whose notices are recorded. TearDown destroys the frame before the
 * containers, with spinTurns() between the steps. Every container gets fixed network answers
 * unless the test brings its own.
 */
#include "support/widget_fixture.h"

#include "configs/api_config.h"
#include "features/navigation/notices.h"
#include "features/theme/app_label.h"
#include "features/theme/app_theme.h"
#include "features/theme/responsive.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace qzx {

namespace widget_test {

namespace {

class WidgetEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    AppAssets::setDataFolder(QStringLiteral(QZX_DATA_DIR));
    // The result is checked in each WidgetTest::SetUp, so missing fonts fail every widget test
    // instead of stopping the binary.
    fontsLoaded = AppTheme::loadFonts(QStringLiteral(QZX_DATA_DIR "/assets"));
  }
  static inline bool fontsLoaded = false;
};

// Registering during static initialisation lets gtest run SetUp once before any test; gtest owns
// and deletes the environment.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new WidgetEnvironment);

class FixedNetworkInfo : public NetworkInfo {
 public:
  FixedNetworkInfo(std::optional<QString> address, std::optional<QString> name)
      : address_(std::move(address)), name_(std::move(name)) {}
  QCoro::Task<std::optional<QString>> wifiAddress() override { co_return address_; }
  QCoro::Task<std::optional<QString>> wifiName() override { co_return name_; }

 private:
  std::optional<QString> address_;
  std::optional<QString> name_;
};

}  // namespace

QString saveScreenshot(QWidget* widget, const QString& name) {
  const QString folder = QStringLiteral(QZX_BINARY_DIR "/screenshots");
  QDir().mkpath(folder);
  const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
  spinTurns(3);
  widget->grab().save(path);
  return path;
}

QStringList visibleTexts(QWidget* root) {
  QStringList out;
  for (QLabel* label : root->findChildren<QLabel*>()) {
    if (label->isVisible() && !label->text().isEmpty()) out << label->text();
  }
  return out;
}

QAbstractButton* buttonWithText(QWidget* root, const QString& text) {
  for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
    if (button->isVisible() && plainButtonText(button) == text) return button;
  }
  return nullptr;
}

QStringList unnamedControls(QWidget* root) {
  QStringList unnamed;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                         qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSlider*>(w) ||
                         qobject_cast<QAbstractSpinBox*>(w);
    if (!control || !w->isVisible()) continue;
    // The icons a line edit draws in front of its text are decoration, not controls.
    if (qobject_cast<QLineEdit*>(w->parentWidget()) && w->focusPolicy() == Qt::NoFocus) continue;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    // A control with no accessibility interface counts as unnamed, as does one whose name is only
    // whitespace; each is listed as its class and object name, such as "QPushButton saveButton".
    if (!face || face->text(QAccessible::Name).trimmed().isEmpty())
      unnamed << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
  }
  return unnamed;
}

QString noticeText(QWidget* notice) {
  // Any other notice is searched for a child label named noticeText; a null notice, or one without
  // that label, gives an empty string.
  if (auto* warning = qobject_cast<WarringSnackBarWidget*>(notice)) return warning->text();
  auto* label = notice ? notice->findChild<QLabel*>(QStringLiteral("noticeText")) : nullptr;
  return label ? label->text() : QString();
}

void click(QWidget* widget) {
  // A failed ASSERT_NE returns from click() only, so the calling test goes on with the failure
  // recorded.
  ASSERT_NE(widget, nullptr);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

FakeChannel::FakeChannel(QString channel, Answer answer) : channel_(std::move(channel)) {
  qzx::engine::Messenger::instance().setMethodHandler(
      channel_,
      [this, answer = std::move(answer)](qzx::engine::MethodCall call) {
        calls.append({call.method(), call.arguments()});
        answer(call);
        // A call the answer leaves unanswered is completed with success(), so an empty answer
        // acknowledges every call.
        if (!call.isAnswered()) call.success();
      },
      &token_);
}

// Removal with the same channel and token as registration unhooks the lambda that captures this
// before the object goes.
FakeChannel::~FakeChannel() { qzx::engine::Messenger::instance().removeMethodHandler(channel_, &token_); }

QList<FakeChannel::Call> FakeChannel::callsOf(const QString& method) const {
  QList<Call> out;
  for (const Call& call : calls) {
    if (call.method == method) out << call;
  }
  return out;
}

TestFrame::TestFrame() {
  resize(Responsive::designSize);
  AppTheme::apply(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  navigator_ = new Navigator;
  layout->addWidget(navigator_);
  new NoticeOverlay(this);
  auto* home = new QLabel(QStringLiteral("first page"));
  home->setObjectName(QStringLiteral("firstPage"));
  home->setAlignment(Qt::AlignCenter);
  navigator_->setRootPage(home);
}

void WidgetTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  ASSERT_TRUE(WidgetEnvironment::fontsLoaded) << "Open Sans is not in the data folder";
  LocalStorage::initialize(dir_.path());
  ApiConfig::changeApi(QString());
  Responsive::setWindowSize(Responsive::designSize);
}

void WidgetTest::TearDown() {
  frame_.reset();
  spinTurns(3);
  containers_.clear();
  container_.reset();
  spinTurns(2);
}

namespace {

// The overrides with the fixed network answers, unless they bring their own.
QList<ProviderOverride> withNetwork(QList<ProviderOverride> overrides) {
  const bool ownNetwork = std::any_of(overrides.begin(), overrides.end(),
                                      [](const ProviderOverride& o) { return o.target == &networkInfoProvider; });
  // Matching is by target, so any override of networkInfoProvider, whatever its value, keeps the
  // fixed answers out.
  if (!ownNetwork) overrides.append(fixedNetworkInfo(QStringLiteral("192.168.1.57"), QStringLiteral("Bep-Wifi")));
  return overrides;
}

}  // namespace

ProviderContainer& WidgetTest::newContainer(QList<ProviderOverride> overrides) {
  // The container lives in containers_, so the returned reference stays valid until
  // dropContainers() or TearDown clears it.
  containers_.push_back(std::make_unique<ProviderContainer>(withNetwork(std::move(overrides))));
  return *containers_.back();
}

void WidgetTest::dropContainers() {
  containers_.clear();
  spinTurns(2);
}

void WidgetTest::makeFrame(QList<ProviderOverride> overrides) {
  container_ = std::make_unique<ProviderContainer>(withNetwork(std::move(overrides)));
  frame_ = std::make_unique<TestFrame>();
  // Notices recorded for an earlier frame are forgotten, so waits see only this frame's.
  shownNotices_.clear();
  QObject::connect(NoticeOverlay::of(frame_.get()), &NoticeOverlay::shown, frame_.get(),
                   [this](QWidget* notice) { shownNotices_ << noticeText(notice); });
  Navigator::setRoot(frame_->navigator());
  frame_->show();
  spinTurns(2);
}

bool WidgetTest::waitForNotice(const QString& text, int timeoutMs) {
  // removeOne consumes one matching entry, so two identical notices satisfy two waits, and one
  // notice satisfies only one.
  return spinUntil([&] { return shownNotices_.removeOne(text); }, timeoutMs);
}

void WidgetTest::reopenStore(const Json& values) {
  QFile file(LocalStorage::filePath());
  // Truncate drops the old content, so the file holds exactly values.dump() when initialize()
  // rereads the same folder.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  const std::string text = values.dump();
  file.write(text.data(), static_cast<qint64>(text.size()));
  file.close();
  LocalStorage::initialize(dir_.path());
}

QCoro::Task<> Gate::wait() {
  // Once open, the gate stays open: a wait after open() finishes at once instead of waiting for a
  // signal that has already fired.
  if (!open_) co_await qCoro(this, &Gate::opened);
}

void Gate::open() {
  open_ = true;
  // The flag is set before the signal, so any waiter it resumes, or any wait started from a slot,
  // finds the gate open.
  emit opened();
}

ProviderOverride fixedNetworkInfo(std::optional<QString> address, std::optional<QString> name) {
  return networkInfoProvider.overrideWithValue(std::make_shared<FixedNetworkInfo>(std::move(address), std::move(name)));
}

}  // namespace widget_test

}  // namespace qzx
