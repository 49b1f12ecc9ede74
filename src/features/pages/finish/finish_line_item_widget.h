#pragma once

// The line row of the return page's by-table and by-dish views: how many of the line's portions
// the kitchen stock can give it now ("1/2"), the dish or the table, the note, in the by-dish view
// the elapsed-time chip, and a tap that selects the line or says it is short. One painted widget
// per row, as a busy pass has hundreds of them in view; it tells accessibility what it draws.

#include "features/pages/finish/finish_notifier.h"
#include "features/widgets/line_column.h"
#include "models/order_time_model.h"
#include "models/record/date_time.h"
#include "utils/line_selection.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace qzx {

class ProviderContainer;

// What every line row reads and follows: the kitchen stock, the selection and its colour, and
// the clock and wished serving time of the elapsed-time chips. The rows repaint on `changed`
// instead of being built again.
class FinishLineContext : public QObject {
  Q_OBJECT
 public:
  explicit FinishLineContext(ProviderContainer& container, QObject* parent = nullptr);

  void setStock(QList<KitchenDoneModel> stock);
  void setSelected(QList<LineItemModel> selected);
  void setSelectColor(QColor color);
  // The home shell's clock (none: the present time) and the restaurant's wished serving time
  // (none while the login data is read).
  void setClock(std::optional<DateTime> reference, std::optional<qint64> timeOfWish);

  ProviderContainer& container() const { return container_; }
  const QList<KitchenDoneModel>& stock() const { return stock_; }
  QColor selectColor() const { return selectColor_; }
  std::optional<DateTime> reference() const { return reference_; }
  std::optional<qint64> timeOfWish() const { return timeOfWish_; }
  // Equal by value to a selected line.
  bool isSelected(const LineItemModel& line) const;
  // The portions the stock can give the line now, given the selection.
  qint64 available(const LineItemModel& line) const;

 signals:
  void changed();

 private:
  ProviderContainer& container_;
  QList<KitchenDoneModel> stock_;
  QList<LineItemModel> selected_;
  // Indexes of the two lists above, made at the first question after a change: every row asks
  // at every redraw, and a pass may hold thousands of dishes.
  mutable std::optional<FinishNotifier::Availability> availability_;
  mutable std::unique_ptr<LineSelection> selection_;
  QColor selectColor_;
  std::optional<DateTime> reference_;
  std::optional<qint64> timeOfWish_;
};

class FinishLineItemWidget : public QAbstractButton {
  Q_OBJECT
 public:
  enum class Mode { byTable, byDish };

  // divided: a 6-high divider above the row, between it and the row before.
  FinishLineItemWidget(FinishLineContext* context, LineItemModel line, Mode mode, bool divided,
                       QWidget* parent = nullptr);

  const LineItemModel& line() const { return line_; }
  bool divided() const { return divided_; }
  // What the row's height depends on, hashed: rows of one shape stand equally high.
  static std::size_t shapeOf(const LineItemModel& line, Mode mode, bool divided);
  // The line's row in a box's line column, under `key`: built in place, kept while it shows the line.
  static LineColumn::Row columnRow(QPointer<FinishLineContext> context, const LineItemModel& line, Mode mode,
                                   bool divided, qint64 key);
  // The availability rule against the context's stock and selection.
  qint64 available() const;
  qint64 need() const { return line_.quantityFinal(); }
  bool isShort() const { return available() < need(); }
  bool isLineSelected() const;
  // "available/need", as the row leads with it.
  QString leadingText() const;
  QColor availableColor() const;
  // The by-dish row's elapsed-time chip ("-27p") and its colour; empty in the by-table view.
  QString timeText() const;
  QColor timeColor() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void onTap();
  // Stock, selection or clock changed: a new figure to draw and to tell accessibility.
  void contextChanged();
  // Name: the title; description: available/need, the note, the elapsed time, as drawn.
  void refreshAccessibleTexts();
  int dividerHeight() const;
  int textWidth(int width) const;
  int titleHeight(int textWidth) const;
  int noteHeight(int textWidth) const;

  QPointer<FinishLineContext> context_;
  LineItemModel line_;
  Mode mode_;
  bool divided_;
  mutable int cachedWidth_ = -1;
  mutable int cachedHeight_ = 0;
  mutable double cachedScale_ = 0;
};

}  // namespace qzx
