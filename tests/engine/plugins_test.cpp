/*
 * Tests the engine's built-in plugins by registering each one on its own PluginRegistrar and then
 * calling its channel through the test messenger helpers. Every test checks both the successful
 * answers and the error codes returned for missing arguments, wrongly typed arguments and unknown
 * methods. Window tests move the registrar's view into a real QWidget window, URL tests catch
 * launches with QDesktopServices handlers instead of opening them, and audio tests build silent
 * WAV files in a temporary assets folder.
 */
#include "engine/plugin_registrar.h"
#include "engine/screen_metrics.h"
#include "engine_test_support.h"
#include "plugins/audio_player/audio_player_plugin.h"
#include "plugins/channels.h"
#include "plugins/permission_handler/permission_handler_plugin.h"
#include "plugins/screen_info/screen_info_plugin.h"
#include "plugins/url_launcher/url_launcher_plugin.h"
#include "plugins/vendor_database/vendor_database_plugins.h"
#include "plugins/window_manager/window_manager_plugin.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QScreen>
#include <QUrl>
#include <QWidget>
#include <QtEndian>

using namespace engine_test;
using qzx::engine::PluginRegistrar;
namespace ch = qzx::channels;

namespace {

// Builds the one-entry argument map that most of these calls send, with the key converted from
// Latin-1.
QVariantMap args(const char* key, const QVariant& value) {
  return QVariantMap{{QString::fromLatin1(key), value}};
}

TEST(PermissionHandlerPlugin, GrantsEveryNamedPermission) {
  // A null view and an empty assets path are given because the permission plugin is only exercised
  // through its channel.
  PluginRegistrar registrar(QStringLiteral("PermissionHandlerPlugin"), nullptr, QString());
  qzx_permission_handler_register(&registrar);
  namespace p = ch::permission_handler;
  for (const char* method : {p::kRequest, p::kStatus}) {
    for (const char* permission : {p::kInstallPackages, p::kLocation}) {
      SCOPED_TRACE(std::string(method) + " " + permission);
      EXPECT_EQ(callValue(p::kChannel, method, args(p::kPermission, permission)).toString(),
                QStringLiteral("granted"));
    }
  }
  // A missing permission and a non-text one (3) are both refused as invalid-argument, while an
  // unknown method reports not-implemented.
  EXPECT_EQ(callErrorCode(p::kChannel, p::kRequest), QStringLiteral("invalid-argument"));
  EXPECT_EQ(callErrorCode(p::kChannel, p::kRequest, args(p::kPermission, 3)),
            QStringLiteral("invalid-argument"));
  EXPECT_EQ(callErrorCode(p::kChannel, QStringLiteral("openSettings")),
            QStringLiteral("not-implemented"));
}

// Gives each test a fresh view and registrar; place() reparents the view into window_, and until
// that happens the plugin has no window to act on.
class WindowManagerPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ = new QWidget();
    registrar_.emplace(QStringLiteral("WindowManagerPlugin"), view_, QString());
    qzx_window_manager_register(&*registrar_);
  }
  void TearDown() override {
    // The registrar is dropped before the view is deleted, so it never outlives the view it was
    // given; view_ is a QPointer, so the delete does nothing if the view is already gone.
    registrar_.reset();
    delete view_;  // still parentless when a test never placed it
  }
  void place() {
    view_->setParent(&window_);
    window_.resize(320, 200);
  }

  QWidget window_;
  QPointer<QWidget> view_;
  std::optional<PluginRegistrar> registrar_;
};

namespace wm = ch::window_manager;

TEST_F(WindowManagerPluginTest, ReadyToShowWaitsUntilTheViewIsInTheMainWindow) {
  EXPECT_TRUE(callValue(wm::kChannel, wm::kEnsureInitialized).isNull());
  bool ready = false;
  // The call is asynchronous and takes a callback, so the test can see whether the plugin holds
  // its answer back.
  Messenger::instance().invokeMethod(wm::kChannel, wm::kWaitUntilReadyToShow, {},
                                     [&](const qzx::engine::ChannelResult& r) {
                                       ready = r.isSuccess();
                                     });
  // Processing events for 30 ms shows that the reply is withheld while the view has no window, and
  // isFullScreen meanwhile fails with no-window.
  QTest::qWait(30);
  EXPECT_FALSE(ready) << "ready before the view sat in a window";
  EXPECT_EQ(callErrorCode(wm::kChannel, wm::kIsFullScreen), QStringLiteral("no-window"));
  // Reparenting alone releases the held reply; no further call is made.
  place();
  ASSERT_TRUE(waitUntil([&] { return ready; }));
  // Once placed, the answer is immediate.
  EXPECT_TRUE(callValue(wm::kChannel, wm::kWaitUntilReadyToShow).isNull());
}

