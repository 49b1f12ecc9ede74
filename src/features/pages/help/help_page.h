#pragma once

#include "configs/enums.h"

#include <QList>
#include <QWidget>

class QScrollArea;

namespace qzx {

class AppBarWidget;

// "Trợ giúp": a static guide to the status icons, time chips, cancel-request row, cooking buttons
// and return chips the other screens use. The common section always shows; the overview, kitchen
// and return sections show when their key is in the list, always in that order. Its samples act
// on nothing.
class HelpPage : public QWidget {
  Q_OBJECT
 public:
  explicit HelpPage(QList<MenuHomeKey> sections, QWidget* parent = nullptr);

  AppBarWidget* appBar() const { return appBar_; }
  QScrollArea* scrollArea() const { return scroll_; }
  // The object names of the sections shown, top to bottom.
  QStringList sectionNames() const;

 private:
  AppBarWidget* appBar_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QList<QWidget*> sections_;
};

}  // namespace qzx
