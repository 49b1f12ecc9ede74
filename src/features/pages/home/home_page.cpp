/*
 * Builds the home shell: a title bar with the menu button, the main bill printer chooser, the
 * real-time status and the full-screen toggle, a body that holds one page at a time, and a side
 * drawer over a dimming scrim. Which page shows, with its title and bar colour, follows the home
 * holder's page index, and the drawer's lines change that index and refresh the data set the
 * chosen page reads. After the first frame, start() runs the holder's first steps in a fixed order
 * and then starts the tick, which drives the clock and the polling check. The drawer's profile
 * block follows the login data and fetches the user's picture through one shared network access
 * with a disk cache. Logging out clears the stored token, then refreshes the login check.
 */
#include "features/pages/home/home_page.h"

#include "configs/app_colors.h"
#include "configs/app_config.h"
#include "cores/network/answer_bound.h"
#include "cores/services/audio_service.h"
#include "cores/services/detached_task.h"
#include "cores/services/run_scope.h"
#include "cores/storage/local_storage.h"
#include "features/dialogs/app_dialogs.h"
#include "features/dialogs/event_presenter.h"
#include "features/navigation/navigator.h"
#include "features/navigation/notices.h"
#include "features/pages/cooking/cooking_page.h"
#include "features/pages/dashboard/dashboard_page.h"
#include "features/pages/dish_control/dish_control_page.h"
#include "features/pages/finish/finish_page.h"
#include "features/pages/help/help_page.h"
#include "features/pages/home/chose_printer_bill_widget.h"
#include "features/pages/home/home_notifier.h"
#include "features/pages/home/realtime_status_widget.h"
#include "features/pages/settings/settings_page.h"
#include "features/providers/app_providers.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/app_bar_widget.h"
#include "features/widgets/async_content.h"
#include "features/widgets/button_window_toggle_full_screen_widget.h"
#include "features/widgets/circular_progress_indicator.h"
#include "features/widgets/divider.h"
#include "features/widgets/filled_button.h"
#include "features/widgets/first_frame.h"
#include "features/widgets/icon_button.h"
#include "features/widgets/switch_box.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <new>