TEST_F(WindowManagerPluginTest, ShowsTheWindowAndTogglesFullScreen) {
  place();
  EXPECT_FALSE(window_.isVisible());
  callValue(wm::kChannel, wm::kShow);
  EXPECT_TRUE(window_.isVisible());
  callValue(wm::kChannel, wm::kFocus);

  EXPECT_FALSE(callValue(wm::kChannel, wm::kIsFullScreen).toBool());
  callValue(wm::kChannel, wm::kSetFullScreen, args(wm::kIsFullScreenArgument, true));
  EXPECT_TRUE(window_.isFullScreen());
  EXPECT_TRUE(callValue(wm::kChannel, wm::kIsFullScreen).toBool());
  callValue(wm::kChannel, wm::kSetFullScreen, args(wm::kIsFullScreenArgument, false));
  EXPECT_FALSE(window_.isFullScreen());
  EXPECT_FALSE(callValue(wm::kChannel, wm::kIsFullScreen).toBool());

  // Leaving full screen gives back a maximised window, not a normal one.
  window_.showMaximized();
  // Entering full screen from a maximised state and then leaving it must bring back the maximised
  // state.
  callValue(wm::kChannel, wm::kSetFullScreen, args(wm::kIsFullScreenArgument, true));
  callValue(wm::kChannel, wm::kSetFullScreen, args(wm::kIsFullScreenArgument, false));
  EXPECT_TRUE(window_.windowState() & Qt::WindowMaximized);
}

TEST_F(WindowManagerPluginTest, RefusesBadArgumentsAndUnknownMethods) {
  place();
  // Both a missing flag and a text flag ("yes") are refused, and the window is left untouched, as
  // the next check confirms.
  EXPECT_EQ(callErrorCode(wm::kChannel, wm::kSetFullScreen), QStringLiteral("invalid-argument"));
  EXPECT_EQ(callErrorCode(wm::kChannel, wm::kSetFullScreen, args(wm::kIsFullScreenArgument, "yes")),
            QStringLiteral("invalid-argument"));
  EXPECT_FALSE(window_.isFullScreen());
  EXPECT_EQ(callErrorCode(wm::kChannel, QStringLiteral("setAlwaysOnTop")),
            QStringLiteral("not-implemented"));
}

TEST(ScreenInfoPlugin, DescribesTheDesktopScreens) {
  PluginRegistrar registrar(QStringLiteral("ScreenInfoPlugin"), nullptr, QString());
  qzx_screen_info_register(&registrar);
  namespace si = ch::screen_info;
  const QScreen* primary = QGuiApplication::primaryScreen();
  ASSERT_TRUE(primary);
  // Each field of the reply is compared with the values Qt's own QScreen gives for the primary
  // screen.
  const QVariantMap screen = callValue(si::kChannel, si::kPrimaryScreen).toMap();
  EXPECT_EQ(screen.value(QStringLiteral("name")).toString(), primary->name());
  EXPECT_TRUE(screen.value(QStringLiteral("primary")).toBool());
  EXPECT_EQ(QRect(screen.value(QStringLiteral("x")).toInt(), screen.value(QStringLiteral("y")).toInt(),
                  screen.value(QStringLiteral("width")).toInt(),
                  screen.value(QStringLiteral("height")).toInt()),
            primary->geometry());
  EXPECT_EQ(screen.value(QStringLiteral("visibleWidth")).toInt(), primary->availableGeometry().width());
  EXPECT_EQ(screen.value(QStringLiteral("dpi")).toInt(), qzx::engine::screenDpi(primary));
  EXPECT_EQ(qzx::engine::screenDpi(primary), 96);  // the offscreen desktop

  const QVariantList screens = callValue(si::kChannel, si::kScreens).toList();
  EXPECT_EQ(screens.size(), QGuiApplication::screens().size());
  EXPECT_EQ(callErrorCode(si::kChannel, QStringLiteral("cursor")), QStringLiteral("not-implemented"));
}

