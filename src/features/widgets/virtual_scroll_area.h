#pragma once

// The base of the grid, the horizontal list and the line column of a box: a scroll area that
// builds its items on demand from a builder by index, keeps only the items in view, and shows
// its own always-visible scrollbar in the accent colour on a chosen edge, or the area's own bar
// where it overflows.

#include <QAbstractScrollArea>
#include <QPointer>
#include <QScrollBar>

#include <functional>
#include <map>

class QScrollArea;

namespace qzx {

class VirtualScrollArea : public QAbstractScrollArea {
  Q_OBJECT
 public:
  using ItemBuilder = std::function<QWidget*(int index)>;

  void setItemCount(int count);
  int itemCount() const { return count_; }
  void setItemBuilder(ItemBuilder builder);
  // Drops every built item and builds those in view again (after the data behind them changed).
  void rebuildItems();
  // A new item count after a change to some items only: the built items that `keep` accepts stay
  // as they are, the others are built again.
  void updateItems(int count, const std::function<bool(int index)>& keep);
  // Lays the built items out again after their sizes changed, keeping them.
  virtual void itemsResized();

  // Which item an index shows, so that built items can follow their data to new indexes.
  using ItemKey = std::function<qint64(int index)>;
  void setItemKey(ItemKey key);
  // Like updateItems, for items that move: a built item whose key the new items still hold moves
  // to that item's index and is handed to `reuse`, which brings it up to date (answering false
  // has it built anew). Items whose key is gone are dropped. Without a key this is rebuildItems.
  // Keys must be unique.
  using ItemReuse = std::function<bool(int index, QWidget* item)>;
  void updateItemsByKey(int count, const ItemReuse& reuse);

  // The items built now, by index.
  QList<int> builtIndexes() const;
  QWidget* itemAt(int index) const;
  // How many times the builder has been called.
  int buildCount() const { return buildCount_; }
  // None for an area that shows its own bar.
  QScrollBar* edgeScrollBar() const { return edge_; }
  // The scroll position along the scroll direction.
  QScrollBar* scrollModel() const;

 protected:
  // Where the bar stands: on the chosen edge, always shown; or the area's own, where it overflows.
  enum class Bar { edge, own };
  VirtualScrollArea(Qt::Orientation orientation, int count, ItemBuilder builder, QWidget* parent, Bar bar = Bar::edge);

  // Lays the items out for the current size and scroll position.
  virtual void layoutItems() = 0;
  // layoutItems, once: a range change it causes does not lay out again from inside.
  void relayout();
  // Sets the scroll range and steps of the model and of the visible bar.
  void setScrollRange(int maximum, int pageStep, int singleStep);

  QWidget* ensureItem(int index);
  // Removes every built item whose index is not in keep.
  void dropItemsOutside(int first, int last);

  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void showEvent(QShowEvent* event) override;
  void placeEdgeScrollBar();

  Qt::Orientation orientation_;
  int count_ = 0;
  ItemBuilder builder_;
  std::map<int, QPointer<QWidget>> items_;

 private:
  void dropAll();

  ItemKey key_;
  std::map<int, qint64> itemKeys_;  // the key each built item was built for
  QScrollBar* edge_ = nullptr;
  int buildCount_ = 0;
  bool layingOut_ = false;
};

// Gives the area's own scroll bars their name.
void nameScrollBars(QAbstractScrollArea* area);
// A frameless scroll area that sizes the content to its width and scrolls it downwards.
QScrollArea* scrollAreaFor(QWidget* content, const QString& objectName);

// Lets the user drag the content with the mouse, a pen or a finger.
void enableDragScrolling(QAbstractScrollArea* area);

}  // namespace qzx
