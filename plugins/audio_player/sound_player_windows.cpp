// Sound through the system's own player (winmm's PlaySound), which reads WAV files: the Windows
// data folder holds WAV copies of the MP3 assets, made at build time.
#include "plugins/audio_player/sound_player.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>

#include <windows.h>
#include <mmsystem.h>

#include <optional>

namespace qzx::audio_player {

namespace {

// How long a PCM WAV file plays, from its "fmt " and "data" chunks: PlaySound cannot be asked
// whether it still plays.
std::optional<qint64> wavDurationMs(const QString& file) {
  QFile wav(file);
  if (!wav.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray riff = wav.read(12);
  if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE") return std::nullopt;
  quint32 bytesPerSecond = 0;
  for (;;) {
    const QByteArray header = wav.read(8);
    if (header.size() < 8) return std::nullopt;
    const quint32 size = qFromLittleEndian<quint32>(header.constData() + 4);
    if (header.startsWith("data")) {
      if (bytesPerSecond == 0) return std::nullopt;
      return static_cast<qint64>(size) * 1000 / bytesPerSecond;
    }
    if (header.startsWith("fmt ") && size >= 16) {
      const QByteArray format = wav.read(size);
      if (format.size() < 16) return std::nullopt;
      bytesPerSecond = qFromLittleEndian<quint32>(format.constData() + 8);
    } else if (!wav.seek(wav.pos() + size)) {
      return std::nullopt;
    }
    if (size % 2 && !wav.seek(wav.pos() + 1)) return std::nullopt;  // chunks are word-aligned
  }
}

class SystemSoundPlayer final : public SoundPlayer {
 public:
  using SoundPlayer::SoundPlayer;
  ~SystemSoundPlayer() override { stop(); }

  void play(const QString& file) override {
    stop();
    if (waveOutGetNumDevs() == 0) {
      events_.failed(QStringLiteral("no-audio-device"), QStringLiteral("No audio output device"));
      return;
    }
    const std::optional<qint64> duration = wavDurationMs(file);
    const std::wstring path = QDir::toNativeSeparators(file).toStdWString();
    if (!duration || !PlaySoundW(path.c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT)) {
      events_.failed(QStringLiteral("playback-error"), QStringLiteral("The asset cannot be played"));
      return;
    }
    durationMs_ = *duration;
    clock_.start();
    events_.started();
  }

  void stop() override {
    if (!clock_.isValid()) return;
    PlaySoundW(nullptr, nullptr, 0);
    clock_.invalidate();
  }

  bool isPlaying() const override { return clock_.isValid() && clock_.elapsed() < durationMs_; }

 private:
  QElapsedTimer clock_;  // since the sound started; invalid when none was started or it was stopped
  qint64 durationMs_ = 0;
};

}  // namespace

std::unique_ptr<SoundPlayer> createSoundPlayer(SoundPlayer::Events events) {
  return std::make_unique<SystemSoundPlayer>(std::move(events));
}

QString playableAsset(const QString& asset) {
  if (!asset.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive)) return asset;
  return asset.left(asset.size() - 4) + QStringLiteral(".wav");
}

}  // namespace qzx::audio_player