// Receives the URLs that QDesktopServices::openUrl would otherwise hand to the desktop, so the
// launcher's effect can be seen without anything being opened.
class UrlSink : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened.append(url); }
};

TEST(UrlLauncherPlugin, OpensOnlyWebMailAndPhoneLinks) {
  PluginRegistrar registrar(QStringLiteral("UrlLauncherPlugin"), nullptr, QString());
  qzx_url_launcher_register(&registrar);
  namespace ul = ch::url_launcher;
  struct Case {
    const char* url;
    bool launchable;
  };
  const Case cases[] = {
      {"https://kestrow.example/help", true},
      {"http://192.168.1.20:8080/", true},
      {"mailto:bep@kestrow.example", true},
      {"tel:+84901234567", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://kestrow.example/", false},
      {"https://", false},
      {"relative/path", false},
      {"", false},
      {"/usr/bin/xterm", false},
  };
  UrlSink sink;
  // Handlers are installed even for the refused schemes, so a refused URL that still reached
  // openUrl would show up in sink.opened.
  for (const char* scheme : {"http", "https", "mailto", "tel", "file", "ftp", "javascript"}) {
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &sink, "open");
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // canLaunch and launch must agree: a launchable URL is opened exactly once and returns true,
    // and any other gets unsupported-url and opens nothing. The list is cleared before each launch
    // so every case is judged on its own.
    EXPECT_EQ(callValue(ul::kChannel, ul::kCanLaunch, args(ul::kUrl, QString::fromUtf8(c.url))).toBool(),
              c.launchable);
    sink.opened.clear();
    const CallOutcome launched = call(ul::kChannel, ul::kLaunch, args(ul::kUrl, QString::fromUtf8(c.url)));
    if (c.launchable) {
      ASSERT_TRUE(launched.value);
      EXPECT_TRUE(launched.value->toBool());
      EXPECT_EQ(sink.opened, QList<QUrl>{QUrl(QString::fromUtf8(c.url))});
    } else {
      ASSERT_TRUE(launched.error);
      EXPECT_EQ(launched.error->code, QStringLiteral("unsupported-url"));
      EXPECT_TRUE(sink.opened.isEmpty());
    }
  }
  // The handlers are removed because sink is a local and the registrations would otherwise outlast
  // it.
  for (const char* scheme : {"http", "https", "mailto", "tel", "file", "ftp", "javascript"}) {
    QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  // Without a url argument, launch fails with invalid-argument rather than being treated as an
  // unsupported URL.
  EXPECT_EQ(callErrorCode(ul::kChannel, ul::kLaunch), QStringLiteral("invalid-argument"));
}

TEST(VendorDatabasePlugins, RegisteredButRefuseEveryCall) {
  PluginRegistrar documents(QStringLiteral("DocumentDatabasePlugin"), nullptr, QString());
  PluginRegistrar core(QStringLiteral("DatabaseCorePlugin"), nullptr, QString());
  qzx_document_database_register(&documents);
  qzx_database_core_register(&core);
  namespace vd = ch::vendor_database;
  // Both database plugins register their channels, yet the method names tried here all end in
  // unavailable.
  EXPECT_EQ(callErrorCode(vd::kDocumentDatabaseChannel, QStringLiteral("Query#get")),
            QStringLiteral("unavailable"));
  EXPECT_EQ(callErrorCode(vd::kDatabaseCoreChannel, QStringLiteral("initializeCore")),
            QStringLiteral("unavailable"));
}

// A short silent PCM WAV file.
QByteArray silentWav(int milliseconds) {
  // Writes a 44-byte RIFF/WAVE header for mono 16-bit PCM at 8000 Hz, followed by zero samples.
  // For 3000 ms that is 24000 samples, 48000 data bytes and a RIFF size of 36 + 48000 = 48036.
  const quint32 rate = 8000;
  const quint32 samples = rate * quint32(milliseconds) / 1000;
  const quint32 dataBytes = samples * 2;
  QByteArray wav;
  auto u32 = [&](quint32 v) { v = qToLittleEndian(v); wav.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](quint16 v) { v = qToLittleEndian(v); wav.append(reinterpret_cast<const char*>(&v), 2); };
  wav.append("RIFF");
  u32(36 + dataBytes);
  wav.append("WAVEfmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  // Byte rate and block align follow from one channel of two-byte samples: 8000 * 2 bytes per
  // second and 2 bytes per frame.
  u32(rate * 2);
  u16(2);
  u16(16);
  wav.append("data");
  u32(dataBytes);
  wav.append(QByteArray(int(dataBytes), '\0'));
  return wav;
}

// Lays out a temporary assets folder holding a three-second silent sound under audio/, plus a
// short file next to assets but outside it, so that path escapes point at a file that really
// exists.
class AudioPlayerPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    assets_ = dir_.path() + QStringLiteral("/assets");
    ASSERT_TRUE(QDir().mkpath(assets_ + QStringLiteral("/audio")));
    QFile wav(assets_ + QStringLiteral("/audio/order_default.wav"));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.write(silentWav(3000));
    wav.close();
    QFile outside(dir_.path() + QStringLiteral("/outside.wav"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(silentWav(100));
    // The registrar gets assets_ as its assets path, and the tests expect any file outside it to
    // be reported as not-found.
    registrar_.emplace(QStringLiteral("AudioPlayerPlugin"), nullptr, assets_);
    qzx_audio_player_register(&*registrar_);
  }

  QTemporaryDir dir_;
  QString assets_;
  std::optional<PluginRegistrar> registrar_;
};

namespace ap = ch::audio_player;

TEST_F(AudioPlayerPluginTest, AssetsOutsideTheFolderOrMissingAreErrors) {
  struct Case {
    const char* name;
    QVariantMap arguments;
    const char* code;
  };
  // Every path that leaves the assets folder, whether through .. or by being absolute, gets
  // not-found even though outside.wav exists; a folder name gets not-found too.
  const Case cases[] = {
      {"no asset", {}, "invalid-argument"},
      {"not a text", args(ap::kAsset, 5), "invalid-argument"},
      {"missing file", args(ap::kAsset, "audio/audio_13.mp3"), "not-found"},
      {"a folder", args(ap::kAsset, "audio"), "not-found"},
      {"climbs out", args(ap::kAsset, "../outside.wav"), "not-found"},
      {"absolute path", args(ap::kAsset, dir_.path() + QStringLiteral("/outside.wav")), "not-found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(callErrorCode(ap::kChannel, ap::kPlay, c.arguments), QString::fromLatin1(c.code));
  }
  // After only failed plays nothing is playing, stop is still accepted and returns null.
  EXPECT_FALSE(callValue(ap::kChannel, ap::kIsPlaying).toBool());
  EXPECT_TRUE(callValue(ap::kChannel, ap::kStop).isNull());
  EXPECT_EQ(callErrorCode(ap::kChannel, QStringLiteral("pause")), QStringLiteral("not-implemented"));
}

TEST_F(AudioPlayerPluginTest, PlaysAnAssetWhereThereIsAnOutputAndSaysWhyNotElsewhere) {
  const QVariantMap sound = args(ap::kAsset, "audio/order_default.wav");
  // The expected outcome depends on the machine: without an audio output, play fails with
  // no-audio-device instead of pretending to play.
  if (QMediaDevices::audioOutputs().isEmpty()) {
    EXPECT_EQ(callErrorCode(ap::kChannel, ap::kPlay, sound), QStringLiteral("no-audio-device"));
    EXPECT_FALSE(callValue(ap::kChannel, ap::kIsPlaying).toBool());
    return;
  }
  // The three-second length keeps the sound playing through the immediate isPlaying checks.
  callValue(ap::kChannel, ap::kPlay, sound);
  EXPECT_TRUE(callValue(ap::kChannel, ap::kIsPlaying).toBool());
  // A second notice while the first plays cuts it and plays again.
  callValue(ap::kChannel, ap::kPlay, sound);
  EXPECT_TRUE(callValue(ap::kChannel, ap::kIsPlaying).toBool());
  callValue(ap::kChannel, ap::kStop);
  EXPECT_FALSE(callValue(ap::kChannel, ap::kIsPlaying).toBool());
}

}  // namespace

#include "plugins_test.moc"