namespace qzx {

namespace {

constexpr QRgb kGreen = AppColors::green;
constexpr QRgb kBlue = AppColors::blue;
constexpr QRgb kGrey = AppColors::grey;
constexpr QRgb kLogoutRed = AppColors::red700;
// Drawer width in responsive units, also the width a menu line asks for; placeDrawer caps it so
// that 56 units of the shell stay uncovered.
constexpr double kDrawerUnits = 304;
// The profile picture is a square of twice this radius, clipped to a circle.
constexpr double kPictureRadiusUnits = 32;

// What showPage puts in the title bar for a page: a suffix to the app title and the bar colour.
struct PageLook {
  const char* title;  // after the app title
  QRgb bar;
};

PageLook lookOf(PageIndexHome page) {
  // The switch covers the four pages; the return after it is reached only for a value outside them
  // and gives the bare app title on the primary colour.
  switch (page) {
    case PageIndexHome::dashboard:
      return {" - Quản lý chung", AppColors::primary};
    case PageIndexHome::cooking:
      return {" - Bếp", AppColors::titleOrderTimeCookingColor};
    case PageIndexHome::finish:
      return {" - Trả đồ", kGreen};
    case PageIndexHome::dishControl:
      return {" - Quản lý món bán", AppColors::primary};
  }
  return {"", AppColors::primary};
}

// The profile pictures share one network access with a disk cache beside the settings store, so
// a picture is fetched once and shown from the cache afterwards, also after a restart. It is kept
// for the run, whose end takes its network thread.
QNetworkAccessManager* pictureNetwork() {
  // A QPointer becomes null once the run scope's owner deletes the manager; a new one is then
  // made, and cacheFolder is cleared so that the new manager gets its cache set below.
  static QPointer<QNetworkAccessManager> network;
  static QString cacheFolder;
  if (!network) {
    network = new QNetworkAccessManager(RunScope::owner());
    cacheFolder.clear();
  }
  // Worked out on every call: with no initialised store there is no disk cache, and a store that
  // moved gets a fresh cache in the "/cache/images" folder next to its file.
  const QString folder = LocalStorage::isInitialized()
                             ? QFileInfo(LocalStorage::filePath()).absolutePath() + QStringLiteral("/cache/images")
                             : QString();
  if (folder != cacheFolder) {
    cacheFolder = folder;
    if (folder.isEmpty()) {
      network->setCache(nullptr);
    } else {
      auto* cache = new QNetworkDiskCache(network);
      cache->setCacheDirectory(folder);
      // 20 * 1024 * 1024 = 20,971,520 bytes.
      cache->setMaximumCacheSize(20 * 1024 * 1024);
      network->setCache(cache);  // takes it over, dropping the previous one
    }
  }
  return network;
}

// A word-wrapped label in the given style, with an object name taken from the Latin-1 string.
QLabel* whiteText(const QString& text, const TextStyle& style, const char* name) {
  auto* label = new AppLabel(text);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  AppTextStyle::apply(label, style);
  return label;
}

// The dimmed layer under the open drawer; a tap on it closes the drawer.
class DrawerScrim : public QWidget {
 public:
  // The drawer is made as a child of this layer, so showing or hiding the layer shows or hides the
  // drawer with it.
  DrawerScrim(QWidget* parent, std::function<void()> close) : QWidget(parent), close_(std::move(close)) {
    setObjectName(QStringLiteral("drawerScrim"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(AppColors::dialogBarrier));
  }
  void mousePressEvent(QMouseEvent* event) override {
    // Accepted so that the press is not passed on to the shell below the layer.
    event->accept();
    close_();
  }

 private:
  std::function<void()> close_;
};

}  // namespace

// ---- Drawer lines --------------------------------------------------------------------------

MenuLineHomeWidget::MenuLineHomeWidget(AppIcon glyph, QColor color, const QString& label,
                                       std::optional<PageIndexHome> page, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph), color_(color), page_(page) {
  setObjectName(QStringLiteral("MenuLineHomeWidget"));
  setText(label);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  AppTextStyle::apply(this, AppTextStyle::medium());
}

// Repaints only when the mark changes.
void MenuLineHomeWidget::setCurrent(bool current) {
  if (current_ == current) return;
  current_ = current;
  update();
}

// Full drawer width by 48 units high.
QSize MenuLineHomeWidget::sizeHint() const { return {Responsive::w(kDrawerUnits), Responsive::w(48)}; }

// The current line gets its own colour at 5% opacity and a hovered line a neutral shade. The icon
// is 24 units wide, 16 units from the left and centred vertically. The text starts 24 units after
// the icon (64 units in) and is 32 units narrower than what is left, so at a width of 304 units it
// runs from 64 to 296.
void MenuLineHomeWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (current_) {
    QColor tint = color_;
    tint.setAlphaF(0.05);
    painter.fillRect(rect(), tint);
  } else if (underMouse()) {
    painter.fillRect(rect(), QColor::fromRgba(AppColors::lineHoverShade));
  }
  const int icon = Responsive::w(24);
  const int left = Responsive::w(16);
  // The pixmap is rendered at the device pixel ratio, so it stays sharp on high-density screens.
  painter.drawPixmap(QPoint(left, (height() - icon) / 2), AppIcons::pixmap(glyph_, color_, icon, devicePixelRatioF()));
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  const QRect textBox(left + icon + Responsive::w(24), 0, width() - left - icon - Responsive::w(32), height());
  painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, text());
}

// ---- Profile -------------------------------------------------------------------------------

ProfilePictureWidget::ProfilePictureWidget(const std::optional<QString>& address, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ProfilePictureWidget"));
  // At a new scale the fixed size is applied again, and a spinner still shown is centred again.
  Responsive::follow(this, [this] {
    setFixedSize(sizeHint());
    if (spinner_) centreSpinner();
  });
  // An absent address gives an empty URL, which is not valid: the product word shows and no
  // request is made.
  const QUrl url(address.value_or(QString()));
  // Only pictures on the web: a server-given address must not read local files.
  if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
    shows_ = Shows::productWord;
    return;
  }
  shows_ = Shows::loading;
  spinner_ = new CircularProgressIndicator(24, Qt::white, this);
  centreSpinner();
  QNetworkRequest request(url);
  // A cached copy is used when there is one, even a stale one; the network is asked only
  // otherwise.
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
  // 30000 ms: a transfer that stays silent for 30 seconds is given up.
  request.setTransferTimeout(30000);
  QNetworkReply* reply = pictureNetwork()->get(request);
  // Kept so that the destructor can abort a fetch still under way.
  reply_ = reply;
  AnswerBound* bound = AnswerBound::watch(reply);
  // deleteLater only takes effect back on the event loop, so the reply is still valid inside the
  // handler below.
  connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
  connect(reply, &QNetworkReply::finished, this, [this, reply, bound] {
    QPixmap picture;
    try {
      const QByteArray bytes = bound->takeBody();
      if (reply->error() == QNetworkReply::NoError && !bound->exceeded()) picture.loadFromData(bytes);
    } catch (const std::bad_alloc&) {
      picture = QPixmap();  // the product word, as for any picture that cannot be read
    }
    // A null pixmap covers a network error, a body over the bound, bytes that do not decode and a
    // failed allocation: all of them show the product word.
    settle(picture.isNull() ? Shows::productWord : Shows::picture, picture);
  });
}

