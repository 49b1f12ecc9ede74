#pragma once

// The return page's side rail: "Hiển thị" above the three view entries (by table, by dish, the
// kitchen-waiting view with the number of cooked portions waiting), and the return button.

#include "features/pages/finish/finish_state.h"
#include "features/theme/app_icons.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

namespace qzx {

class ButtonPrintReturnItemsWidget;
class ProviderContainer;

// One entry of the rail: an icon above its label, in the accent colour when chosen.
class FinishRailEntry : public QAbstractButton {
  Q_OBJECT
 public:
  FinishRailEntry(AppIcon glyph, const QString& label, FinishViewType view, QWidget* parent = nullptr);
  FinishViewType view() const { return view_; }
  void setChosen(bool chosen);
  bool isChosen() const { return chosen_; }
  // 0 shows no badge.
  void setBadge(qsizetype count);
  qsizetype badge() const { return badge_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AppIcon glyph_;
  FinishViewType view_;
  bool chosen_ = false;
  qsizetype badge_ = 0;
};

class MenuFinishWidget : public QWidget {
  Q_OBJECT
 public:
  // kitchenDoneCount: the number of kitchen-done records of the data set.
  MenuFinishWidget(ProviderContainer& container, qsizetype kitchenDoneCount, QWidget* parent = nullptr);
  void setKitchenDoneCount(qsizetype count);
  FinishRailEntry* entry(FinishViewType view) const;
  ButtonPrintReturnItemsWidget* returnButton() const { return returnButton_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<FinishRailEntry*> entries_;
  ButtonPrintReturnItemsWidget* returnButton_ = nullptr;
};

}  // namespace qzx
