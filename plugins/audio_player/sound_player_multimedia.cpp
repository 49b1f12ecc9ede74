// Sound through Qt Multimedia, which reads the MP3 assets as they are.
#include "plugins/audio_player/sound_player.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace qzx::audio_player {

namespace {

class MultimediaSoundPlayer final : public SoundPlayer {
 public:
  using SoundPlayer::SoundPlayer;

  void play(const QString& file) override {
    // Qt 6.4's players crash rather than fail when there is nowhere to play to.
    if (QMediaDevices::audioOutputs().isEmpty()) {
      // Reported inside play, before it returns; the plugin has already stored its call.
      events_.failed(QStringLiteral("no-audio-device"), QStringLiteral("No audio output device"));
      return;
    }
    ensurePlayer();
    // Ends the previous sound before the new source is set.
    player_->stop();
    player_->setSource(QUrl::fromLocalFile(file));
    player_->play();
  }

  void stop() override {
    if (player_) player_->stop();
  }

  // False before the first play has created the media player.
  bool isPlaying() const override { return player_ && player_->playbackState() == QMediaPlayer::PlayingState; }

 private:
  void ensurePlayer() {
    if (player_) return;
    player_ = std::make_unique<QMediaPlayer>();
    output_ = std::make_unique<QAudioOutput>();
    player_->setAudioOutput(output_.get());
    // Every move into PlayingState reports started; the plugin answers only the call still
    // pending.
    connect(player_.get(), &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
      if (state == QMediaPlayer::PlayingState) events_.started();
    });
    connect(player_.get(), &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& text) { events_.failed(QStringLiteral("playback-error"), text); });
    // A file the player cannot read may be reported here as well as by errorOccurred; a second
    // failure finds no pending call.
    connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
      if (status == QMediaPlayer::InvalidMedia) {
        events_.failed(QStringLiteral("playback-error"), QStringLiteral("The asset cannot be played"));
      }
    });
  }

  // The output outlives the player that points to it.
  std::unique_ptr<QAudioOutput> output_;
  std::unique_ptr<QMediaPlayer> player_;
};

}  // namespace

std::unique_ptr<SoundPlayer> createSoundPlayer(SoundPlayer::Events events) {
  return std::make_unique<MultimediaSoundPlayer>(std::move(events));
}

// Assets play as named; no converted copy is looked up.
QString playableAsset(const QString& asset) { return asset; }

}  // namespace qzx::audio_player
