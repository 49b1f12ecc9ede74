#pragma once

// The shared modal dialogs. Each opens on the navigator that holds `place`; none closes on a tap
// outside it, only through its own buttons or when its opener pops the top route.

#include "features/dialogs/screen_context.h"

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

class QHBoxLayout;
class QVBoxLayout;
class QLabel;

namespace qzx {

// The white card of a dialog: a title, a body and a row of buttons.
class DialogCard : public QWidget {
  Q_OBJECT
 public:
  enum class ButtonRow { spreadEvenly, centred };

  // `widthUnits` 0: the maker sets the width itself (a share of the window).
  explicit DialogCard(const QString& title, double widthUnits = 420, QWidget* parent = nullptr);

  QLabel* setMessage(const QString& message);
  void addBody(QWidget* body);
  void setButtons(const QList<QWidget*>& buttons, ButtonRow row);
  QString title() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* title_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  QHBoxLayout* buttons_ = nullptr;
};

// The processing overlay: a small box with an activity indicator and the message.
class ProcessingWidget : public QWidget {
  Q_OBJECT
 public:
  explicit ProcessingWidget(const QString& message, QWidget* parent = nullptr);
  QString message() const { return message_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString message_;
};

// The security-code dialog body. Its field is made with the dialog and goes with it.
class ConfirmInputDialog : public DialogCard {
  Q_OBJECT
 public:
  explicit ConfirmInputDialog(QWidget* parent = nullptr);
  QLineEdit* field() const { return field_; }

 private:
  QLineEdit* field_ = nullptr;
};

// true for the action button, false for "Huỷ", none when the dialog was closed another way.
QCoro::Task<std::optional<bool>> showConfirmAction(QWidget* place, QString message, ConfirmActionOptions options = {});
QCoro::Task<> showMessage(QWidget* place, QString message, QString title = QStringLiteral("Thông báo"),
                          QString textAction = QStringLiteral("Xác nhận"));
// The processing overlay of one opener. It closes only its own route, never what lies above it
// (a question asked while the work runs stays open): at close(), or when the handle goes.
class [[nodiscard]] ProcessingHandle {
 public:
  ProcessingHandle() = default;
  explicit ProcessingHandle(QWidget* overlay) : overlay_(overlay) {}
  ProcessingHandle(ProcessingHandle&& other) noexcept : overlay_(std::exchange(other.overlay_, nullptr)) {}
  ProcessingHandle& operator=(ProcessingHandle&& other) noexcept;
  ProcessingHandle(const ProcessingHandle&) = delete;
  ProcessingHandle& operator=(const ProcessingHandle&) = delete;
  ~ProcessingHandle() { close(); }

  bool isOpen() const { return !overlay_.isNull(); }
  void close();

 private:
  QPointer<QWidget> overlay_;
};

// Opens the overlay and returns at once with its handle.
ProcessingHandle showProcessing(QWidget* place, const QString& message = QStringLiteral("Đang xử lý..."));
// The entered code without surrounding blanks, or none for "Huỷ".
QCoro::Task<std::optional<QString>> showConfirmInputDialog(QWidget* place);
// Shows an image asset ("assets/images/..."); completes when closed.
QCoro::Task<> showImageDialog(QWidget* place, QString assetPath);

}  // namespace qzx