ProfilePictureWidget::~ProfilePictureWidget() {
  if (!reply_) return;
  // Without the disconnect, the finished signal that abort() emits would run settle() on a widget
  // being destroyed.
  disconnect(reply_, nullptr, this, nullptr);  // abort() finishes the reply at once
  reply_->abort();
}

QSize ProfilePictureWidget::sizeHint() const {
  const int side = Responsive::w(2 * kPictureRadiusUnits);
  return {side, side};
}

// Resizes the spinner to its hint and centres it; a 24-pixel spinner in a 64-pixel widget would
// sit at (20, 20).
void ProfilePictureWidget::centreSpinner() {
  spinner_->resize(spinner_->sizeHint());
  spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}

// Ends the loading state once: the spinner is dropped, a repaint is queued and settled() tells
// listeners the outcome is known.
void ProfilePictureWidget::settle(Shows shows, QPixmap picture) {
  shows_ = shows;
  picture_ = std::move(picture);
  if (spinner_) {
    spinner_->deleteLater();
    spinner_ = nullptr;
  }
  update();
  emit settled();
}

void ProfilePictureWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The half-pixel inset keeps the antialiased edge of the circle inside the widget.
  const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath clip;
  clip.addEllipse(circle);
  painter.fillPath(clip, Qt::white);
  if (shows_ == Shows::picture) {
    painter.setClipPath(clip);
    // Scaled in device pixels and expanded to cover the whole circle, then centred with the
    // overflow clipped: at ratio 1, a 200×100 picture in 64×64 becomes 128×64 and is drawn at x =
    // (64 − 128) / 2 = −32.
    const QPixmap scaled =
        picture_.scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QPointF at((width() - scaled.width() / devicePixelRatioF()) / 2,
                     (height() - scaled.height() / devicePixelRatioF()) / 2);
    painter.drawPixmap(QRectF(at, QSizeF(scaled.size()) / devicePixelRatioF()), scaled, scaled.rect());
  } else if (shows_ == Shows::productWord) {
    painter.setFont(AppTextStyle::font(AppTextStyle::bold(std::nullopt, 18)));
    painter.setPen(QColor::fromRgba(AppColors::primary));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("QZX"));
  } else {
    painter.fillPath(clip, QColor::fromRgba(AppColors::pictureLoadingShade));
  }
}

ProfileWidget::ProfileWidget(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ProfileWidget"));
  auto* layout = new QVBoxLayout(this);
  Responsive::setMargins(layout, 16, 16, 16, 12);
  // The retry button refreshes the login data through this pointer.
  ProviderContainer* source = &container;
  // The drawer's own look on its dark ground: white texts, a white spinner.
  AsyncContent::Page page{.content = [this] { return shown_ = new SwitchBox; },
                          .loading =
                              [] {
                                auto* holder = new QWidget;
                                auto* row = new QHBoxLayout(holder);
                                row->addWidget(new CircularProgressIndicator(32, Qt::white), 0, Qt::AlignCenter);
                                return holder;
                              },
                          .error =
                              [source](const QString&) {
                                auto* column = new QWidget;
                                auto* rows = new QVBoxLayout(column);
                                rows->addWidget(whiteText(QStringLiteral("Có lỗi xảy ra, vui lòng thử lại"),
                                                          AppTextStyle::medium(Qt::white), "profileError"));
                                auto* retry = new FilledButton(QStringLiteral("Thử lại"),
                                                               QColor::fromRgba(AppColors::accent), Qt::white);
                                retry->setObjectName(QStringLiteral("profileRetry"));
                                retry->setAction([source] { source->refresh(dataLoginProvider); });
                                rows->addWidget(retry, 0, Qt::AlignLeft);
                                return column;
                              },
                          .onRefresh = OnRefresh::ShowLoading};
  // The follow callback fills shown_, the switch box the content factory creates, with a freshly
  // built profile for each login value.
  body_ = new AsyncContent(std::move(page), this);
  layout->addWidget(body_);
  body_->follow(container, dataLoginProvider,
                [this](const std::optional<LoginResponse>& login) { shown_->setContent(profile(login)); });
}

