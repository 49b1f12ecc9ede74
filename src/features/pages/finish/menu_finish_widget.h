#pragma once

// The return page's side rail: "Hiển thị" above the three view entries (by table, by dish, the
// kitchen-waiting view with the number of cooked portions waiting), and the return button.

#include "features/pages/finish/finish_state.h"
#include "features/widgets/side_rail.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

namespace qzx {

class ButtonPrintReturnItemsWidget;
class ProviderContainer;

// One entry of the rail, in the page's words.
class FinishRailEntry : public SideRailEntry {
  Q_OBJECT
 public:
  using SideRailEntry::SideRailEntry;
  FinishViewType view() const { return FinishViewType(key()); }
  bool isChosen() const { return isSelected(); }
};

class MenuFinishWidget : public SideRail {
  Q_OBJECT
 public:
  // kitchenDoneCount: the number of kitchen-done records of the data set.
  MenuFinishWidget(ProviderContainer& container, qsizetype kitchenDoneCount, QWidget* parent = nullptr);
  void setKitchenDoneCount(qsizetype count);
  FinishRailEntry* entry(FinishViewType view) const {
    return static_cast<FinishRailEntry*>(SideRail::entry(qint64(view)));
  }
  ButtonPrintReturnItemsWidget* returnButton() const { return returnButton_; }

 private:
  ButtonPrintReturnItemsWidget* returnButton_ = nullptr;
};

}  // namespace qzx
