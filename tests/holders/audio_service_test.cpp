// The audio notices: keys to assets, switches and sounds read from the store at every notice,
// stop before play, errors swallowed; the player over the audio-player channel; the assets.

#include "cores/services/audio_service.h"
#include "cores/storage/local_storage.h"
#include "engine/channels.h"
#include "plugins/channels.h"
#include "support/await_task.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace qzx;

namespace {

// Records what it is asked; answers isPlaying from a flag and fails where told to.
class FakePlayer : public AudioPlayer {
 public:
  // Logs the call before it can throw, so a failing query still appears in calls; otherwise it
  // answers with the playing flag.
  QCoro::Task<bool> isPlaying() override {
    calls << QStringLiteral("isPlaying");
    if (failIsPlaying) throw std::runtime_error("no audio device");
    co_return playing;
  }
  // Logs the call, then throws when failStop is set; in that case playing stays as it was. On
  // success it clears playing, so a later isPlaying answers false.
  QCoro::Task<> stop() override {
    calls << QStringLiteral("stop");
    if (failStop) throw std::runtime_error("interrupted");
    playing = false;
    co_return;
  }
  // Logs "play " followed by the asset path; a throwing play leaves the playing flag unchanged.
  QCoro::Task<> play(QString asset) override {
    calls << QStringLiteral("play ") + asset;
    if (failPlay) throw std::runtime_error("not-found");
    playing = true;
    co_return;
  }
  // Keeps only the play entries and cuts the five-character "play " prefix; for example "play
  // audio/audio_1.mp3" becomes "audio/audio_1.mp3". isPlaying and stop entries are dropped.
  QStringList played() const {
    QStringList out;
    for (const auto& c : calls)
      if (c.startsWith(QStringLiteral("play "))) out << c.mid(5);
    return out;
  }

  // Every call in order, including calls that threw; tests clear it whenever they compare one
  // action's trace.
  QStringList calls;
  // The answer to isPlaying, and so the thing that decides whether the service should call stop
  // before play; a successful play sets it to true.
  bool playing = false;
  bool failIsPlaying = false;
  bool failStop = false;
  bool failPlay = false;
};

// Each test gets its own temporary store, so settings written in one test never reach another; the
// service is built over the shared fake.
class AudioTest : public ::testing::Test {
 protected:
  // The store is initialized before any test reads settings; ASSERT ends the test early if the
  // temporary directory could not be made.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    LocalStorage::initialize(dir_.path());
  }

  // Reads the stored settings, applies the change and writes them back, so a test sets only the
  // fields its lambda touches and keeps the rest of what is stored.
  static void settings(const std::function<void(AppSettings&)>& change) {
    AppSettings s = LocalStorage::getAppSettings();
    change(s);
    LocalStorage::setAppSettings(s);
  }

  // Declared before audio, so it exists before the service's factory can be called.
  std::shared_ptr<FakePlayer> player = std::make_shared<FakePlayer>();
  // The service gets a factory rather than a player; OnePlayerIsMadeAtTheFirstSoundAndKept checks
  // when, and how often, it is called.
  AudioService audio{[this] { return player; }};

 private:
  QTemporaryDir dir_;
};

// The key list is fixed at fourteen entries in this order, and each key maps to audio/<key>.mp3.
TEST_F(AudioTest, KeysNameTheirAssetsAndOthersFallBack) {
  EXPECT_EQ(AudioService::keys(),
            (QStringList{"notice_default", "order_default", "audio_1", "audio_2", "audio_3", "audio_4", "audio_5",
                         "audio_6", "audio_7", "audio_8", "audio_9", "audio_10", "audio_11", "audio_12"}));
  for (const auto& key : AudioService::keys())
    EXPECT_EQ(AudioService::getAudio(key), QStringLiteral("audio/") + key + QStringLiteral(".mp3"));
  // The lookup is exact: an unknown number, the empty string, a different case, audio_0, a file
  // name or a path prefix all fall back to the notice_default asset; the streamed value labels the
  // failing case.
  for (const char* other : {"audio_13", "", "AUDIO_1", "audio_0", "notice_default.mp3", "../audio_1"})
    EXPECT_EQ(AudioService::getAudio(QString::fromUtf8(other)), QStringLiteral("audio/notice_default.mp3")) << other;
}

// The fake starts with playing false, so the first call only queries and plays. That play sets
// playing, so the second call must stop first. The unknown key audio_13 plays the default asset.
TEST_F(AudioTest, PlayStopsWhatPlaysFirst) {
  test_support::awaitTask(audio.playAudioByKey(QStringLiteral("audio_12")));
  EXPECT_EQ(player->calls, (QStringList{"isPlaying", "play audio/audio_12.mp3"}));

  player->calls.clear();
  test_support::awaitTask(audio.playAudioByKey(QStringLiteral("audio_13")));
  EXPECT_EQ(player->calls, (QStringList{"isPlaying", "stop", "play audio/notice_default.mp3"}));
}