// Maps the async content's state to this widget's three Shows values.
ProfileWidget::Shows ProfileWidget::shows() const { return body_->shownAs(Shows::loading, Shows::error, Shows::data); }

QWidget* ProfileWidget::profile(const std::optional<LoginResponse>& login) {
  // Each missing piece has a fallback: a fixed placeholder name, the support address as the email,
  // and empty labels for the restaurant's name and address.
  const std::optional<UserModel> user = login ? login->data : std::nullopt;
  const std::optional<RestaurantModel> restaurant = login ? login->restaurant : std::nullopt;
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  Responsive::setSpacing(column, 4);
  // A new picture widget for each login value; picture_ points at the latest one.
  picture_ = new ProfilePictureWidget(user ? user->image : std::nullopt);
  column->addWidget(picture_);
  Responsive::addSpacing(column, 8);
  const QString name = user && user->name ? *user->name : QStringLiteral("Kestrow User");
  const QString email = user && user->email ? *user->email : QString::fromLatin1(kSupportEmail);
  column->addWidget(whiteText(name, AppTextStyle::bold(Qt::white, 16), "profileName"));
  column->addWidget(whiteText(email, AppTextStyle::regular(Qt::white, 12), "profileEmail"));
  Responsive::addSpacing(column, 8);
  column->addWidget(whiteText(restaurant ? restaurant->name.value_or(QString()) : QString(),
                              AppTextStyle::bold(Qt::white, 14), "restaurantName"));
  column->addWidget(whiteText(restaurant ? restaurant->address.value_or(QString()) : QString(),
                              AppTextStyle::regular(Qt::white, 12), "restaurantAddress"));
  return content;
}

void ProfileWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor::fromRgba(AppColors::primary));
}

// ---- Drawer --------------------------------------------------------------------------------

