/*
 * Builds the login screen and ties it to the login state holder. A banner half and a fixed-width
 * form half sit side by side, and the device strip, the full-screen toggle and the settings button
 * are laid over them in the same grid cell. Each keystroke writes the trimmed field text into the
 * holder, each role tile writes its value, and the login button runs the holder's onLogin. The
 * holder's event then drives the screen: an overlay while processing, its error message on error,
 * and a refresh of the start decision on success.
 */
#include "features/pages/login/login_page.h"

#include "configs/app_colors.h"
#include "configs/app_config.h"
#include "cores/services/detached_task.h"
#include "cores/services/push_messages.h"
#include "features/dialogs/app_dialogs.h"
#include "features/dialogs/event_presenter.h"
#include "features/navigation/navigator.h"
#include "features/pages/config/config_page.h"
#include "features/pages/login/login_notifier.h"
#include "features/providers/app_providers.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/app_theme.h"
#include "features/theme/responsive.h"
#include "features/widgets/button_window_toggle_full_screen_widget.h"
#include "features/widgets/circular_progress_indicator.h"
#include "features/widgets/filled_button.h"
#include "features/widgets/first_frame.h"
#include "features/widgets/icon_button.h"
#include "features/widgets/switch_box.h"
#include "features/widgets/virtual_scroll_area.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qzx {

