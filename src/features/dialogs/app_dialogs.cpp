/*
 * Builds the shared dialog cards and opens each one as a route on the navigator found from
 * `place`, then waits for the value that route closes with. Buttons close the route through pop,
 * with true, false, a trimmed string or nothing. Each show function turns that QVariant into its
 * typed answer and treats any other type as no answer. showProcessing does not wait: it returns a
 * ProcessingHandle that later closes its own overlay by content through closeRoute. Every card
 * paints a white rounded rectangle under the same drop shadow.
 */
#include "features/dialogs/app_dialogs.h"

#include "configs/app_colors.h"
#include "features/dialogs/dialog_buttons.h"
#include "features/navigation/navigator.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/app_theme.h"
#include "features/theme/responsive.h"
#include "features/widgets/circular_progress_indicator.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace qzx {

namespace {

// The effect is created with the widget as its parent and set as the widget's graphics effect, so
// it goes when the widget goes; the blur is 24 and the shadow falls 4 pixels down.
void addShadow(QWidget* widget) {
  auto* shadow = new QGraphicsDropShadowEffect(widget);
  shadow->setBlurRadius(24);
  shadow->setOffset(0, 4);
  shadow->setColor(QColor::fromRgba(AppColors::cardShadow));
  widget->setGraphicsEffect(shadow);
}

// Paints only the background: the whole widget rect as a white antialiased rounded rectangle,
// which the child widgets then draw over.
void paintCard(QWidget* widget, qreal radius) {
  QPainter painter(widget);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(widget->rect()), radius, radius);
  painter.fillPath(shape, Qt::white);
}

// A card with one image asset above a centred close button; it returns no value.
class ImageDialog : public QWidget {
 public:
  explicit ImageDialog(const QString& assetPath) {
    setObjectName(QStringLiteral("ImageDialog"));
    auto* column = new QVBoxLayout(this);
    Responsive::setMargins(column, 16);
    Responsive::setSpacing(column, 12);
    auto* image = new AppLabel;
    image->setObjectName(QStringLiteral("image"));
    image->setAlignment(Qt::AlignCenter);
    // The pixmap is loaded once, into the capture. The lambda only ever shrinks it, to fit a room
    // of 900 by 560 width units with the aspect ratio kept. Example: 1200x400 is wider than the
    // room and is scaled down; 300x200 is shown as is. A missing asset gives a null pixmap, which
    // is set as is.
    Responsive::follow(image, [image, picture = QPixmap(AppAssets::file(assetPath))] {
      const QSize room(Responsive::w(900), Responsive::w(560));
      if (!picture.isNull() && (picture.width() > room.width() || picture.height() > room.height())) {
        image->setPixmap(picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
      } else {
        image->setPixmap(picture);
      }
    });
    column->addWidget(image);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAccessibleName(QStringLiteral("Đóng"));
    close->setIcon(AppIcons::icon(AppIcon::close, QColor::fromRgba(AppTextStyle::defaultColor)));
    Responsive::follow(close, [close] { close->setIconSize(QSize(Responsive::w(28), Responsive::w(28))); });
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    // pop closes the top route of the navigator holding the dialog, with an empty value.
    connect(close, &QToolButton::clicked, this, [this] { pop(this); });
    column->addWidget(close, 0, Qt::AlignHCenter);
    addShadow(this);
  }

 protected:
  void paintEvent(QPaintEvent*) override { paintCard(this, Responsive::w(12)); }
};

}  // namespace

DialogCard::DialogCard(const QString& title, double widthUnits, QWidget* parent) : QWidget(parent) {
  // A width of 0 or less leaves the width free for the caller to set.
  if (widthUnits > 0) Responsive::setFixedWidth(this, widthUnits);
  auto* column = new QVBoxLayout(this);
  Responsive::setMargins(column, 24, 24, 24, 20);
  Responsive::setSpacing(column, 16);
  title_ = new AppLabel(title);
  title_->setObjectName(QStringLiteral("dialogTitle"));
  title_->setWordWrap(true);
  AppTextStyle::apply(title_, AppTextStyle::bold(std::nullopt, 18));
  column->addWidget(title_);
  // setMessage and addBody append to this column in call order, between the title and the button
  // row.
  body_ = new QVBoxLayout;
  Responsive::setSpacing(body_, 10);
  column->addLayout(body_);
  buttons_ = new QHBoxLayout;
  // With zero spacing, the only gaps between buttons are the stretches that setButtons adds.
  buttons_->setSpacing(0);
  column->addLayout(buttons_);
  addShadow(this);
}

