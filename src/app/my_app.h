#pragma once

#include <QWidget>

#include <memory>

namespace qzx {

class Navigator;
class NoticeOverlay;
class ProviderContainer;
class SwitchBox;

// The root application: the notice layer and the responsive scale around the navigator, whose
// first page is the start decision (nothing while it is being made, then the home side when a
// token is stored, else the login side).
class MyApp : public QWidget {
  Q_OBJECT
 public:
  enum class FirstScreen { empty, home, login };

  explicit MyApp(std::unique_ptr<ProviderContainer> container, QWidget* parent = nullptr);
  ~MyApp() override;

  ProviderContainer& container() const { return *container_; }
  Navigator* navigator() const { return navigator_; }
  FirstScreen firstScreen() const { return firstScreen_; }
  // The side shown now (null while empty).
  QWidget* side() const;

 private:
  void showFirstScreen(FirstScreen screen);
  void tellStorageNotices();

  std::unique_ptr<ProviderContainer> container_;
  Navigator* navigator_ = nullptr;
  SwitchBox* decision_ = nullptr;
  FirstScreen firstScreen_ = FirstScreen::empty;
  bool firstScreenShown_ = false;
};

}  // namespace qzx