namespace {

constexpr QRgb kRed = AppColors::red;
constexpr QRgb kLoginGrey = AppColors::grey;
constexpr QRgb kDimText = AppColors::dimText;
constexpr QRgb kBannerFill = AppColors::bannerFill;

// A column that scrolls when the window is too low for it, centred in its space.
QScrollArea* centredScrollColumn(QWidget* content) {
  // Stretches above, below and on both sides keep the content centred; with a resizable scroll
  // widget the holder fills the viewport while there is room and grows past it otherwise, so only
  // vertical scrolling remains once the column is taller than the window.
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->addStretch(1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(content);
  row->addStretch(1);
  column->addLayout(row);
  column->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(holder);
  enableDragScrolling(scroll);
  return scroll;
}

class BannerLoginWidget : public QWidget {
 public:
  BannerLoginWidget() {
    setObjectName(QStringLiteral("BannerLoginWidget"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    Responsive::setSpacing(column, 12);
    auto* title = new AppLabel(appConfig().title);
    title->setObjectName(QStringLiteral("bannerTitle"));
    title->setAlignment(Qt::AlignCenter);
    AppTextStyle::apply(title, AppTextStyle::bold(QColor::fromRgba(AppColors::primary), 36));
    column->addWidget(title);
    auto* line = new AppLabel(QStringLiteral("Hệ thống kiểm soát món cho Kestorw Pos"));
    line->setObjectName(QStringLiteral("bannerLine"));
    line->setAlignment(Qt::AlignCenter);
    AppTextStyle::apply(line, AppTextStyle::regular(std::nullopt, 16));
    column->addWidget(line);
    Responsive::addSpacing(column, 12);
    auto* image = new AppLabel;
    image->setObjectName(QStringLiteral("bannerImage"));
    image->setAlignment(Qt::AlignCenter);
    Responsive::setMinimumHeight(image, 330);
    // Decoded after the first frame, as pictures arrive.
    afterFirstFrame(image, [image] {
      const QPixmap picture(AppAssets::file(QStringLiteral("assets/images/login.png")));
      // A missing or unreadable file leaves the label empty, still holding its minimum height.
      if (picture.isNull()) return;
      // The decoded picture is captured by value, so each rescale starts from the full-size
      // original rather than from an earlier scaled copy.
      Responsive::follow(image, [image, picture] {
        const qreal dpr = image->devicePixelRatioF();
        // The width is taken in device pixels and the ratio is set back on the pixmap so it stays
        // sharp: with Responsive::w(440) at 440 and a ratio of 2, the pixmap is 880 pixels wide
        // and drawn 440 logical pixels wide.
        QPixmap scaled = picture.scaledToWidth(qRound(Responsive::w(440) * dpr), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(dpr);
        image->setPixmap(scaled);
      });
    });
    column->addWidget(image);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(centredScrollColumn(content));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(kBannerFill));
  }
};

// A login text field whose hint is also its accessible name; the leading action starts with an
// empty icon, and both that icon and the minimum height are set inside Responsive::follow from the
// responsive sizes.
QLineEdit* loginField(const QString& hint, AppIcon glyph) {
  auto* field = new QLineEdit;
  field->setPlaceholderText(hint);
  field->setAccessibleName(hint);
  field->setClearButtonEnabled(false);
  QAction* icon = field->addAction(QIcon(), QLineEdit::LeadingPosition);
  Responsive::follow(field, [field, icon, glyph] {
    field->setMinimumHeight(Responsive::w(50));
    icon->setIcon(AppIcons::icon(glyph, QColor::fromRgba(kDimText), Responsive::w(20)));
  });
  AppTextStyle::apply(field, AppTextStyle::regular());
  return field;
}

}  // namespace

// Fixed height and expanding width let two tiles share a row equally; the selected flag is set
// only from outside, through setGroupValue.
SelectRoleWidget::SelectRoleWidget(const QString& label, qint64 value, QWidget* parent)
    : QAbstractButton(parent), value_(value) {
  setObjectName(QStringLiteral("SelectRoleWidget"));
  setText(label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  AppTextStyle::apply(this, AppTextStyle::medium());
}

void SelectRoleWidget::setGroupValue(qint64 groupValue) {
  // Selected exactly when the group's value equals this tile's, e.g. a group value of 9 selects
  // the tile with value 9 and clears the one with 8.
  selected_ = groupValue == value_;
  update();
}

QSize SelectRoleWidget::sizeHint() const {
  const QFontMetrics metrics(font());
  // The extra w(64) beside the text covers the radio mark area before the text, which starts at
  // w(40), and a small margin after it.
  return {metrics.horizontalAdvance(text()) + Responsive::w(64), Responsive::w(50)};
}

void SelectRoleWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  // Inset by half a pixel so the one-pixel outline falls on pixel centres and is not cut off at
  // the widget's edge.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  shape.addRoundedRect(box, Responsive::w(8), Responsive::w(8));
  QColor accent = QColor::fromRgba(AppColors::accent);
  // A selected tile gets a quarter-opaque accent fill and an accent outline; an unselected one
  // gets only the outline colour.
  if (selected_) {
    QColor tint = accent;
    tint.setAlphaF(0.25);
    painter.fillPath(shape, tint);
  }
  painter.setPen(QPen(selected_ ? accent : QColor::fromRgba(AppColors::outline), 1));
  painter.drawPath(shape);

  // The radio mark is a ring of radius w(9) centred w(22) from the left at mid-height; selection
  // adds a filled dot of half that radius.
  const int radius = Responsive::w(9);
  const QPointF centre(Responsive::w(22), height() / 2.0);
  const QColor mark = selected_ ? QColor::fromRgba(AppColors::primary) : QColor::fromRgba(kLoginGrey);
  painter.setPen(QPen(mark, 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(centre, radius, radius);
  if (selected_) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(mark);
    painter.drawEllipse(centre, radius / 2.0, radius / 2.0);
  }
  painter.setPen(palette().color(QPalette::ButtonText));
  painter.setFont(font());
  painter.drawText(QRect(Responsive::w(40), 0, width() - Responsive::w(44), height()), Qt::AlignVCenter | Qt::AlignLeft,
                   text());
}

ToggleRoleWidget::ToggleRoleWidget(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ToggleRoleWidget"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  Responsive::setSpacing(row, 12);
  kitchen_ = new SelectRoleWidget(QStringLiteral("Bếp"), 8);
  bar_ = new SelectRoleWidget(QStringLiteral("Bar"), 9);
  ProviderContainer* source = &container;
  for (SelectRoleWidget* tile : {kitchen_, bar_}) {
    row->addWidget(tile, 1);
    connect(tile, &QAbstractButton::clicked, this,
            [source, tile] { source->notifier(loginProvider).changeRoleLogin(tile->value()); });
  }
  // The highlight comes only from this watcher: a click changes the holder's role, and the new
  // role is passed to both tiles, e.g. role 8 highlights the kitchen tile and clears the bar tile.
  container.watch(loginProvider.select(&LoginState::roleLogin), this, [this](qint64 role) {
    kitchen_->setGroupValue(role);
    bar_->setGroupValue(role);
  });
}

// Any value other than 9 yields the kitchen tile, e.g. tile(0) returns kitchen_.
SelectRoleWidget* ToggleRoleWidget::tile(qint64 value) const { return value == 9 ? bar_ : kitchen_; }

// The left slot is swapped by the device provider's state: a spinner while loading, a red info
// icon on error, and a row of a refresh button and three labels once data arrives.
InfoDevicesWidget::InfoDevicesWidget(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("InfoDevicesWidget"));
  auto* row = new QHBoxLayout(this);
  Responsive::setMargins(row, 16, 6, 16, 10);
  left_ = new SwitchBox;
  row->addWidget(left_);
  row->addStretch(1);
  auto* version = new AppLabel(QStringLiteral("Release ") + appConfig().version);
  version->setObjectName(QStringLiteral("versionLabel"));
  AppTextStyle::apply(version, AppTextStyle::regular(QColor::fromRgba(kLoginGrey), 12));
  row->addWidget(version);

  ProviderContainer* source = &container;
  container.watch(deviceProvider, this, [this, source](const AsyncValue<QStringList>& device) {
    device.when(
        [this, source](const QStringList& texts) {
          // An empty label list means the row is not built, either on the first data or after an
          // error or loading state replaced it; later data only retexts the existing labels.
          if (texts_.isEmpty()) {
            auto* box = new QWidget;
            auto* line = new QHBoxLayout(box);
            line->setContentsMargins(0, 0, 0, 0);
            Responsive::setSpacing(line, 4);
            const QColor dim = QColor::fromRgba(kDimText);
            auto* phone = new IconButton(AppIcon::phone, dim, QStringLiteral("Tải lại thông tin thiết bị"), 16);
            phone->setObjectName(QStringLiteral("deviceRefreshButton"));
            // The box is the connection's context, so the refresh link goes away when the row is
            // replaced.
            QObject::connect(phone, &QToolButton::clicked, box, [source] { source->refresh(deviceProvider); });
            line->addWidget(phone);
            const AppIcon icons[] = {AppIcon::antenna, AppIcon::wifi};
            // Three labels, with the antenna icon before the second and the Wi-Fi icon before the
            // third; index i - 1 picks the icon, so i = 1 gives the antenna.
            for (int i = 0; i < 3; ++i) {
              if (i > 0) {
                auto* icon = new AppLabel;
                AppIcons::setPixmap(icon, icons[i - 1], dim, 16);
                Responsive::addSpacing(line, 8);
                line->addWidget(icon);
              }
              auto* label = new AppLabel;
              label->setObjectName(QStringLiteral("deviceText"));
              AppTextStyle::apply(label, AppTextStyle::regular(dim, 12));
              line->addWidget(label);
              texts_ << label;
            }
            left_->setContent(box);
          }
          // value(i) yields an empty string past the list's end, so a list of two texts leaves the
          // third label blank; texts beyond the third are not shown.
          for (int i = 0; i < texts_.size(); ++i) texts_[i]->setText(texts.value(i));
        },
        [this](const QString&) {
          // Clearing the list marks the row as gone, since setContent puts the icon in its place,
          // and forces a rebuild on the next data.
          texts_.clear();
          auto* icon = new AppLabel;
          icon->setObjectName(QStringLiteral("deviceError"));
          AppIcons::setPixmap(icon, AppIcon::info, QColor::fromRgba(kRed), 18);
          left_->setContent(icon);
        },
        [this] {
          texts_.clear();
          left_->setContent(new CircularProgressIndicator(16));
        });
  });
}

// Reads the labels' current texts, so the result is empty while an error or loading state is
// shown.
QStringList InfoDevicesWidget::shownTexts() const {
  QStringList out;
  for (QLabel* label : texts_) out << label->text();
  return out;
}

LoginPage::LoginPage(ProviderContainer& container, QWidget* parent) : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("LoginPage"));
  // Every child goes into cell (0, 0); the alignment flags place the device strip at the bottom
  // and the two buttons in the top corners over the two halves.
  auto* stack = new QGridLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);

