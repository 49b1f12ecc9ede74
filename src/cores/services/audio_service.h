#pragma once

// The short notification sounds: a cancel request, dishes that need a kitchen location, a
// finished dish on the return page, and any sound on demand for the settings screen. Switches
// and sound keys are read from the stored settings at every notice. No error ever reaches the
// caller: a sound that cannot play is simply not heard.

#include "models/app_settings.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace qzx {

// A player of sound assets (paths relative to the application's assets folder).
class AudioPlayer {
 public:
  virtual ~AudioPlayer() = default;
  virtual QCoro::Task<bool> isPlaying() = 0;
  virtual QCoro::Task<> stop() = 0;
  // Starts the asset from its beginning, cutting whatever plays.
  virtual QCoro::Task<> play(QString asset) = 0;
};

// The audio-player plugin, reached over its channel.
class ChannelAudioPlayer : public AudioPlayer {
 public:
  QCoro::Task<bool> isPlaying() override;
  QCoro::Task<> stop() override;
  QCoro::Task<> play(QString asset) override;
};

class AudioService {
 public:
  // The sound keys, in the order the settings screen offers them.
  static const QStringList& keys();

  // The shared service; its player is made at the first use and kept for the run.
  static AudioService& instance();

  // A service over the given player, made by the factory at the first sound.
  explicit AudioService(std::function<std::shared_ptr<AudioPlayer>()> makePlayer);

  // Stops a sound still playing, then plays the key's sound. Never fails.
  QCoro::Task<> playAudioByKey(QString key);
  QCoro::Task<> playWarningCancel();
  QCoro::Task<> playConfirmLocation();
  QCoro::Task<> playKitchenDone();

  // "audio/<key>.mp3", or the default notice for a key not in the list.
  static QString getAudio(const QString& key);

 private:
  std::shared_ptr<AudioPlayer> player();
  QCoro::Task<> checkPlaying(std::shared_ptr<AudioPlayer> player);
  QCoro::Task<> playNotice(bool AppSettings::*enabled, QString AppSettings::*sound);

  std::function<std::shared_ptr<AudioPlayer>()> makePlayer_;
  std::shared_ptr<AudioPlayer> player_;
};

}  // namespace qzx
