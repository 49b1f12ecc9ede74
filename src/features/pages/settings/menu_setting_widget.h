#pragma once

#include "features/pages/settings/settings_state.h"
#include "features/theme/app_icons.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

namespace qzx {

// One entry of the settings rail: its icon above its label, in the accent colour when selected.
class MenuSettingEntry : public QAbstractButton {
  Q_OBJECT
 public:
  MenuSettingEntry(AppIcon glyph, const QString& label, SettingPageMenu menu, QWidget* parent = nullptr);
  SettingPageMenu menu() const { return menu_; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AppIcon glyph_;
  SettingPageMenu menu_;
  bool selected_ = false;
};

// The side rail of the settings screen: its four sections in order, the current one selected.
class MenuSettingWidget : public QWidget {
  Q_OBJECT
 public:
  explicit MenuSettingWidget(QWidget* parent = nullptr);
  void setCurrent(SettingPageMenu menu);
  const QList<MenuSettingEntry*>& entries() const { return entries_; }
  MenuSettingEntry* entry(SettingPageMenu menu) const;

 signals:
  void chosen(SettingPageMenu menu);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<MenuSettingEntry*> entries_;
};

}  // namespace qzx