QString DialogCard::title() const { return title_->text(); }

// Each call adds one more label to the body. The label is returned so the caller can restyle it;
// its text can be selected with the mouse.
QLabel* DialogCard::setMessage(const QString& message) {
  auto* label = new AppLabel(message);
  label->setObjectName(QStringLiteral("dialogMessage"));
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  AppTextStyle::apply(label, AppTextStyle::regular());
  body_->addWidget(label);
  return label;
}

void DialogCard::addBody(QWidget* body) { body_->addWidget(body); }

// Appends to the row, so calling it twice adds a second set. Example with [a, b]: spreadEvenly
// gives stretch, a, stretch, b, stretch, so all three gaps are equal; centred gives stretch, a, b,
// stretch, so the buttons touch in the middle. Each button gets a minimum width of 110 units.
void DialogCard::setButtons(const QList<QWidget*>& buttons, ButtonRow row) {
  if (row == ButtonRow::centred) buttons_->addStretch(1);
  for (QWidget* button : buttons) {
    if (row == ButtonRow::spreadEvenly) buttons_->addStretch(1);
    Responsive::setMinimumWidth(button, 110);
    buttons_->addWidget(button);
  }
  buttons_->addStretch(1);
}

void DialogCard::paintEvent(QPaintEvent*) { paintCard(this, Responsive::w(12)); }

// The message is kept in message_ for message() and is shown centred under a 36-unit activity
// indicator.
ProcessingWidget::ProcessingWidget(const QString& message, QWidget* parent) : QWidget(parent), message_(message) {
  setObjectName(QStringLiteral("ProcessingWidget"));
  auto* column = new QVBoxLayout(this);
  Responsive::setMargins(column, 24);
  Responsive::setSpacing(column, 14);
  column->addWidget(new CircularProgressIndicator(36), 0, Qt::AlignHCenter);
  auto* label = new AppLabel(message);
  label->setObjectName(QStringLiteral("processingMessage"));
  label->setAlignment(Qt::AlignCenter);
  AppTextStyle::apply(label, AppTextStyle::medium());
  column->addWidget(label, 0, Qt::AlignHCenter);
  Responsive::setMinimumWidth(this, 180);
  addShadow(this);
}

void ProcessingWidget::paintEvent(QPaintEvent*) { paintCard(this, Responsive::w(10)); }

ConfirmInputDialog::ConfirmInputDialog(QWidget* parent) : DialogCard(QStringLiteral("Mã bảo mật"), 380, parent) {
  setObjectName(QStringLiteral("ConfirmInputDialog"));
  field_ = new QLineEdit;
  field_->setObjectName(QStringLiteral("codeField"));
  field_->setPlaceholderText(QStringLiteral("Nhập mã bảo mật"));
  field_->setAccessibleName(QStringLiteral("Mã bảo mật"));
  // The code is masked as it is typed, and the input method is asked for digits, no prediction and
  // sensitive handling.
  field_->setEchoMode(QLineEdit::Password);
  field_->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  Responsive::setMinimumHeight(field_, 44);
  AppTextStyle::apply(field_, AppTextStyle::regular());
  addBody(field_);
  // Closes with no value, so showConfirmInputDialog answers none.
  auto* cancel = new ButtonSimpleWidget([this] { pop(this); }, QStringLiteral("Huỷ"), QColor::fromRgba(kButtonGrey));
  cancel->setObjectName(QStringLiteral("cancelButton"));
  // Always closes with a QString, so an empty or all-blank entry comes back as an empty string,
  // not as none.
  auto* confirm = new ButtonSimpleWidget([this] { pop(this, field_->text().trimmed()); }, QStringLiteral("Xác thực"));
  confirm->setObjectName(QStringLiteral("confirmButton"));
  setButtons({cancel, confirm}, ButtonRow::spreadEvenly);
}