  auto* halves = new QWidget;
  auto* row = new QHBoxLayout(halves);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(new BannerLoginWidget, 1);

  auto* form = new QWidget;
  form->setObjectName(QStringLiteral("loginForm"));
  Responsive::setFixedWidth(form, 400);
  auto* column = new QVBoxLayout(form);
  Responsive::setSpacing(column, 16);
  auto* heading = new AppLabel(QStringLiteral("Đăng nhập"));
  heading->setObjectName(QStringLiteral("loginHeading"));
  AppTextStyle::apply(heading, AppTextStyle::bold(std::nullopt, 28));
  column->addWidget(heading);
  roles_ = new ToggleRoleWidget(container);
  column->addWidget(roles_);
  username_ = loginField(QStringLiteral("Tài khoản"), AppIcon::mail);
  username_->setObjectName(QStringLiteral("usernameField"));
  column->addWidget(username_);
  password_ = loginField(QStringLiteral("Mật khẩu"), AppIcon::lock);
  password_->setObjectName(QStringLiteral("passwordField"));
  password_->setEchoMode(QLineEdit::Password);
  column->addWidget(password_);
  Responsive::addSpacing(column, 4);
  login_ = new FilledButton(QStringLiteral("Đăng nhập"), QColor::fromRgba(AppColors::primary), Qt::white);
  login_->setObjectName(QStringLiteral("loginButton"));
  login_->setButtonHeight(50);
  login_->setTextStyle(AppTextStyle::medium(Qt::white, 16));
  login_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  column->addWidget(login_);
  row->addWidget(centredScrollColumn(form), 1);
  stack->addWidget(halves, 0, 0);

