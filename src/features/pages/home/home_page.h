#pragma once

// The frame a logged-in user sees: a title bar naming the current page, a drawer to switch pages
// and reach help, settings and logout, and the current page as the body. It starts the home
// state holder after its first frame, runs its 5-second tick, and turns its notices into banners
// and sounds.

#include "cores/network/responses/responses.h"
#include "features/pages/home/home_state.h"
#include "features/theme/app_icons.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QLabel;
class QNetworkReply;

namespace qzx {

class AppBarWidget;
class AsyncContent;
class ChosePrinterBillWidget;
class CircularProgressIndicator;
class ProviderContainer;
class SwitchBox;

// One line of the drawer: an icon in its colour and a label; the line of the current page is
// tinted with its colour.
class MenuLineHomeWidget : public QAbstractButton {
  Q_OBJECT
 public:
  MenuLineHomeWidget(AppIcon glyph, QColor color, const QString& label, std::optional<PageIndexHome> page,
                     QWidget* parent = nullptr);
  std::optional<PageIndexHome> page() const { return page_; }
  QColor color() const { return color_; }
  void setCurrent(bool current);
  bool isCurrent() const { return current_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AppIcon glyph_;
  QColor color_;
  std::optional<PageIndexHome> page_;
  bool current_ = false;
};

// The round profile picture: a spinner while it loads, the picture, or the product word.
class ProfilePictureWidget : public QWidget {
  Q_OBJECT
 public:
  enum class Shows { loading, picture, productWord };

  // An http(s) address; none or anything else shows the product word at once.
  explicit ProfilePictureWidget(const std::optional<QString>& address, QWidget* parent = nullptr);
  ~ProfilePictureWidget() override;
  Shows shows() const { return shows_; }
  QSize sizeHint() const override;

 signals:
  void settled();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void settle(Shows shows, QPixmap picture = {});
  // The loading spinner, at its size for the scale, in the middle.
  void centreSpinner();

  Shows shows_ = Shows::productWord;
  QPixmap picture_;
  CircularProgressIndicator* spinner_ = nullptr;
  QPointer<QNetworkReply> reply_;
};

// The drawer's header: the signed-in user and the restaurant from the stored login data.
class ProfileWidget : public QWidget {
  Q_OBJECT
 public:
  enum class Shows { loading, error, data };

  explicit ProfileWidget(ProviderContainer& container, QWidget* parent = nullptr);
  Shows shows() const;
  ProfilePictureWidget* picture() const { return picture_; }

  // Shown for a user without an e-mail address.
  static constexpr const char* kSupportEmail = "hotro@kestrow.vn";

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* profile(const std::optional<LoginResponse>& login);

  AsyncContent* body_ = nullptr;
  SwitchBox* shown_ = nullptr;
  QPointer<ProfilePictureWidget> picture_;
};

class HomeDrawerWidget : public QWidget {
  Q_OBJECT
 public:
  explicit HomeDrawerWidget(ProviderContainer& container, QWidget* parent = nullptr);
  // The page lines, in drawer order, the hidden kitchen line included.
  QList<MenuLineHomeWidget*> pageLines() const { return pageLines_; }
  ProfileWidget* profile() const { return profile_; }

 signals:
  void closeRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void choosePage(PageIndexHome page);
  QCoro::Task<> logout();

  ProviderContainer& container_;
  ProfileWidget* profile_ = nullptr;
  QList<MenuLineHomeWidget*> pageLines_;
};

class HomePage : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    std::chrono::milliseconds tick{std::chrono::seconds(5)};
  };

  explicit HomePage(ProviderContainer& container, QWidget* parent = nullptr);
  HomePage(ProviderContainer& container, Options options, QWidget* parent = nullptr);
  ~HomePage() override;

  AppBarWidget* appBar() const { return appBar_; }
  QWidget* body() const;
  HomeDrawerWidget* drawer() const { return drawer_; }
  ChosePrinterBillWidget* printerChooser() const { return printerChooser_; }
  bool isDrawerOpen() const;
  void openDrawer();
  void closeDrawer();
  // The holder has been started (after the first frame) and the tick runs.
  bool isStarted() const { return tick_.isActive(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showPage(PageIndexHome page);
  // A new body for the page.
  QWidget* pageBody(PageIndexHome page);
  void start();
  void placeDrawer();

  ProviderContainer& container_;
  Options options_;
  AppBarWidget* appBar_ = nullptr;
  ChosePrinterBillWidget* printerChooser_ = nullptr;
  SwitchBox* body_ = nullptr;
  QWidget* scrim_ = nullptr;
  HomeDrawerWidget* drawer_ = nullptr;
  QTimer tick_;
};

}  // namespace qzx
