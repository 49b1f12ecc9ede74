/*
 * Builds preview widgets for the settings sections: an order-call box and a dish box. Both are
 * assembled from SampleFill (a painted rounded area that can be fixed to one width), styled
 * labels, a green header and a waiting-time chip started now. Both boxes are SampleFill at their
 * root, so setBoxWidth can resize either one later through a dynamic_cast. Each call builds new
 * widgets with the current time and returns them unparented.
 */
#include "features/pages/settings/settings_sample_boxes.h"

#include "configs/app_colors.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/box_time_delay_widget.h"
#include "features/widgets/item_quantity_widget.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qzx {

namespace settings_samples {

namespace {

// A plain area painted in one colour, with rounded corners when asked.
class SampleFill : public QWidget {
 public:
  // radiusUnits stays in scaled units and is converted by Responsive::w at paint time.
  SampleFill(QColor fill, double radiusUnits = 0, bool border = false)
      : fill_(fill), radius_(radiusUnits), border_(border) {}
  // A box exactly `width` wide, also for the lists that place their items by their size hints.
  void setBoxWidth(int width) {
    boxWidth_ = width;
    // A fixed horizontal policy makes layouts use the width from sizeHint; the vertical policy is
    // kept.
    setSizePolicy(QSizePolicy::Fixed, sizePolicy().verticalPolicy());
    // Tells the enclosing layout to ask for the size hint again.
    updateGeometry();
  }
  QSize sizeHint() const override {
    const QSize hint = QWidget::sizeHint();
    // A boxWidth_ of 0 means no fixed width, and the ordinary hint is used.
    return boxWidth_ > 0 ? QSize(boxWidth_, hint.height()) : hint;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the 1-pixel border on pixel centres.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    shape.addRoundedRect(box, Responsive::w(radius_), Responsive::w(radius_));
    painter.fillPath(shape, fill_);
    if (border_) painter.strokePath(shape, QPen(QColor::fromRgba(AppColors::outline), 1));
  }

 private:
  QColor fill_;
  double radius_;
  bool border_;
  int boxWidth_ = 0;
};

// The object name lets a caller find each piece with findChild.
QLabel* sampleText(const QString& text, const TextStyle& style, const char* name) {
  auto* label = new AppLabel(text);
  label->setObjectName(QString::fromLatin1(name));
  AppTextStyle::apply(label, style);
  return label;
}

// A chip of text on a colour.
QLabel* textChip(const QString& text, QColor fill) {
  auto* chip = sampleText(text, AppTextStyle::bold(Qt::white, 13), "sampleChip");
  // The stylesheet is built inside the callback given to Responsive::follow, so its radius and
  // padding come from Responsive::w each time it runs.
  Responsive::follow(chip, [chip, fill] {
    // HexArgb keeps the fill's alpha, such as the 0.9 that dishBox sets.
    chip->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: %2px; padding: %3px %4px; }")
                            .arg(fill.name(QColor::HexArgb))
                            .arg(Responsive::w(5))
                            .arg(Responsive::w(2))
                            .arg(Responsive::w(8)));
  });
  chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return chip;
}

// The title takes the spare width and the chip keeps its size at the right.
QWidget* greenHeader(QWidget* title, QWidget* chip) {
  auto* header = new SampleFill(QColor::fromRgba(AppColors::primary), 0);
  header->setObjectName(QStringLiteral("sampleHeader"));
  auto* row = new QHBoxLayout(header);
  Responsive::setMargins(row, 10, 6, 10, 6);
  row->addWidget(title, 1);
  row->addWidget(chip);
  return header;
}

// The waiting-time chip of an order call placed now.
BoxTimeDelayWidget* chipStartedNow(ProviderContainer& container, std::optional<QColor> background = std::nullopt) {
  // The start time is the moment of building, so the chip starts near zero.
  return new BoxTimeDelayWidget(container, DateTime::now(), background);
}

// A label that shrinks its text to fit its width.
class ShrinkingLabel : public AppLabel {
 public:
  // A minimum width of 1, here and in minimumSizeHint, lets a layout squeeze the label below its
  // text width; paintEvent then shrinks the font to fit.
  explicit ShrinkingLabel(const QString& text) : AppLabel(text) { setMinimumWidth(1); }
  QSize minimumSizeHint() const override { return {1, QLabel::minimumSizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QFont f = font();
    const int needed = QFontMetrics(f).horizontalAdvance(text());
    // Scales the pixel size by the width ratio, with a floor of 6. For example, a 16-pixel font
    // whose text needs 200 pixels in a 100-pixel label becomes 8. The needed > 0 test avoids
    // dividing by zero on empty text.
    if (needed > width() && needed > 0) f.setPixelSize(qMax(6, f.pixelSize() * width() / needed));
    painter.setFont(f);
    painter.setPen(palette().color(QPalette::WindowText));
    // Draws the text left-aligned and vertically centred, without eliding it.
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, text());
  }
};

}  // namespace

