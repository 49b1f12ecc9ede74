#pragma once

// Stand-ins for screens that are not built yet: each says plainly which screen is missing. The
// page stand-ins watch the order data set their page will show, so the shell loads and reloads
// it as it will with the real page.

#include <QLabel>
#include <QString>
#include <QWidget>

namespace qzx {

class ProviderContainer;
enum class PageIndexHome;

class MissingPagePlaceholder : public QWidget {
  Q_OBJECT
 public:
  // The body of the shell for a page.
  MissingPagePlaceholder(ProviderContainer& container, PageIndexHome page, QWidget* parent = nullptr);
  // A screen opened from the drawer (help, settings), with a title bar that closes it.
  MissingPagePlaceholder(const QString& title, const QString& description, const QString& className,
                         QWidget* parent = nullptr);

  // The class name of the missing screen ("DashboardPage", "HelpPage", ...).
  QString missing() const { return missing_; }
  // What the watched order data set holds now; empty when the page shows none.
  QString dataSummary() const { return data_ ? data_->text() : QString(); }

 private:
  void build(const QString& what);

  QString missing_;
  QLabel* data_ = nullptr;
};

}  // namespace qzx
