#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>

class QHBoxLayout;

namespace qzx {

class IconButton;

// The title bar of a page: a leading control, the title in white bold, and actions on the right,
// on the application's green unless told otherwise.
class AppBarWidget : public QWidget {
  Q_OBJECT
 public:
  explicit AppBarWidget(const QString& title, QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QString title() const { return title_->text(); }
  void setBackground(QColor color);
  QColor background() const { return background_; }
  // The back control, which closes the page the bar sits in.
  IconButton* addBackButton();
  void setLeading(QWidget* leading);
  void addAction(QWidget* action);
  void addActionSpacing(int pixels);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QHBoxLayout* row_ = nullptr;
  QHBoxLayout* leading_ = nullptr;
  QHBoxLayout* actions_ = nullptr;
  QLabel* title_ = nullptr;
  QColor background_;
};

}  // namespace qzx