// Built once on first use and shared by every caller.
const QStringList& dishes() {
  static const QStringList names = {QStringLiteral("Há Cảo Sò Điệp"), QStringLiteral("Nấm Đông Cô Nhân Sò Điệp"),
                                    QStringLiteral("Bánh Bao Nấm"), QStringLiteral("Cá Cơm Đậu Phộng Rang Mắm Tỏi"),
                                    QStringLiteral("Tim Heo")};
  return names;
}

// Builds a white, bordered, rounded box fixed to `width`.
QWidget* orderCallBox(ProviderContainer& container, const QString& table, const QList<DishLine>& lines, double width) {
  auto* box = new SampleFill(Qt::white, 8, true);
  box->setObjectName(QStringLiteral("sampleOrderCallBox"));
  // The width is truncated, so 300.7 becomes 300.
  box->setBoxWidth(int(width));
  auto* column = new QVBoxLayout(box);
  // The border stays one pixel wide.
  Responsive::follow(column, [column] { column->setContentsMargins(1, 1, 1, Responsive::w(6)); });
  column->setSpacing(0);
  column->addWidget(
      greenHeader(sampleText(QStringLiteral("Bàn: ") + table, AppTextStyle::bold(Qt::white, 16), "sampleTable"),
                  new ItemQuantityWidget(1)));
  auto* call = new QWidget;
  auto* callRow = new QHBoxLayout(call);
  Responsive::setMargins(callRow, 10, 6, 10, 6);
  callRow->addWidget(sampleText(QStringLiteral("#1"), AppTextStyle::bold(), "sampleCall"));
  // The time is read once at build time and does not advance.
  callRow->addWidget(
      sampleText(QTime::currentTime().toString(QStringLiteral("HH:mm")), AppTextStyle::regular(), "sampleTime"));
  callRow->addStretch(1);
  callRow->addWidget(chipStartedNow(container));
  column->addWidget(call);
  for (const DishLine& line : lines) {
    // A dish line, filled with the selection colour when it is marked.
    auto* dish = new SampleFill(line.fill.value_or(Qt::transparent));
    dish->setObjectName(line.fill ? QStringLiteral("sampleMarkedLine") : QStringLiteral("sampleLine"));
    auto* row = new QHBoxLayout(dish);
    Responsive::setMargins(row, 10, 8, 10, 8);
    Responsive::setSpacing(row, 10);
    row->addWidget(sampleText(QStringLiteral("1/1"), AppTextStyle::bold(), "sampleQuantity"));
    auto* name = sampleText(line.name, AppTextStyle::medium(), "sampleDish");
    // Word wrap lets a long dish name take more lines instead of widening the box.
    name->setWordWrap(true);
    row->addWidget(name, 1);
    column->addWidget(dish);
  }
  // The stretch keeps the lines at the top when the box is taller than its content.
  column->addStretch(1);
  return box;
}

void setBoxWidth(QWidget* box, double width) {
  // Does nothing for a null pointer or a widget that is not a SampleFill; boxes from either
  // builder qualify.
  if (auto* fill = dynamic_cast<SampleFill*>(box)) fill->setBoxWidth(int(width));
}

// Unlike orderCallBox, the width is left to the layout that holds it.
QWidget* dishBox(ProviderContainer& container, const QString& dish, int n) {
  auto* box = new SampleFill(Qt::white, 0, true);
  box->setObjectName(QStringLiteral("sampleDishBox"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);
  auto* title = sampleText(dish, AppTextStyle::bold(Qt::white, 15), "sampleDish");
  title->setWordWrap(true);
  // The chip colour is drawn at 90% opacity.
  QColor chip = QColor::fromRgba(AppColors::titleOrderTimeCookingColor);
  chip.setAlphaF(0.9);
  column->addWidget(greenHeader(title, textChip(QStringLiteral("1/1"), chip)));
  auto* line = new QWidget;
  auto* row = new QHBoxLayout(line);
  Responsive::setMargins(row, 8, 6, 8, 6);
  Responsive::setSpacing(row, 6);
  row->addWidget(sampleText(QStringLiteral("1/1"), AppTextStyle::bold(), "sampleQuantity"));
  // Both placeholders take n, so n = 5 gives "Bàn 5 (#5)".
  auto* where = new ShrinkingLabel(QStringLiteral("Bàn %1 (#%1)").arg(n));
  where->setObjectName(QStringLiteral("sampleWhere"));
  AppTextStyle::apply(where, AppTextStyle::regular());
  row->addWidget(where, 1);
  // The transparent background lets the row's white show behind the timer.
  row->addWidget(chipStartedNow(container, QColor(Qt::transparent)));
  column->addWidget(line);
  column->addStretch(1);
  return box;
}

}  // namespace settings_samples

}  // namespace qzx
