#pragma once

// The side rail of a screen: entries with an icon above the label (or text rows), the chosen one
// marked, an optional count badge, and groups whose header opens and closes their sub-entries.
// A page describes its look once and places the entries (and whatever else its rail holds) in
// the rail's column; the rail paints them, keeps the choice and tells which entry was pressed.
//
//   auto* rail = new SideRail(kLook);
//   rail->addEntries(rail->column(), {{qint64(View::table), AppIcon::table, "Bàn"}, ...});
//   connect(rail, &SideRail::chosen, this, [](qint64 key) { ... });
//   rail->setCurrent(int(View::table));  rail->setBadge(int(View::waiting), 10);

#include "features/theme/app_icons.h"
#include "features/theme/app_text_style.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <initializer_list>
#include <optional>

class QVBoxLayout;

namespace qzx {

struct SideRailLook {
  enum class Mark { roundedBox, box, pill };
  enum class FocusRing { none, solid, dotted };

  // Units of the responsive scale. A width of 0 leaves the rail to its layout and draws no edge.
  double width = 0;
  // 0: entries are text rows.
  double icon = 0;
  // Height of an entry: fixed, or else the icon, the label line and this padding.
  double entryHeight = 0;
  double padding = 0;
  // Icon and label centred together with this gap; or, with iconTop, at fixed places.
  double gap = 0;
  int labelNudge = 0;
  std::optional<double> iconTop;
  double labelTop = 0;
  double labelHeight = 0;
  Mark mark = Mark::box;
  double markRadius = 0;
  double pillWidth = 0;
  double pillHeight = 0;
  bool hover = false;
  FocusRing focus = FocusRing::none;
  QRgb badgeColor = AppColors::red;
  bool badgeOnWholePixels = false;
  // Label style when not chosen and when chosen; entries with an icon tint it grey or accent.
  TextStyle label;
  TextStyle chosenLabel;
  // Text rows: indent of a sub-entry.
  double indent = 0;
};

class SideRailEntry : public QAbstractButton {
  Q_OBJECT
 public:
  enum class Kind { entry, group };

  SideRailEntry(const SideRailLook& look, qint64 key, std::optional<AppIcon> glyph, const QString& label,
                Kind kind = Kind::entry, int depth = 0, QWidget* parent = nullptr);
  qint64 key() const { return key_; }
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  // 0 shows no badge; the count is said after the label.
  void setBadge(qint64 count);
  qint64 badge() const { return badge_; }
  // The badge's font size in units: 13 below 10, 11 from 10 on.
  double badgeFontUnits() const { return badge_ < 10 ? 13 : 11; }
  // A group header's state: its sub-entries show while it is open.
  void setExpanded(bool expanded);
  bool isExpanded() const { return expanded_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintIconEntry(QPainter& painter);
  void paintRow(QPainter& painter);

  const SideRailLook& look_;
  qint64 key_;
  std::optional<AppIcon> glyph_;
  Kind kind_;
  int depth_;
  bool selected_ = false;
  bool expanded_ = false;
  qint64 badge_ = 0;
};

class SideRail : public QWidget {
  Q_OBJECT
 public:
  explicit SideRail(const SideRailLook& look, QWidget* parent = nullptr);

  // Where the page places the entries and the rest of its rail.
  QVBoxLayout* column() const { return column_; }
  // A new entry (of the page's own entry type, if it has one); pressing it reports its key through chosen().
  template <class Entry = SideRailEntry>
  Entry* addEntry(qint64 key, std::optional<AppIcon> glyph, const QString& label, int depth = 0) {
    auto* entry = new Entry(look_, key, glyph, label, SideRailEntry::Kind::entry, depth);
    adopt(entry);
    return entry;
  }
  // Entries in this order, each placed in `into`.
  struct Item {
    qint64 key;
    AppIcon glyph;
    const char* label;  // UTF-8
  };
  template <class Entry = SideRailEntry>
  void addEntries(QVBoxLayout* into, std::initializer_list<Item> items) {
    for (const Item& item : items) place(into, addEntry<Entry>(item.key, item.glyph, QString::fromUtf8(item.label)));
  }
  // A group header and the box of its sub-entries (key, label), which shows while it is open;
  // the header's key is what the page chooses when it opens.
  SideRailEntry* addGroup(qint64 key, const QString& label, const QList<std::pair<qint64, QString>>& children,
                          QWidget** body);

  void setCurrent(qint64 key);
  void setBadge(qint64 key, qint64 count);
  SideRailEntry* entry(qint64 key) const;
  QList<SideRailEntry*> entries() const { return entries_; }
  QList<SideRailEntry*> groups() const { return groups_; }
  // Removes every entry and group (a new menu).
  void clear();

 signals:
  void chosen(qint64 key);
  // A group header was pressed and is now open or closed.
  void groupToggled(SideRailEntry* header, bool open);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void adopt(SideRailEntry* entry);
  static void place(QVBoxLayout* into, QWidget* entry);

  const SideRailLook& look_;
  QVBoxLayout* column_;
  QList<SideRailEntry*> entries_;
  QList<SideRailEntry*> groups_;
};

}  // namespace qzx
