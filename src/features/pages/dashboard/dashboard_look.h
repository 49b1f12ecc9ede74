#pragma once

// What the parts of the overview page share: the look every box is drawn with (selection, follow
// mode, colours, clock, layouts), the page as the parts reach it (the state holder, its dialogs,
// notices), and the small drawing pieces the four views have in common.

#include "configs/enums.h"
#include "features/theme/app_label.h"
#include "models/order_time_model.h"

#include <QAbstractButton>
#include <QColor>
#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include <memory>
#include <optional>

class QFrame;

namespace qzx {

class DashboardNotifier;
class LineColumn;
class ProviderContainer;
class ScreenContext;

// The inputs of every box besides its own order calls. A page redraw hands the views a new one.
struct DashboardLook {
  bool overview = false;
  QList<LineItemModel> itemSelecting;
  QList<qint64> dishIdsSelected;
  QColor lineSelectColor;
  double boxSizeView = 300;
  std::optional<DateTime> currentTime;
  LayoutViewListType viewByOrderTimeType = LayoutViewListType::listviewHorizontal;
  LayoutViewListType viewByTableType = LayoutViewListType::listviewHorizontal;
  LayoutViewListType viewDishCancel = LayoutViewListType::listviewHorizontal;

  // Indexes the selection; call once the fields are set.
  void index();
  // Selected: the selection holds a record equal to the line (the whole record, not the id).
  bool isSelected(const LineItemModel& line) const;
  bool isDishSelected(qint64 itemId) const { return dishIdsSelected.contains(itemId); }
  // The order call's delay tint: green on time, red once the wished time has passed, at 15 %.
  QColor delayTint(const DateTime& time) const;

 private:
  QMultiHash<qint64, qsizetype> selectedById_;
};

using DashboardLookPtr = std::shared_ptr<const DashboardLook>;

// The page as its parts reach it.
class DashboardHost {
 public:
  DashboardHost(ProviderContainer& container, QWidget* page, ScreenContext* screen)
      : container_(container), page_(page), screen_(screen) {}

  ProviderContainer& container() const { return container_; }
  DashboardNotifier& holder() const;
  QWidget* page() const { return page_; }
  ScreenContext* screen() const { return screen_; }

  // Whether the overview may select these lines; a refusal opens its message on the page.
  bool maySelect(const QList<LineItemModel>& lines, bool overview) const;
  // The short notice at the bottom of the window.
  void notice(const QString& text) const;

 private:
  ProviderContainer& container_;
  QPointer<QWidget> page_;
  ScreenContext* screen_;
};

// A pressable area drawn as a filled, optionally bordered, rounded shape behind its children.
// Taps on children that do not take them land here.
class DashboardTapArea : public QAbstractButton {
  Q_OBJECT
 public:
  explicit DashboardTapArea(QWidget* parent = nullptr);
  void setFill(QColor fill);
  QColor fill() const { return fill_; }
  void setBorder(QColor color, double widthUnits);
  // Corner radius in units; topOnly rounds only the two upper corners.
  void setRadius(double units, bool topOnly = false);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_ = Qt::transparent;
  QColor border_ = Qt::transparent;
  double borderUnits_ = 0;
  double radiusUnits_ = 0;
  bool topOnly_ = false;
};

// A tinted band that takes no taps (they reach the widget below).
class DashboardFill : public QWidget {
  Q_OBJECT
 public:
  explicit DashboardFill(QWidget* parent = nullptr);
  void setFill(QColor fill);
  QColor fill() const { return fill_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_ = Qt::transparent;
};

// The white card of a box: corners of radius 8 and a faint outline.
class DashboardCard : public QWidget {
  Q_OBJECT
 public:
  explicit DashboardCard(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A wrapping label that remembers its height for each width it was asked about: the nested
// layouts of a box ask again and again while it is built and placed, and laying out the text
// anew each time is most of the cost of a box.
class DashboardWrapLabel : public AppLabel {
  Q_OBJECT
 public:
  explicit DashboardWrapLabel(const QString& text, QWidget* parent = nullptr);
  int heightForWidth(int width) const override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  mutable QHash<int, int> heights_;
};

// One line of text, scaled down when the space is narrower than the text.
class FitTextLine : public QWidget {
  Q_OBJECT
 public:
  FitTextLine(const QString& text, int weight, double size, QColor color, QWidget* parent = nullptr);
  QString text() const { return text_; }
  void setText(const QString& text);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  QColor color_;
};

namespace dashboard_look {

// The scrolling list of a box's rows, its thumb always visible.
LineColumn* boxLines();

// "HH:mm" of a time as the station's clock shows it.
QString clockText(const DateTime& time);
// The icon of a line status, at this side length.
QPixmap statusPixmap(qint64 status, int side, qreal devicePixelRatio);
// A thin horizontal divider.
QFrame* divider(QWidget* parent = nullptr);
// A label in a style, not wrapping unless asked.
QLabel* label(const QString& text, int weight, double size, QColor color, bool wrap = false, QWidget* parent = nullptr);
// A colour at an opacity.
QColor withAlpha(QRgb color, double opacity);

}  // namespace dashboard_look

}  // namespace qzx
