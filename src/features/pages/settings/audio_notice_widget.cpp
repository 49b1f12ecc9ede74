/*
 * Lets the user set, for three kitchen notices, whether each is on and which sound it plays. Every
 * row writes through the settings holder, and the section redraws only from its watch on the
 * holder's app settings, so the shown switches and sound names follow the stored values. A row's
 * Chọn button opens the sound dialog, whose cards come from the audio service's keys, and writes
 * the key it returns, if any, into that row's sound; the header's reset writes the three default
 * sounds.
 */
#include "features/pages/settings/audio_notice_widget.h"

#include "configs/app_colors.h"
#include "cores/services/audio_service.h"
#include "cores/services/detached_task.h"
#include "features/dialogs/app_dialogs.h"
#include "features/navigation/navigator.h"
#include "features/pages/settings/settings_notifier.h"
#include "features/pages/settings/title_settings_widget.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/filled_button.h"
#include "features/widgets/icon_button.h"
#include "features/widgets/icon_label.h"
#include "features/widgets/toggle_switch.h"
#include "features/widgets/virtual_scroll_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qzx {

namespace {

// One sound of the dialog: a tap on it chooses the key; its play button only plays it.
class ChoiceAudioCard : public QAbstractButton {
 public:
  // WA_Hover makes the card repaint as the mouse enters and leaves, which paintEvent needs for its
  // hover fill.
  explicit ChoiceAudioCard(const QString& key) {
    setObjectName(QStringLiteral("ChoiceAudioCard"));
    setText(key);
    setAccessibleName(key);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    Responsive::setMargins(row, 14, 6, 8, 6);
    Responsive::setSpacing(row, 12);
    row->addWidget(new IconLabel(AppIcon::musicNote, QColor::fromRgba(AppColors::primary), 24));
    auto* label = new AppLabel(key);
    label->setObjectName(QStringLiteral("soundKey"));
    AppTextStyle::apply(label, AppTextStyle::medium(std::nullopt, 16));
    row->addWidget(label, 1);
    play_ = new IconButton(AppIcon::play, QColor::fromRgba(AppColors::primary), QStringLiteral("Nghe thử ") + key, 26);
    play_->setObjectName(QStringLiteral("playButton"));
    // The key is copied into the lambda, and playback runs as a detached task, so a tap does not
    // wait for the sound to finish.
    connect(play_, &QToolButton::clicked, this,
            [key] { startTask(AudioService::instance().playAudioByKey(key), "Nghe thử âm thanh"); });
    row->addWidget(play_);
  }
  IconButton* playButton() const { return play_; }
  QSize sizeHint() const override { return {Responsive::w(380), Responsive::w(60)}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // Inset by one pixel so the rounded outline stays inside the widget; the fill changes under
    // the mouse, and the outline turns to the accent colour while the card has focus.
    card.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), Responsive::w(8), Responsive::w(8));
    painter.fillPath(card, underMouse() ? QColor::fromRgba(AppColors::bannerFill) : QColor(Qt::white));
    painter.strokePath(card, QPen(QColor::fromRgba(hasFocus() ? AppColors::accent : AppColors::outline), 1));
  }

 private:
  IconButton* play_ = nullptr;
};

// The dialog's content.
class ChoiceAudioWidget : public DialogCard {
 public:
  // One card per key, in the order AudioService::keys gives; a card's click closes the dialog with
  // its key as the result, while the close button closes it with no value.
  ChoiceAudioWidget() : DialogCard(QStringLiteral("Âm thanh cảnh báo"), 460) {
    setObjectName(QStringLiteral("ChoiceAudioWidget"));
    setMessage(QStringLiteral("Nhấn để đặt âm thanh thông báo"));
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    Responsive::setMargins(column, 0, 0, 6, 0);
    Responsive::setSpacing(column, 6);
    for (const QString& key : AudioService::keys()) {
      auto* card = new ChoiceAudioCard(key);
      connect(card, &QAbstractButton::clicked, this, [this, key] { pop(this, key); });
      column->addWidget(card);
    }
    auto* scroll = scrollAreaFor(list, QStringLiteral("soundList"));
    // The list keeps a fixed height of 380 and scrolls, so a long key list does not grow the
    // dialog.
    Responsive::setFixedHeight(scroll, 380);
    enableDragScrolling(scroll);
    addBody(scroll);
    auto* close = new FilledButton(QStringLiteral("Đóng"), QColor::fromRgba(AppColors::grey), Qt::white);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAction([this] { pop(this); });
    setButtons({close}, ButtonRow::centred);
  }
};

}  // namespace

QCoro::Task<std::optional<QString>> showChoiceAudioDialog(QWidget* place) {
  RouteSpec route{new ChoiceAudioWidget, RouteKind::dialog};
  route.barrierDismissible = true;
  const QVariant answer = co_await pushRoute(place, route);
  // Anything but a string answer, as from the close button or a tap on the barrier, completes with
  // no value; a card's key comes back as the string.
  if (answer.typeId() != QMetaType::QString) co_return std::nullopt;
  co_return answer.toString();
}