// The service calls the player's three methods in sequence; each case makes exactly one of them
// throw.
TEST_F(AudioTest, PlayerErrorsNeverReachTheCaller) {
  struct Case {
    const char* what;
    bool isPlaying, stop, play;
    QStringList calls;
  };
  // A failing query skips stop but still plays; a failing stop still leads to play; a failing play
  // is the last call. In every case the error stays inside the service.
  const Case cases[] = {
      {"the playing query fails", true, false, false, {"isPlaying", "play audio/audio_3.mp3"}},
      {"stopping fails", false, true, false, {"isPlaying", "stop", "play audio/audio_3.mp3"}},
      {"the asset cannot play", false, false, true, {"isPlaying", "stop", "play audio/audio_3.mp3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    player->calls.clear();
    // Starting each case with playing true means a successful query leads to stop, so the stop
    // failure can be reached.
    player->playing = true;
    player->failIsPlaying = c.isPlaying;
    player->failStop = c.stop;
    player->failPlay = c.play;
    // awaitTask rethrows an exception that escapes the task, so passing here means the service
    // caught the player's error.
    EXPECT_NO_THROW(test_support::awaitTask(audio.playAudioByKey(QStringLiteral("audio_3"))));
    EXPECT_EQ(player->calls, c.calls);
  }
}

// Each notice has its own on/off switch and its own sound field. With default settings, cancel and
// location play notice_default and kitchen-done plays order_default.
TEST_F(AudioTest, NoticesFollowTheirSwitchAndSoundAtEveryCall) {
  using Play = QCoro::Task<> (AudioService::*)();
  struct Case {
    const char* what;
    Play notice;
    std::function<void(AppSettings&)> setup;
    QStringList played;
  };
  const Case cases[] = {
      {"cancel with the defaults", &AudioService::playWarningCancel, [](AppSettings&) {},
       {"audio/notice_default.mp3"}},
      {"location with the defaults", &AudioService::playConfirmLocation, [](AppSettings&) {},
       {"audio/notice_default.mp3"}},
      {"kitchen done with the defaults", &AudioService::playKitchenDone, [](AppSettings&) {},
       {"audio/order_default.mp3"}},
      {"cancel with its own sound", &AudioService::playWarningCancel,
       [](AppSettings& s) {
         // Setting audioKitchenDone as well shows that the cancel notice reads only its own sound
         // field.
         s.audioDishCancel = QStringLiteral("audio_5");
         s.audioKitchenDone = QStringLiteral("audio_6");
       },
       {"audio/audio_5.mp3"}},
      {"location with its own sound", &AudioService::playConfirmLocation,
       [](AppSettings& s) { s.audioDishConfirmLocation = QStringLiteral("audio_7"); }, {"audio/audio_7.mp3"}},
      {"kitchen done with an unknown sound", &AudioService::playKitchenDone,
       [](AppSettings& s) { s.audioKitchenDone = QStringLiteral("audio_99"); }, {"audio/notice_default.mp3"}},
      {"cancel switched off", &AudioService::playWarningCancel,
       [](AppSettings& s) { s.noticeKitchenCancel = false; }, {}},
      {"location switched off", &AudioService::playConfirmLocation,
       [](AppSettings& s) { s.noticeKitchenConfirmLocation = false; }, {}},
      {"kitchen done switched off, whatever its sound", &AudioService::playKitchenDone,
       [](AppSettings& s) {
         // A switch turned off wins over a valid sound: nothing plays.
         s.noticeKitchenDone = false;
         s.audioKitchenDone = QStringLiteral("audio_1");
       },
       {}},
      {"another switch off leaves this one on", &AudioService::playKitchenDone,
       [](AppSettings& s) {
         // Turning off the other two switches leaves kitchen-done on, with its default sound.
         s.noticeKitchenCancel = false;
         s.noticeKitchenConfirmLocation = false;
       },
       {"audio/order_default.mp3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The store is reset to the defaults in each case, so an earlier case's setup does not carry
    // over.
    LocalStorage::setAppSettings(AppSettings{});
    settings(c.setup);
    player->calls.clear();
    // Calls the chosen notice on the fixture's service and waits for it to finish before checking.
    test_support::awaitTask((audio.*c.notice)());
    // Only the played assets are compared, so isPlaying and stop calls do not matter here; an
    // empty list means nothing was played.
    EXPECT_EQ(player->played(), c.played);
  }
}

// The settings are read at each notice rather than kept: the second notice plays audio_2 and the
// third, now switched off, plays nothing, so exactly two assets appear.
TEST_F(AudioTest, ChangedSettingsApplyToTheNextNotice) {
  test_support::awaitTask(audio.playWarningCancel());
  settings([](AppSettings& s) { s.audioDishCancel = QStringLiteral("audio_2"); });
  test_support::awaitTask(audio.playWarningCancel());
  settings([](AppSettings& s) { s.noticeKitchenCancel = false; });
  test_support::awaitTask(audio.playWarningCancel());
  EXPECT_EQ(player->played(), (QStringList{"audio/notice_default.mp3", "audio/audio_2.mp3"}));
}

// Building the service does not call the factory; the first notice calls it once, and a second
// notice of a different kind reuses that player.
TEST_F(AudioTest, OnePlayerIsMadeAtTheFirstSoundAndKept) {
  int made = 0;
  // A separate service from the fixture's one; its factory captures made by reference to count how
  // often it is called.
  AudioService counted([&] {
    ++made;
    return player;
  });
  EXPECT_EQ(made, 0);
  test_support::awaitTask(counted.playKitchenDone());
  test_support::awaitTask(counted.playWarningCancel());
  EXPECT_EQ(made, 1);
}

// ---- The player over the channel -------------------------------------------------------------

namespace ap = qzx::channels::audio_player;

// Uses the process-wide messenger. The handler is registered with this as its owner and removed in
// TearDown, so a later test finds the channel without a handler.
class ChannelPlayerTest : public AudioTest {
 protected:
  void TearDown() override { messenger().removeMethodHandler(channel(), this); }
  static qzx::engine::Messenger& messenger() { return qzx::engine::Messenger::instance(); }
  static QString channel() { return QString::fromLatin1(ap::kChannel); }
};

// The handler answers isPlaying with true, accepts stop, and answers play with an error. The trace
// shows ChannelAudioPlayer sends these three method names, with the asset as the argument, and
// that the error reply does not reach the caller.
TEST_F(ChannelPlayerTest, NoticeGoesOverTheAudioPlayerChannel) {
  QStringList seen;
  bool playing = true;
  messenger().setMethodHandler(
      channel(),
      [&](qzx::engine::MethodCall call) {
        if (call.method() == QLatin1String(ap::kIsPlaying)) {
          seen << call.method();
          // Answering true is what makes the service send stop next.
          call.success(playing);
        } else if (call.method() == QLatin1String(ap::kStop)) {
          seen << call.method();
          playing = false;
          call.success();
        } else if (call.method() == QLatin1String(ap::kPlay)) {
          seen << call.method() + QLatin1Char(' ') + call.argument(QString::fromLatin1(ap::kAsset)).toString();
          call.error(QStringLiteral("no-audio-device"), QStringLiteral("no output"));
        } else {
          // Any other method name gets a not-implemented reply; none is expected in the trace.
          call.notImplemented();
        }
      },
      this);
  // A service of its own whose factory makes a ChannelAudioPlayer, so the calls go over the
  // messenger instead of to the fake.
  AudioService service([] { return std::make_shared<ChannelAudioPlayer>(); });
  // The kitchen-done sound is set to audio_12, so the play argument carries audio/audio_12.mp3.
  settings([](AppSettings& s) { s.audioKitchenDone = QStringLiteral("audio_12"); });
  EXPECT_NO_THROW(test_support::awaitTask(service.playKitchenDone()));
  EXPECT_EQ(seen, (QStringList{"isPlaying", "stop", "play audio/audio_12.mp3"}));
}

TEST_F(ChannelPlayerTest, MissingPluginIsSilent) {
  // Checks that no earlier test left a handler on the channel.
  ASSERT_FALSE(messenger().hasHandler(channel()));
  AudioService service([] { return std::make_shared<ChannelAudioPlayer>(); });
  // With no handler at all, both a direct play and a notice still finish without throwing.
  EXPECT_NO_THROW(test_support::awaitTask(service.playAudioByKey(QStringLiteral("audio_1"))));
  EXPECT_NO_THROW(test_support::awaitTask(service.playWarningCancel()));
}

// ---- The assets ----------------------------------------------------------------------------

TEST(AudioAssets, EveryKeyHasAShortDistinctMp3) {
  // Holds the SHA-256 digest of each file; a set as large as the key list means no two assets are
  // byte-identical.
  QSet<QByteArray> digests;
  for (const auto& key : AudioService::keys()) {
    SCOPED_TRACE(key.toStdString());
    // QZX_SOURCE_DIR is a string literal joined to "/assets/" at compile time; getAudio supplies
    // the relative path audio/<key>.mp3.
    QFile file(QStringLiteral(QZX_SOURCE_DIR "/assets/") + AudioService::getAudio(key));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray bytes = file.readAll();
    // ASSERT, not EXPECT, so the two leading bytes read below always exist.
    ASSERT_GE(bytes.size(), 2000) << "a sound, not an empty file";
    EXPECT_LE(bytes.size(), 40000) << "short";
    // An MP3 starts with an ID3 tag or an MPEG audio frame header.
    const bool id3 = bytes.startsWith("ID3");
    // An MPEG audio frame starts with its sync bits: a first byte of 0xFF and the top three bits
    // of the second byte set.
    const bool frame =
        static_cast<unsigned char>(bytes[0]) == 0xFF && (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0;
    EXPECT_TRUE(id3 || frame);
    digests.insert(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
  }
  EXPECT_EQ(digests.size(), AudioService::keys().size()) << "every sound differs";
}

}  // namespace
