/*
 * Serves the audio player channel with one sound player per plugin object, created on the first
 * valid play, and at most one unanswered play call. A play call is checked, its asset mapped by
 * playableAsset and confined to the assets folder, then stored in pending_ with the start timer
 * running before the player is asked to play. The player's started and failed events, the timer, a
 * stop call and a newer play each answer and clear that stored call.
 */
#include "plugins/audio_player/audio_player_plugin.h"

#include "plugins/audio_player/sound_player.h"
#include "plugins/channels.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <memory>
#include <optional>

using qzx::engine::MethodCall;
using qzx::engine::PluginRegistrar;
namespace ch = qzx::channels::audio_player;
namespace sound = qzx::audio_player;

namespace {

// A player that neither starts nor fails within this time is reported as failed.
constexpr int kStartLimitMs = 5000;

class AudioPlayerPlugin : public QObject {
 public:
  explicit AudioPlayerPlugin(QString assetsPath) : assetsRoot_(QDir::cleanPath(assetsPath)) {
    startLimit_.setSingleShot(true);
    startLimit_.setInterval(kStartLimitMs);
    // If neither started nor failed arrives within kStartLimitMs (5000 ms), the sound is stopped
    // and the waiting play gets timeout; a started or failed that comes later finds nothing
    // pending.
    connect(&startLimit_, &QTimer::timeout, this, [this] {
      if (player_) player_->stop();
      answerPending(QStringLiteral("timeout"), QStringLiteral("Playback did not start"));
    });
  }

  void handle(MethodCall call) {
    const QString& method = call.method();
    if (method == QLatin1String(ch::kPlay)) {
      play(std::move(call));
    } else if (method == QLatin1String(ch::kStop)) {
      // The waiting play is answered before the player stops; the stop call itself succeeds with
      // or without a player.
      answerPending(QStringLiteral("interrupted"), QStringLiteral("Stopped"));
      if (player_) player_->stop();
      call.success();
    } else if (method == QLatin1String(ch::kIsPlaying)) {
      // False while no play has created a player yet.
      call.success(player_ && player_->isPlaying());
    } else {
      call.notImplemented();
    }
  }

 private:
  void play(MethodCall call) {
    const QVariant asset = call.argument(QLatin1String(ch::kAsset));
    // A missing argument, a non-text value and an empty text all answer invalid-argument.
    if (asset.typeId() != QMetaType::QString || asset.toString().isEmpty()) {
      call.error(QLatin1String(qzx::engine::channel_errors::kInvalidArgument),
                 QStringLiteral("An asset path is required"));
      return;
    }
    // The asset is mapped first (on Windows "audio/a.mp3" becomes "audio/a.wav"), so the
    // substituted name also passes the folder check.
    const std::optional<QString> file = resolve(sound::playableAsset(asset.toString()));
    if (!file) {
      call.error(QStringLiteral("not-found"), QStringLiteral("No asset %1").arg(asset.toString()));
      return;
    }
    // A new sound cuts the one still playing.
    answerPending(QStringLiteral("interrupted"), QStringLiteral("A newer sound was started"));
    ensurePlayer();
    // The call is stored and the timer started before play, because a player may report started or
    // failed from inside play, and that report must find this call.
    pending_.emplace(std::move(call));
    startLimit_.start();
    player_->play(*file);
  }

  // Inside the assets folder only; "../" and absolute paths do not leave it.
  std::optional<QString> resolve(const QString& asset) const {
    if (QDir::isAbsolutePath(asset)) return std::nullopt;
    const QString file = QDir::cleanPath(assetsRoot_ + u'/' + asset);
    // With root "/app/assets", "../x.wav" cleans to "/app/x.wav" and is refused; the trailing
    // slash also refuses "/app/assets2/x.wav".
    if (!file.startsWith(assetsRoot_ + u'/')) return std::nullopt;
    if (!QFileInfo(file).isFile()) return std::nullopt;
    return file;
  }

  void ensurePlayer() {
    if (player_) return;
    player_ = sound::createSoundPlayer({
        .started = [this] { answerPendingSuccess(); },
        .failed = [this](const QString& code, const QString& message) { answerPending(code, message); },
    });
  }

  void answerPendingSuccess() {
    startLimit_.stop();
    if (!pending_) return;
    // pending_ is emptied before the reply is sent, so a later event or timeout finds nothing and
    // each play call is answered once.
    MethodCall call = std::move(*pending_);
    pending_.reset();
    call.success();
  }

  void answerPending(const QString& code, const QString& message) {
    // The timer stops even when nothing waits, so no stale timeout fires after an answer.
    startLimit_.stop();
    if (!pending_) return;
    MethodCall call = std::move(*pending_);
    pending_.reset();
    call.error(code, message);
  }

  QString assetsRoot_;
  std::unique_ptr<sound::SoundPlayer> player_;
  std::optional<MethodCall> pending_;
  QTimer startLimit_;
};

}  // namespace

void qzx_audio_player_register(PluginRegistrar* registrar) {
  // The channel handler holds a raw pointer to the object handed to registrar->keep.
  auto* plugin = registrar->keep(std::make_unique<AudioPlayerPlugin>(registrar->assetsPath()));
  registrar->setMethodHandler(QLatin1String(ch::kChannel),
                              [plugin](MethodCall call) { plugin->handle(std::move(call)); });
}
