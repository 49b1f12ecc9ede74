#pragma once

#include "models/app_settings.h"

#include <qcoro/qcorotask.h>
#include <QWidget>

#include <optional>

class QLabel;

namespace qzx {

class ProviderContainer;
class ToggleSwitch;

// The sound section: for each notice a switch and its sound, chosen in the sound dialog, with
// "Đặt lại" for the three sounds.
class AudioNoticeWidget : public QWidget {
  Q_OBJECT
 public:
  // The notices in row order.
  enum class Row { cancel, confirmLocation, kitchenDone };

  explicit AudioNoticeWidget(ProviderContainer& container, QWidget* parent = nullptr);

  ToggleSwitch* rowSwitch(Row row) const;
  QWidget* chooseButton(Row row) const;
  // The sound shown under the row's title ("notice_default.mp3").
  QString shownSound(Row row) const;

 private:
  struct RowParts {
    ToggleSwitch* toggle = nullptr;
    QWidget* choose = nullptr;
    QLabel* sound = nullptr;
  };
  void showSettings(const AppSettings& settings);
  QCoro::Task<> chooseSound(Row row);

  ProviderContainer& container_;
  RowParts rows_[3];
};

// The sound dialog: a card per sound key with its play button; completes with the key of the
// card tapped, or none for the close button or a tap beside the dialog.
QCoro::Task<std::optional<QString>> showChoiceAudioDialog(QWidget* place);

}  // namespace qzx
