#include "features/pages/finish/finish_line_item_widget.h"

#include "configs/app_colors.h"
#include "features/navigation/notices.h"
#include "features/pages/finish/finish_notifier.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/box_time_delay_widget.h"

#include <QPainter>

namespace qzx {

namespace finish_line_row {

constexpr double kPadX = 12;
constexpr double kPadY = 10;
constexpr double kGap = 12;

TextStyle leadingStyle() { return AppTextStyle::bold(std::nullopt, 18); }
TextStyle titleStyle() { return AppTextStyle::medium(std::nullopt, 16); }
TextStyle noteStyle() { return AppTextStyle::regular(QColor::fromRgba(AppColors::orange), 14); }

}  // namespace finish_line_row

// ---- Context -------------------------------------------------------------------------------

void FinishLineContext::setStock(QList<KitchenDoneModel> stock) {
  if (stock == stock_) return;
  stock_ = std::move(stock);
  emit changed();
}

void FinishLineContext::setSelected(QList<LineItemModel> selected) {
  if (selected == selected_) return;
  selected_ = std::move(selected);
  emit changed();
}

void FinishLineContext::setSelectColor(QColor color) {
  if (color == selectColor_) return;
  selectColor_ = color;
  emit changed();
}

// ---- Row -----------------------------------------------------------------------------------

FinishLineItemWidget::FinishLineItemWidget(ProviderContainer& container, FinishLineContext* context,
                                           LineItemModel line, Mode mode, QWidget* parent)
    : QAbstractButton(parent), container_(container), context_(context), line_(std::move(line)), mode_(mode) {
  setObjectName(QStringLiteral("FinishLineItemWidget"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  if (mode_ == Mode::byTable) {
    setText(line_.name);
  } else {
    const QString table = line_.table ? line_.table->name : QString();
    setText(QStringLiteral("Bàn ") + table + QStringLiteral(" (#") + QString::number(line_.timesOrder) +
            QLatin1Char(')'));
    timeChip_ = new BoxTimeDelayWidget(container, line_.time.value_or(DateTime::now()), QColor(Qt::transparent), this);
  }
  AppTextStyle::apply(this, finish_line_row::titleStyle());
  if (context_) connect(context_, &FinishLineContext::changed, this, qOverload<>(&QWidget::update));
  connect(this, &QAbstractButton::clicked, this, &FinishLineItemWidget::onTap);
}

bool FinishLineItemWidget::isLineSelected() const { return context_ && context_->isSelected(line_); }

qint64 FinishLineItemWidget::available() const {
  if (!context_) return 0;
  return FinishNotifier::availableQuantity(line_, context_->selected(), context_->stock());
}

QString FinishLineItemWidget::leadingText() const {
  return QString::number(available()) + QLatin1Char('/') + QString::number(need());
}

QColor FinishLineItemWidget::availableColor() const {
  return QColor::fromRgba(isShort() ? AppColors::red700 : AppColors::green700);
}

void FinishLineItemWidget::onTap() {
  if (isShort()) {
    showDoneSnackBar(this, QStringLiteral("Không đủ số lượng"));
    return;
  }
  container_.notifier(finishProvider).onSelectLineItem(line_);
}

int FinishLineItemWidget::leadingWidth() const {
  const QFontMetrics metrics(AppTextStyle::font(finish_line_row::leadingStyle()));
  // Room for two-digit quantities, so rows of a box line up.
  return qMax(metrics.horizontalAdvance(leadingText()), metrics.horizontalAdvance(QStringLiteral("00/00")));
}

QRect FinishLineItemWidget::textBox(int width) const {
  const int left = Responsive::w(finish_line_row::kPadX) + leadingWidth() + Responsive::w(finish_line_row::kGap);
  int right = width - Responsive::w(finish_line_row::kPadX);
  if (timeChip_) right -= timeChip_->sizeHint().width() + Responsive::w(finish_line_row::kGap);
  return QRect(left, 0, qMax(1, right - left), 0);
}

int FinishLineItemWidget::heightForWidth(int width) const {
  const QRect box = textBox(width);
  const QFontMetrics title(font());
  int height = mode_ == Mode::byTable
                   ? title.boundingRect(QRect(0, 0, box.width(), 10000), Qt::TextWordWrap, text()).height()
                   : title.height();
  if (!line_.notes.isEmpty()) {
    const QFontMetrics note(AppTextStyle::font(finish_line_row::noteStyle()));
    height += Responsive::w(2) +
              note.boundingRect(QRect(0, 0, box.width(), 10000), Qt::TextWordWrap, line_.notes).height();
  }
  return qMax(Responsive::w(52), height + 2 * Responsive::w(finish_line_row::kPadY));
}

QSize FinishLineItemWidget::sizeHint() const {
  const int width = Responsive::w(280);
  return {width, heightForWidth(width)};
}

QSize FinishLineItemWidget::minimumSizeHint() const { return {Responsive::w(120), Responsive::w(52)}; }

void FinishLineItemWidget::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  if (!timeChip_) return;
  const QSize chip = timeChip_->sizeHint();
  timeChip_->setGeometry(width() - Responsive::w(finish_line_row::kPadX) - chip.width(),
                         (height() - chip.height()) / 2, chip.width(), chip.height());
}

void FinishLineItemWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (isLineSelected() && context_) painter.fillRect(rect(), context_->selectColor());
  if (hasFocus()) {
    painter.setPen(QPen(QColor::fromRgba(AppColors::accent), Responsive::w(2)));
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }

  // Leading: available (red when short) "/" need.
  const QFont leadingFont = AppTextStyle::font(finish_line_row::leadingStyle());
  const QFontMetrics leading(leadingFont);
  painter.setFont(leadingFont);
  const QString availableText = QString::number(available());
  const QString needText = QLatin1Char('/') + QString::number(need());
  int x = Responsive::w(finish_line_row::kPadX);
  const int baseline = (height() - leading.height()) / 2 + leading.ascent();
  painter.setPen(availableColor());
  painter.drawText(x, baseline, availableText);
  x += leading.horizontalAdvance(availableText);
  painter.setPen(Qt::black);
  painter.drawText(x, baseline, needText);

  // Title and note, centred as a block.
  QRect box = textBox(width());
  const QFontMetrics title(font());
  const int titleHeight = mode_ == Mode::byTable
                              ? title.boundingRect(QRect(0, 0, box.width(), 10000), Qt::TextWordWrap, text()).height()
                              : title.height();
  const QFont noteFont = AppTextStyle::font(finish_line_row::noteStyle());
  const int noteHeight =
      line_.notes.isEmpty()
          ? 0
          : Responsive::w(2) + QFontMetrics(noteFont)
                                   .boundingRect(QRect(0, 0, box.width(), 10000), Qt::TextWordWrap, line_.notes)
                                   .height();
  int y = (height() - titleHeight - noteHeight) / 2;
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  if (mode_ == Mode::byTable) {
    painter.drawText(QRect(box.left(), y, box.width(), titleHeight), Qt::TextWordWrap | Qt::AlignLeft, text());
  } else {
    // One line, scaled down to fit, left aligned.
    const int natural = title.horizontalAdvance(text());
    const qreal factor = natural > box.width() ? qreal(box.width()) / natural : 1.0;
    painter.save();
    painter.translate(box.left(), y + titleHeight / 2.0);
    painter.scale(factor, factor);
    painter.drawText(QPointF(0, -title.height() / 2.0 + title.ascent()), text());
    painter.restore();
  }
  if (!line_.notes.isEmpty()) {
    y += titleHeight + Responsive::w(2);
    painter.setFont(noteFont);
    painter.setPen(QColor::fromRgba(AppColors::orange));
    painter.drawText(QRect(box.left(), y, box.width(), noteHeight), Qt::TextWordWrap | Qt::AlignLeft, line_.notes);
  }
}

}  // namespace qzx