HomeDrawerWidget::HomeDrawerWidget(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("HomeDrawerWidget"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  profile_ = new ProfileWidget(container);
  column->addWidget(profile_);
  Responsive::addSpacing(column, 8);

  struct Line {
    AppIcon glyph;
    QRgb color;
    const char* label;
    PageIndexHome page;
  };
  // The order fixes the indexes in pageLines_: the kitchen line must stay second, since index 1 is
  // read below.
  const Line lines[] = {
      {AppIcon::grid, AppColors::primary, "Quản lý chung", PageIndexHome::dashboard},
      {AppIcon::timer, AppColors::accent, "Bếp", PageIndexHome::cooking},
      {AppIcon::check, kGreen, "Trả đồ", PageIndexHome::finish},
      {AppIcon::tag, kBlue, "Quản lý món bán", PageIndexHome::dishControl},
  };
  for (const Line& line : lines) {
    auto* entry =
        new MenuLineHomeWidget(line.glyph, QColor::fromRgba(line.color), QString::fromUtf8(line.label), line.page);
    connect(entry, &QAbstractButton::clicked, this, [this, page = line.page] { choosePage(page); });
    column->addWidget(entry);
    pageLines_ << entry;
  }
  MenuLineHomeWidget* cooking = pageLines_.at(1);
  // The kitchen page is offered only where dishes are pushed to the cooks.
  container.watch(checkQzxStatusProvider, this, [cooking](bool printsTickets) { cooking->setVisible(!printsTickets); });
  // Only the four page lines are in pageLines_, so exactly the line of the current page is marked
  // and help, settings and logout never are.
  container.watch(homeProvider.select(&HomeState::pageIndex), this, [this](PageIndexHome current) {
    for (MenuLineHomeWidget* line : pageLines_) line->setCurrent(line->page() == current);
  });

  column->addStretch(1);
  column->addWidget(new Divider(Qt::Horizontal));
  auto* help = new MenuLineHomeWidget(AppIcon::help, QColor::fromRgba(kGrey), QStringLiteral("Trợ giúp"), std::nullopt);
  connect(help, &QAbstractButton::clicked, this, [this] {
    // The help page gets the overview, kitchen and return keys; dish control is not among them.
    startTask(push(this, new HelpPage({MenuHomeKey::dashboard, MenuHomeKey::cooking, MenuHomeKey::finish})),
              "Mở trợ giúp");
  });
  column->addWidget(help);
  auto* settings = new MenuLineHomeWidget(AppIcon::settings, QColor::fromRgba(AppTextStyle::defaultColor),
                                          QStringLiteral("Cài đặt"), std::nullopt);
  connect(settings, &QAbstractButton::clicked, this,
          [this] { startTask(push(this, new SettingsPage(container_)), "Mở cài đặt"); });
  column->addWidget(settings);
  column->addWidget(new Divider(Qt::Horizontal));
  auto* logoutLine =
      new MenuLineHomeWidget(AppIcon::logout, QColor::fromRgba(kLogoutRed), QStringLiteral("Đăng xuất"), std::nullopt);
  connect(logoutLine, &QAbstractButton::clicked, this, [this] { startTask(logout(), "Đăng xuất"); });
  column->addWidget(logoutLine);
  column->addWidget(new Divider(Qt::Horizontal));
  // The footer shows the app title and its version in lower case.
  auto* footer = new AppLabel(appConfig().title + QStringLiteral(" - ") + appConfig().version.toLower());
  footer->setObjectName(QStringLiteral("drawerFooter"));
  footer->setAlignment(Qt::AlignCenter);
  Responsive::setMargins(footer, 0, 12, 0, 12);
  AppTextStyle::apply(footer, AppTextStyle::regular(QColor::fromRgba(kGrey), 12));
  column->addWidget(footer);
}

// Sets the page, then refreshes the data set that page reads: overview and return share one, the
// kitchen has its own, and dish control refreshes nothing here. The drawer is closed last.
void HomeDrawerWidget::choosePage(PageIndexHome page) {
  container_.notifier(homeProvider).changePageIndex(page);
  if (page == PageIndexHome::dashboard || page == PageIndexHome::finish)
    container_.refresh(orderTimeForDashboardAndFinishProvider);
  else if (page == PageIndexHome::cooking)
    container_.refresh(orderTimeForCookingProvider);
  emit closeRequested();
}

QCoro::Task<> HomeDrawerWidget::logout() {
  // The shell may be gone while the question waits, so the widget is guarded and the container
  // pointer is taken before the wait.
  QPointer<HomeDrawerWidget> self(this);
  ProviderContainer* container = &container_;
  const QString question = QStringLiteral("Bạn muốn đăng xuất khỏi tài khoản này?");
  auto asking = showConfirmAction(this, question);
  const std::optional<bool> answer = co_await std::move(asking);
  // A dismissed question (no answer) counts as no, like an explicit no.
  if (!self || answer != true) co_return;
  container->notifier(homeProvider).logout();
  // The start decision sees no token and replaces the shell by the login side.
  container->refresh(checkLoginProvider);
}

void HomeDrawerWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
}

// ---- Shell ---------------------------------------------------------------------------------

HomePage::HomePage(ProviderContainer& container, QWidget* parent) : HomePage(container, Options{}, parent) {}