AudioNoticeWidget::AudioNoticeWidget(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("AudioNoticeWidget"));
  // The rows fill a column in the left half; the trailing stretch in the outer row takes the other
  // half.
  auto* half = new QWidget;
  auto* column = new QVBoxLayout(half);
  column->setContentsMargins(0, 0, 0, 0);
  Responsive::setSpacing(column, 18);
  ProviderContainer* source = &container;
  column->addWidget(TitleSettingsWidget::header(QStringLiteral("Âm thanh cảnh báo"), [source] {
    // The three sounds go back to their defaults; the switches stay.
    const AppSettings defaults;
    // A default-constructed AppSettings supplies the default sound keys.
    source->notifier(settingsProvider)
        .onChangeSetting({.audioDishCancel = defaults.audioDishCancel,
                          .audioDishConfirmLocation = defaults.audioDishConfirmLocation,
                          .audioKitchenDone = defaults.audioKitchenDone});
  }));
  const char* titles[] = {"Yêu cầu huỷ món", "Món cần xác nhận khu vực", "Món nấu xong"};
  for (int i = 0; i < 3; ++i) {
    // The loop index doubles as the Row value, so the titles, the enum and rows_ must all keep the
    // order cancel, confirm location, kitchen done.
    const Row row = static_cast<Row>(i);
    const QString title = QString::fromUtf8(titles[i]);
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("soundRow"));
    auto* grid = new QHBoxLayout(line);
    grid->setContentsMargins(0, 0, 0, 0);
    Responsive::setSpacing(grid, 16);
    auto* toggle = new ToggleSwitch(title);
    grid->addWidget(toggle, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    Responsive::setSpacing(texts, 8);
    auto* label = new AppLabel(title);
    label->setObjectName(QStringLiteral("rowTitle"));
    AppTextStyle::apply(label, AppTextStyle::medium(std::nullopt, 17));
    texts->addWidget(label);
    auto* chooser = new QHBoxLayout;
    Responsive::setSpacing(chooser, 12);
    auto* choose = new FilledButton(QStringLiteral("Chọn"), QColor::fromRgba(AppColors::primary), Qt::white);
    choose->setObjectName(QStringLiteral("chooseSound"));
    choose->setAccessibleName(QStringLiteral("Chọn âm thanh: ") + title);
    choose->setIconGlyph(AppIcon::musicNote);
    choose->setButtonHeight(40);
    // The row is copied into the action, so each button chooses the sound of its own row.
    choose->setAction([this, row] { startTask(chooseSound(row), "Chọn âm thanh"); });
    chooser->addWidget(choose);
    auto* sound = new AppLabel;
    sound->setObjectName(QStringLiteral("soundName"));
    AppTextStyle::apply(sound, AppTextStyle::regular(std::nullopt, 16));
    chooser->addWidget(sound);
    chooser->addStretch(1);
    texts->addLayout(chooser);
    grid->addLayout(texts, 1);
    column->addWidget(line);
    // clicked fires on user taps, not on setChecked, so showSettings updating the switch does not
    // write back into the holder; the handler gets the new checked state.
    connect(toggle, &QAbstractButton::clicked, this, [source, row](bool on) {
      SettingsNotifier& holder = source->notifier(settingsProvider);
      switch (row) {
        case Row::cancel:
          holder.onChangeSetting({.noticeCancel = on});
          break;
        case Row::confirmLocation:
          holder.onChangeSetting({.noticeConfirmLocation = on});
          break;
        case Row::kitchenDone:
          holder.onChangeSetting({.noticeKitchenDone = on});
          break;
      }
    });
    // Kept for showSettings and the accessors, which index rows_ by the Row value.
    rows_[i] = {toggle, choose, sound};
  }
  column->addStretch(1);

  auto* layout = new QHBoxLayout(this);
  Responsive::setMargins(layout, 24);
  layout->addWidget(half, 1);
  layout->addStretch(1);

  // Every change to the stored app settings redraws all three rows.
  container.watch(settingsProvider.select(&SettingsState::appSettings), this,
                  [this](const AppSettings& settings) { showSettings(settings); });
}

void AudioNoticeWidget::showSettings(const AppSettings& settings) {
  // Both arrays follow Row order; each key is shown with .mp3 added, e.g. notice_default shows as
  // notice_default.mp3.
  const bool on[] = {settings.noticeKitchenCancel, settings.noticeKitchenConfirmLocation, settings.noticeKitchenDone};
  const QString sounds[] = {settings.audioDishCancel, settings.audioDishConfirmLocation, settings.audioKitchenDone};
  for (int i = 0; i < 3; ++i) {
    rows_[i].toggle->setChecked(on[i]);
    rows_[i].sound->setText(sounds[i] + QStringLiteral(".mp3"));
  }
}

// Row values 0 to 2 index rows_ directly.
ToggleSwitch* AudioNoticeWidget::rowSwitch(Row row) const { return rows_[int(row)].toggle; }
QWidget* AudioNoticeWidget::chooseButton(Row row) const { return rows_[int(row)].choose; }
QString AudioNoticeWidget::shownSound(Row row) const { return rows_[int(row)].sound->text(); }

QCoro::Task<> AudioNoticeWidget::chooseSound(Row row) {
  QPointer<AudioNoticeWidget> self(this);
  // The container is copied before the dialog's suspension, so nothing is read through this after
  // it resumes; the QPointer taken above tracks whether the widget still exists.
  ProviderContainer* source = &container_;
  const std::optional<QString> key = co_await showChoiceAudioDialog(this);
  // The section still shown means its holder is still watched.
  if (!self || !key) co_return;
  SettingsNotifier& holder = source->notifier(settingsProvider);
  // A closed dialog has already returned above with nothing written; a chosen key replaces only
  // this row's sound.
  switch (row) {
    case Row::cancel:
      holder.onChangeSetting({.audioDishCancel = *key});
      break;
    case Row::confirmLocation:
      holder.onChangeSetting({.audioDishConfirmLocation = *key});
      break;
    case Row::kitchenDone:
      holder.onChangeSetting({.audioKitchenDone = *key});
      break;
  }
}

}  // namespace qzx
