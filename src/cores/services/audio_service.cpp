/*
 * Plays notification sounds through a player that is made on first need. Each notice method reads
 * the stored settings and ends early when its switch is off. Otherwise it hands the chosen key to
 * playAudioByKey, which stops any sound still playing and then starts that key's asset. Every
 * player call is wrapped so its exceptions are dropped, and a key outside keys() falls back to the
 * default notice.
 */
#include "cores/services/audio_service.h"

#include "cores/storage/local_storage.h"
#include "cores/services/plugin_clients.h"

namespace qzx {

QCoro::Task<bool> ChannelAudioPlayer::isPlaying() { return AudioPlayerClient::isPlaying(); }

QCoro::Task<> ChannelAudioPlayer::stop() { return AudioPlayerClient::stop(); }

QCoro::Task<> ChannelAudioPlayer::play(QString asset) { return AudioPlayerClient::play(std::move(asset)); }

const QStringList& AudioService::keys() {
  // A function-local static, built once at the first call; getAudio checks keys against it.
  static const QStringList list = {
      QStringLiteral("notice_default"), QStringLiteral("order_default"), QStringLiteral("audio_1"),
      QStringLiteral("audio_2"),        QStringLiteral("audio_3"),       QStringLiteral("audio_4"),
      QStringLiteral("audio_5"),        QStringLiteral("audio_6"),       QStringLiteral("audio_7"),
      QStringLiteral("audio_8"),        QStringLiteral("audio_9"),       QStringLiteral("audio_10"),
      QStringLiteral("audio_11"),       QStringLiteral("audio_12")};
  return list;
}

AudioService& AudioService::instance() {
  // The factory only runs later, in player(); ChannelAudioPlayer forwards each call to
  // AudioPlayerClient.
  static AudioService service([] { return std::make_shared<ChannelAudioPlayer>(); });
  return service;
}

AudioService::AudioService(std::function<std::shared_ptr<AudioPlayer>()> makePlayer)
    : makePlayer_(std::move(makePlayer)) {}

std::shared_ptr<AudioPlayer> AudioService::player() {
  // The player is made on first need and kept; a factory that returns null leaves player_ empty,
  // so the next call runs the factory again.
  if (!player_) player_ = makePlayer_();
  return player_;
}

QString AudioService::getAudio(const QString& key) {
  // For example "audio_3" gives "audio/audio_3.mp3", while "audio_99", not in the list, gives
  // "audio/notice_default.mp3".
  const QString known = keys().contains(key) ? key : QStringLiteral("notice_default");
  return QStringLiteral("audio/") + known + QStringLiteral(".mp3");
}

QCoro::Task<> AudioService::checkPlaying(std::shared_ptr<AudioPlayer> player) {
  // A failing query or stop is swallowed, so playback still goes ahead when the current state is
  // unknown.
  try {
    auto query = player->isPlaying();
    const bool playing = co_await query;
    if (playing) {
      auto stopping = player->stop();
      co_await stopping;
    }
  } catch (...) {
  }
}

QCoro::Task<> AudioService::playAudioByKey(QString key) {
  // The service outlives every call (the shared one lives for the run), the player is held here.
  const std::shared_ptr<AudioPlayer> shared = player();
  // A null player means no sound and no error.
  if (!shared) co_return;
  auto stopping = checkPlaying(shared);
  co_await stopping;
  try {
    auto playing = shared->play(getAudio(key));
    co_await playing;
  } catch (...) {
  }
}

namespace {

// The stored settings, or none when they cannot be read.
std::optional<AppSettings> storedSettings() {
  try {
    return LocalStorage::getAppSettings();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

QCoro::Task<> AudioService::playNotice(bool AppSettings::*enabled, QString AppSettings::*sound) {
  const auto settings = storedSettings();
  // enabled and sound are pointers to members, so one body serves every notice; unreadable
  // settings or a switched-off notice end the task silently.
  if (!settings || !((*settings).*enabled)) co_return;
  // Read again for the sound: the switch and the key are both taken from the store as it is now.
  const auto again = storedSettings();
  if (!again) co_return;
  auto play = playAudioByKey((*again).*sound);
  co_await play;
}

QCoro::Task<> AudioService::playWarningCancel() {
  return playNotice(&AppSettings::noticeKitchenCancel, &AppSettings::audioDishCancel);
}

QCoro::Task<> AudioService::playConfirmLocation() {
  return playNotice(&AppSettings::noticeKitchenConfirmLocation, &AppSettings::audioDishConfirmLocation);
}

QCoro::Task<> AudioService::playKitchenDone() {
  return playNotice(&AppSettings::noticeKitchenDone, &AppSettings::audioKitchenDone);
}

}  // namespace qzx