HomePage::HomePage(ProviderContainer& container, Options options, QWidget* parent)
    : QWidget(parent), container_(container), options_(options) {
  setObjectName(QStringLiteral("HomePage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  appBar_ = new AppBarWidget(appConfig().title);
  auto* menu = new IconButton(AppIcon::menu, Qt::white, QStringLiteral("Mở menu"));
  menu->setObjectName(QStringLiteral("drawerButton"));
  // Title bar order: menu button, printer chooser, real-time status, a 5-unit gap, the full-screen
  // toggle, another gap.
  connect(menu, &QToolButton::clicked, this, &HomePage::openDrawer);
  appBar_->setLeading(menu);
  printerChooser_ = new ChosePrinterBillWidget(container);
  appBar_->addAction(printerChooser_);
  appBar_->addAction(new RealTimeStatusWidget(container));
  appBar_->addActionSpacing(5);
  appBar_->addAction(new ButtonWindowToggleFullScreenWidget(container));
  appBar_->addActionSpacing(5);
  column->addWidget(appBar_);

  body_ = new SwitchBox;
  body_->setObjectName(QStringLiteral("homeBody"));
  column->addWidget(body_, 1);

  // The scrim is a child of the shell outside the layout; placeDrawer stretches it over the whole
  // shell, and it starts hidden.
  scrim_ = new DrawerScrim(this, [this] { closeDrawer(); });
  drawer_ = new HomeDrawerWidget(container, scrim_);
  connect(drawer_, &HomeDrawerWidget::closeRequested, this, &HomePage::closeDrawer);
  scrim_->hide();
  // The drawer's width is in units: placed again at a new scale.
  Responsive::follow(this, [this] { placeDrawer(); });

  // The interval comes from the options, but the timer only starts in start().
  tick_.setInterval(options_.tick);
  connect(&tick_, &QTimer::timeout, this, [this] {
    HomeNotifier& home = container_.notifier(homeProvider);
    home.updateCurrentTime();
    home.checkAutoPrintLastTime();
  });

  // The first loads and the tick begin once the shell has painted.
  afterFirstFrame(this, [this] { start(); });

  // The first read makes the holder, which opens the real-time channel at once.
  container.watch(homeProvider.select(&HomeState::pageIndex), this, [this](PageIndexHome page) { showPage(page); });
  QPointer<HomePage> self(this);
  // The holder sets the event to normal before each event, so the same event twice in a row still
  // arrives as a new value. A cancel notice and a dish-location notice each show a warning snack
  // bar; a kitchen-done notice plays a sound.
  EventPresenter::present(
      container, homeProvider, &HomeState::realtimeEvent, this,
      {
          {HomeRealtimeEvent::noticeCancel, show::nothing().then([self] { showWarringSnackBar(self, 1); })},
          {HomeRealtimeEvent::noticeDishLocation, show::nothing().then([self] { showWarringSnackBar(self, 2); })},
          {HomeRealtimeEvent::noticeKitchenDone,
           show::nothing().then([] { startTask(AudioService::instance().playKitchenDone(), "Âm thanh bếp xong"); })},
      });
}

// The timer is a member: it stops with the shell.
HomePage::~HomePage() = default;

// The page widget shown at present.
QWidget* HomePage::body() const { return body_->content(); }

// Each page change builds a new page widget; the printer chooser shows only on the return page.
void HomePage::showPage(PageIndexHome page) {
  const PageLook look = lookOf(page);
  appBar_->setTitle(appConfig().title + QString::fromUtf8(look.title));
  appBar_->setBackground(QColor::fromRgba(look.bar));
  printerChooser_->setVisible(page == PageIndexHome::finish);
  body_->setContent(pageBody(page));
}

// The return after the switch is reached only for a value outside the four pages and falls back to
// the overview.
QWidget* HomePage::pageBody(PageIndexHome page) {
  switch (page) {
    case PageIndexHome::dashboard:
      return new DashboardPage(container_);

    case PageIndexHome::cooking:
      return new CookingPage(container_);

    case PageIndexHome::finish:
      return new FinishPage(container_);

    case PageIndexHome::dishControl:
      return new DishControlPage(container_);
  }
  return new DashboardPage(container_);
}

void HomePage::start() {
  // Order matters: init() sets the first page and the time marks before anything reads them, and
  // checkAutoPrintLastTime returns early while the last-print mark is unset, so the tick starts
  // last.
  HomeNotifier& home = container_.notifier(homeProvider);
  home.init();
  startTask(home.getPrinterMain(), "Máy in chính");
  home.listenAutoPrint();
  tick_.start();
}

// The scrim's visibility is the drawer's open state.
bool HomePage::isDrawerOpen() const { return scrim_->isVisible(); }

void HomePage::openDrawer() {
  // Placed first, then raised above the title bar and the body.
  placeDrawer();
  scrim_->show();
  scrim_->raise();
}

void HomePage::closeDrawer() { scrim_->hide(); }

void HomePage::placeDrawer() {
  scrim_->setGeometry(rect());
  // Drawer width = min(304 units, max(0, shell width − 56 units)): at scale 1, an 800-pixel shell
  // gives 304, a 300-pixel shell gives 244 and a 40-pixel shell gives 0.
  const int width = qMin(Responsive::w(kDrawerUnits), qMax(0, this->width() - Responsive::w(56)));
  drawer_->setGeometry(0, 0, width, height());
}

void HomePage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Keeps the scrim over the whole shell and the drawer at full height after every resize, whether
  // it is open or not.
  placeDrawer();
}

}  // namespace qzx
