/*
 * Draws one returnable line per row and shares what every row needs through one FinishLineContext.
 * The context holds the stock, the selection, the selection colour and the clock, and emits
 * changed only when one of them really changes. It answers isSelected and available from indexes
 * it builds on the first query and drops on each change. Each row connects to changed and only
 * repaints and refreshes its accessible text. Rows are made through columnRow, whose shape hash
 * and fits test let a line column reuse a built row. Row height comes from heightForWidth, cached
 * per width and scale, and paintEvent lays out the same measures again.
 */
#include "features/pages/finish/finish_line_item_widget.h"

#include "configs/app_colors.h"
#include "cores/services/run_scope.h"
#include "features/navigation/notices.h"
#include "features/pages/finish/finish_notifier.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/accessible_texts.h"
#include "features/widgets/box_time_delay_widget.h"

#include <QHashFunctions>
#include <QPainter>

namespace qzx {

namespace finish_line_row {

constexpr double kPadX = 12;
constexpr double kPadY = 10;
constexpr double kGap = 12;
constexpr double kDivider = 6;
// A height large enough that boundingRect measures wrapped text without cutting it short.
constexpr int kUnbounded = 100000;

// The row's fonts at the current scale, made once per scale.
struct RowFonts {
  // Starts at 0, so the first call at any nonzero scale builds the fonts.
  double scale = 0;
  QFont leading, title, note, chip;
  int leadingWidth = 0;  // room for "00/00", so the rows of a box line up
  int titleLine = 0;
  int chipWidth = 0;  // room for "-999p"
};

// Rebuilds every font and width whenever Responsive::scale() differs from the scale they were made
// at; the returned reference sees the next rebuild in place.
const RowFonts& rowFonts() {
  static RunLocal<RowFonts> kept;  // fonts go before the application does
  RowFonts& fonts = *kept;
  if (fonts.scale != Responsive::scale()) {
    fonts.scale = Responsive::scale();
    fonts.leading = AppTextStyle::font(AppTextStyle::bold(std::nullopt, 18));
    fonts.title = AppTextStyle::font(AppTextStyle::medium(std::nullopt, 16));
    fonts.note = AppTextStyle::font(AppTextStyle::regular(std::nullopt, 14));
    fonts.chip = AppTextStyle::font(AppTextStyle::semiBold());
    fonts.leadingWidth = QFontMetrics(fonts.leading).horizontalAdvance(QStringLiteral("00/00"));
    fonts.titleLine = QFontMetrics(fonts.title).height();
    // Adds 8 scaled of breathing room beside the widest expected chip text.
    fonts.chipWidth = QFontMetrics(fonts.chip).horizontalAdvance(QStringLiteral("-999p")) + Responsive::w(8);
  }
  return fonts;
}

}  // namespace finish_line_row

// ---- Context -------------------------------------------------------------------------------

FinishLineContext::FinishLineContext(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(container) {}

void FinishLineContext::setStock(QList<KitchenDoneModel> stock) {
  // An equal stock changes nothing. A new stock drops only the availability index, since the
  // selection index does not depend on the stock.
  if (stock == stock_) return;
  stock_ = std::move(stock);
  availability_.reset();
  emit changed();
}

void FinishLineContext::setSelected(QList<LineItemModel> selected) {
  if (selected == selected_) return;
  selected_ = std::move(selected);
  // Both indexes depend on the selection, so both are dropped.
  availability_.reset();
  selection_.reset();
  emit changed();
}

bool FinishLineContext::isSelected(const LineItemModel& line) const {
  // The selection index is built at the first question after a change and reused by every row
  // until the selection changes again.
  if (!selection_) selection_ = std::make_unique<LineSelection>(selected_);
  return selection_->contains(line);
}

qint64 FinishLineContext::available(const LineItemModel& line) const {
  // The availability index is built from both lists at the first question after either changes.
  if (!availability_) availability_.emplace(stock_, selected_);
  return availability_->of(line);
}

void FinishLineContext::setSelectColor(QColor color) {
  if (color == selectColor_) return;
  selectColor_ = color;
  emit changed();
}

void FinishLineContext::setClock(std::optional<DateTime> reference, std::optional<qint64> timeOfWish) {
  // The changed signal is emitted only if either value differs, so equal clock ticks cause no
  // repaint.
  if (reference == reference_ && timeOfWish == timeOfWish_) return;
  reference_ = reference;
  timeOfWish_ = timeOfWish;
  emit changed();
}

// ---- Row -----------------------------------------------------------------------------------

FinishLineItemWidget::FinishLineItemWidget(FinishLineContext* context, LineItemModel line, Mode mode, bool divided,
                                           QWidget* parent)
    : QAbstractButton(parent), context_(context), line_(std::move(line)), mode_(mode), divided_(divided) {
  setObjectName(QStringLiteral("FinishLineItemWidget"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // A by-table row is titled by the dish. A by-dish row is titled by the table and the order
  // round: a table named "5" on round 2 gives "Bàn 5 (#2)", and no table leaves the name empty.
  if (mode_ == Mode::byTable) {
    setPlainButtonText(this, line_.name);
  } else {
    const QString table = line_.table ? line_.table->name : QString();
    setPlainButtonText(this, QStringLiteral("Bàn ") + table + QStringLiteral(" (#") +
                                 QString::number(line_.timesOrder) + QLatin1Char(')'));
  }
  // Without a context the row still paints, but it shows 0 available and ignores taps.
  if (context_) connect(context_, &FinishLineContext::changed, this, &FinishLineItemWidget::contextChanged);
  connect(this, &QAbstractButton::clicked, this, &FinishLineItemWidget::onTap);
  refreshAccessibleTexts();
}

// Only what changes the height is hashed. A by-dish title is one line whatever its text, so two
// by-dish rows with the same notes and divider share a shape even for different tables.
std::size_t FinishLineItemWidget::shapeOf(const LineItemModel& line, Mode mode, bool divided) {
  // By dish the title stands on one line, whatever it says.
  const QString title = mode == Mode::byTable ? line.name : QString();
  return qHashMulti(std::size_t(0), int(mode), divided, title, line.notes);
}

LineColumn::Row FinishLineItemWidget::columnRow(QPointer<FinishLineContext> context, const LineItemModel& line,
                                                Mode mode, bool divided, qint64 key) {
  // The make callback builds the row from copies of the context pointer and the line. The fits
  // check casts the built widget back, which assumes it came from make, and keeps the row while
  // its line and divider flag are equal.
  return {.key = key,
          .shape = shapeOf(line, mode, divided),
          .make = [context, line, mode, divided](QWidget* parent) -> QWidget* {
            return new FinishLineItemWidget(context, line, mode, divided, parent);
          },
          .fits =
              [line, divided](QWidget* built) {
                auto* row = static_cast<FinishLineItemWidget*>(built);
                return row->line() == line && row->divided() == divided;
              }};
}

void FinishLineItemWidget::contextChanged() {
  update();
  refreshAccessibleTexts();
}

void FinishLineItemWidget::refreshAccessibleTexts() {
  setAccessibleTexts(this, plainButtonText(this), {leadingText(), line_.notes, timeText()});
}

// A row without a context is never drawn as selected.
bool FinishLineItemWidget::isLineSelected() const { return context_ && context_->isSelected(line_); }

qint64 FinishLineItemWidget::available() const {
  // With no context the row reports 0, so any line with a positive need counts as short.
  if (!context_) return 0;
  return context_->available(line_);
}

QString FinishLineItemWidget::leadingText() const {
  // For example, 1 available of a need of 2 reads "1/2".
  return QString::number(available()) + QLatin1Char('/') + QString::number(need());
}

QColor FinishLineItemWidget::availableColor() const {
  return QColor::fromRgba(isShort() ? AppColors::red700 : AppColors::green700);
}

QString FinishLineItemWidget::timeText() const {
  // Empty outside the by-dish view or without a context. A missing line time or clock reference is
  // replaced by the present time, and the computed value is shown followed by "p".
  if (mode_ != Mode::byDish || !context_) return QString();
  const auto shown = BoxTimeDelayWidget::compute(line_.time.value_or(DateTime::now()),
                                                 context_->reference().value_or(DateTime::now()),
                                                 context_->timeOfWish());
  return QString::number(shown.value) + QLatin1Char('p');
}

QColor FinishLineItemWidget::timeColor() const {
  // Computed in either mode when a context exists, though only by-dish rows draw it. Late times
  // take the delay colour, others the new colour.
  if (!context_) return {};
  const auto shown = BoxTimeDelayWidget::compute(line_.time.value_or(DateTime::now()),
                                                 context_->reference().value_or(DateTime::now()),
                                                 context_->timeOfWish());
  return QColor::fromRgba(shown.late ? AppColors::titleOrderTimeDelayColor : AppColors::titleOrderTimeNewColor);
}

void FinishLineItemWidget::onTap() {
  if (!context_) return;
  // A short line shows a notice and is not toggled. A selected line is never short, because the
  // availability index gives a selected line its full need, so a tap can always deselect it.
  if (isShort()) {
    showDoneSnackBar(this, QStringLiteral("Không đủ số lượng"));
    return;
  }
  // The selection is toggled on the notifier; the row repaints when the context later receives the
  // new selection.
  context_->container().notifier(finishProvider).onSelectLineItem(line_);
}

int FinishLineItemWidget::dividerHeight() const { return divided_ ? Responsive::w(finish_line_row::kDivider) : 0; }

// The room for text is the width less both paddings, the fixed leading column and a gap; by dish,
// it also loses the chip column and another gap. It is kept at least 1 so text measuring never
// gets a zero width.
int FinishLineItemWidget::textWidth(int width) const {
  const auto& fonts = finish_line_row::rowFonts();
  int room = width - 2 * Responsive::w(finish_line_row::kPadX) - fonts.leadingWidth - Responsive::w(finish_line_row::kGap);
  if (mode_ == Mode::byDish) room -= fonts.chipWidth + Responsive::w(finish_line_row::kGap);
  return qMax(1, room);
}

int FinishLineItemWidget::titleHeight(int width) const {
  const auto& fonts = finish_line_row::rowFonts();
  // A by-dish title is always a single line; a by-table title wraps to the room.
  if (mode_ == Mode::byDish) return fonts.titleLine;
  return QFontMetrics(fonts.title)
      .boundingRect(QRect(0, 0, width, finish_line_row::kUnbounded), Qt::TextWordWrap, plainButtonText(this))
      .height();
}

int FinishLineItemWidget::noteHeight(int width) const {
  // An empty note takes no height; otherwise the note takes 2 of spacing plus its wrapped height.
  if (line_.notes.isEmpty()) return 0;
  return Responsive::w(2) + QFontMetrics(finish_line_row::rowFonts().note)
                                .boundingRect(QRect(0, 0, width, finish_line_row::kUnbounded), Qt::TextWordWrap,
                                              line_.notes)
                                .height();
}

int FinishLineItemWidget::heightForWidth(int width) const {
  // The cache is keyed on width and scale; the title and notes are fixed for the row's life, so
  // nothing else can change the answer.
  if (width == cachedWidth_ && cachedScale_ == Responsive::scale()) return cachedHeight_;
  const int room = textWidth(width);
  const int text = titleHeight(room) + noteHeight(room);
  cachedWidth_ = width;
  cachedScale_ = Responsive::scale();
  // At scale 1, a by-dish row with a 20-high title and no note needs 20 + 2×10 = 40, which rises
  // to the 52 minimum, plus 6 for a divider, giving 58.
  cachedHeight_ = dividerHeight() + qMax(Responsive::w(52), text + 2 * Responsive::w(finish_line_row::kPadY));
  return cachedHeight_;
}

QSize FinishLineItemWidget::sizeHint() const {
  // The hint's width is 280 scaled, with the height that width needs.
  const int width = Responsive::w(280);
  return {width, heightForWidth(width)};
}

QSize FinishLineItemWidget::minimumSizeHint() const { return {Responsive::w(120), Responsive::w(52)}; }

void FinishLineItemWidget::paintEvent(QPaintEvent*) {
  const auto& fonts = finish_line_row::rowFonts();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (divided_) {
    // A 1-pixel line centred in the divider strip; the row's own area begins below the strip.
    painter.fillRect(QRect(0, dividerHeight() / 2, width(), 1), QColor::fromRgba(AppColors::dividerLine));
  }
  const QRect row(0, dividerHeight(), width(), height() - dividerHeight());
  // The selection fill covers only the row area, not the divider.
  if (isLineSelected() && context_) painter.fillRect(row, context_->selectColor());
  if (hasFocus()) {
    painter.setPen(QPen(QColor::fromRgba(AppColors::accent), Responsive::w(2)));
    painter.drawRect(QRectF(row).adjusted(1, 1, -1, -1));
  }

  // Leading: available (red when short) "/" need.
  const QFontMetrics leading(fonts.leading);
  painter.setFont(fonts.leading);
  const QString availableText = QString::number(available());
  const QString needText = QLatin1Char('/') + QString::number(need());
  int x = Responsive::w(finish_line_row::kPadX);
  // The baseline that centres one line of the leading font vertically in the row.
  const int baseline = row.top() + (row.height() - leading.height()) / 2 + leading.ascent();
  painter.setPen(availableColor());
  painter.drawText(x, baseline, availableText);
  // The need text starts where the available digits end, so "1/2" reads as one figure with only
  // its first part coloured.
  x += leading.horizontalAdvance(availableText);
  painter.setPen(Qt::black);
  painter.drawText(x, baseline, needText);

  // Title and note, centred as a block.
  const int left = Responsive::w(finish_line_row::kPadX) + fonts.leadingWidth + Responsive::w(finish_line_row::kGap);
  const int room = textWidth(width());
  const int titleH = titleHeight(room);
  const int noteH = noteHeight(room);
  // The title and note are centred together as one block in the row.
  int y = row.top() + (row.height() - titleH - noteH) / 2;
  painter.setFont(fonts.title);
  painter.setPen(QColor::fromRgba(AppTextStyle::defaultColor));
  const QFontMetrics title(fonts.title);
  if (mode_ == Mode::byTable) {
    painter.drawText(QRect(left, y, room, titleH), Qt::TextWordWrap | Qt::AlignLeft, plainButtonText(this));
  } else {
    // One line, scaled down to fit, left aligned.
    const int natural = title.horizontalAdvance(plainButtonText(this));
    // The title shrinks only when it is too wide: a 300-wide title in 200 of room draws at 0.667
    // scale. The painter moves to the title line's vertical centre at the left edge first, so the
    // scaling keeps the title left-aligned and centred on that line.
    const qreal factor = natural > room ? qreal(room) / natural : 1.0;
    painter.save();
    painter.translate(left, y + titleH / 2.0);
    painter.scale(factor, factor);
    painter.drawText(QPointF(0, -title.height() / 2.0 + title.ascent()), plainButtonText(this));
    painter.restore();
  }
  if (noteH > 0) {
    painter.setFont(fonts.note);
    painter.setPen(QColor::fromRgba(AppColors::orange));
    // The note starts 2 below the title, the same 2 that noteHeight added.
    painter.drawText(QRect(left, y + titleH + Responsive::w(2), room, noteH - Responsive::w(2)),
                     Qt::TextWordWrap | Qt::AlignLeft, line_.notes);
  }

  // By dish: the elapsed-time chip on a transparent background, its label in the chip's colour.
  if (mode_ == Mode::byDish) {
    painter.setFont(fonts.chip);
    painter.setPen(timeColor());
    // The chip column sits at the right padding, spans the row's full height, and centres the time
    // text.
    const QRect chip(width() - Responsive::w(finish_line_row::kPadX) - fonts.chipWidth, row.top(), fonts.chipWidth,
                     row.height());
    painter.drawText(chip, Qt::AlignCenter, timeText());
  }
}

}  // namespace qzx