  devices_ = new InfoDevicesWidget(container);
  stack->addWidget(devices_, 0, 0, Qt::AlignBottom);

  auto* fullScreen = new ButtonWindowToggleFullScreenWidget(container, QColor::fromRgba(AppColors::primary));
  stack->addWidget(fullScreen, 0, 0, Qt::AlignTop | Qt::AlignLeft);
  settings_ = new IconButton(AppIcon::settings, QColor::fromRgba(kRed), QStringLiteral("Cấu hình máy chủ"), 26);
  settings_->setObjectName(QStringLiteral("settingsButton"));
  stack->addWidget(settings_, 0, 0, Qt::AlignTop | Qt::AlignRight);

  ProviderContainer* source = &container;
  // Each change stores the trimmed text, so a field of spaces counts as empty when onLogin checks
  // it, while the field itself keeps the untrimmed text.
  connect(username_, &QLineEdit::textChanged, this,
          [source](const QString& text) { source->notifier(loginProvider).changeUsername(text.trimmed()); });
  connect(password_, &QLineEdit::textChanged, this,
          [source](const QString& text) { source->notifier(loginProvider).changePassword(text.trimmed()); });
  // Return in the account field moves focus on to the password field.
  connect(username_, &QLineEdit::returnPressed, password_, [this] { password_->setFocus(Qt::TabFocusReason); });
  // The login runs as a detached task; the holder's event, not this task, drives what the screen
  // shows.
  login_->setAction([this] { startTask(login(), "Đăng nhập"); });
  connect(settings_, &QToolButton::clicked, this,
          [this, source] { startTask(push(this, new ConfigPage(*source)), "Mở cấu hình"); });

  // The push-message client is never started here, so this subscription hears nothing.
  afterFirstFrame(this, [this] {
    connect(&PushMessages::instance(), &PushMessages::messageReceived, this, [](const PushMessage&) {});
  });

  // Each event value maps to a reaction: the processing overlay while the request runs and the
  // holder's stored error message on error.
  EventPresenter::present(
      container, loginProvider, &LoginState::event, this,
      {
          {LoginEvent::processing, show::overlay(QStringLiteral("Đang xác thực"))},
          {LoginEvent::error, show::message(&LoginState::errorMessage)},
          // With a token stored the start decision turns to the home side; this
          // screen goes with it.
          {LoginEvent::success, show::nothing().then([source] { source->refresh(checkLoginProvider); })},
      });
}

// Goes through the container's holder, which keeps its state across screens; onLogin turns
// failures into the error event itself through its catch-all.
QCoro::Task<> LoginPage::login() {
  LoginNotifier& notifier = container_.notifier(loginProvider);
  co_await notifier.onLogin();
}

}  // namespace qzx
