#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace qzx::audio_player {

// The platform's sound output behind the audio player plugin: one sound at a time.
class SoundPlayer : public QObject {
 public:
  struct Events {
    // The sound is playing.
    std::function<void()> started;
    // It cannot be played; `code` is one of the channel's error codes.
    std::function<void(const QString& code, const QString& message)> failed;
  };

  explicit SoundPlayer(Events events) : events_(std::move(events)) {}

  // Stops what plays and starts `file`; reports started or failed, at once or later.
  virtual void play(const QString& file) = 0;
  virtual void stop() = 0;
  virtual bool isPlaying() const = 0;

 protected:
  Events events_;
};

std::unique_ptr<SoundPlayer> createSoundPlayer(SoundPlayer::Events events);

// The file the platform plays for an asset (relative to the assets folder): the asset itself, or
// the copy in a format the platform's player reads.
QString playableAsset(const QString& asset);

}  // namespace qzx::audio_player