// The message and options are taken by value, so they stay alive across the suspension.
QCoro::Task<std::optional<bool>> showConfirmAction(QWidget* place, QString message, ConfirmActionOptions options) {
  auto* card = new DialogCard(options.title.value_or(QStringLiteral("Xác nhận")));
  card->setObjectName(QStringLiteral("ConfirmActionDialog"));
  card->setMessage(message);
  QList<QWidget*> buttons;
  // ButtonCancelWidget closes with false; with notCancel there is only the action button.
  if (!options.notCancel) buttons << new ButtonCancelWidget;
  auto* action = new ButtonSimpleWidget(
      [card, run = options.action] {
        // The route is closed with true first, so the action runs after the dialog is gone.
        pop(card, true);
        // Not awaited: it runs after the dialog has gone, before the opener resumes.
        if (run) run();
      },
      options.actionTitle.value_or(QStringLiteral("Đồng ý")));
  action->setObjectName(QStringLiteral("actionButton"));
  buttons << action;
  // A lone action button is centred; a cancel-and-action pair is spread evenly.
  card->setButtons(buttons, options.notCancel ? DialogCard::ButtonRow::centred : DialogCard::ButtonRow::spreadEvenly);
  const RouteSpec route{card, RouteKind::dialog};
  const QVariant answer = co_await pushRoute(place, route);
  // Only a bool counts. The empty value that comes from a navigator being destroyed, from no
  // navigator at all, or from any other pop becomes none.
  if (answer.typeId() != QMetaType::Bool) co_return std::nullopt;
  co_return answer.toBool();
}

// Completes however the route closes; the result is not read.
QCoro::Task<> showMessage(QWidget* place, QString message, QString title, QString textAction) {
  auto* card = new DialogCard(title);
  card->setObjectName(QStringLiteral("MessageDialog"));
  card->setMessage(message);
  auto* button = new ButtonSimpleWidget([card] { pop(card); }, textAction);
  button->setObjectName(QStringLiteral("actionButton"));
  card->setButtons({button}, DialogCard::ButtonRow::centred);
  const RouteSpec route{card, RouteKind::dialog};
  co_await pushRoute(place, route);
}

// The overlay held until now is closed before the other's is taken, so replacing a handle never
// leaves the old overlay open. Moving a handle onto itself changes nothing.
ProcessingHandle& ProcessingHandle::operator=(ProcessingHandle&& other) noexcept {
  if (this != &other) {
    close();
    overlay_ = std::exchange(other.overlay_, nullptr);
  }
  return *this;
}

void ProcessingHandle::close() {
  // The pointer is cleared first, so a second close() or the destructor does nothing. A QPointer
  // whose widget is already destroyed is null, and then nothing is closed.
  QPointer<QWidget> overlay = std::exchange(overlay_, nullptr);
  if (!overlay) return;
  // closeRoute matches by content, so routes opened above the overlay stay open.
  if (Navigator* navigator = Navigator::of(overlay)) navigator->closeRoute(overlay);
}

// Returns at once; the handle owns the only way to close this overlay by content.
ProcessingHandle showProcessing(QWidget* place, const QString& message) {
  auto* overlay = new ProcessingWidget(message);
  // The push completes when the route closes; nobody waits for that.
  auto opened = pushRoute(place, RouteSpec{overlay, RouteKind::overlay});
  return ProcessingHandle(overlay);
}

QCoro::Task<std::optional<QString>> showConfirmInputDialog(QWidget* place) {
  const RouteSpec route{new ConfirmInputDialog, RouteKind::dialog};
  const QVariant answer = co_await pushRoute(place, route);
  // Only the confirm button closes with a string; cancel and every other close give none.
  if (answer.typeId() != QMetaType::QString) co_return std::nullopt;
  co_return answer.toString();
}

QCoro::Task<> showImageDialog(QWidget* place, QString assetPath) {
  const RouteSpec route{new ImageDialog(assetPath), RouteKind::dialog};
  co_await pushRoute(place, route);
}

}  // namespace qzx
