/*
 * Builds the help page as a scroll area of sections, each made by one free function that stacks a
 * title bar over cards of sample lines. helpLine puts a sample in a fixed-width left column beside
 * word-wrapped explanations. The samples are real widgets built without any action attached:
 * buttons, icon buttons, a combo box and rich-text chips. HelpPage picks which sections to add
 * from the keys it is given, and sectionNames reports their object names. Sizes go through
 * Responsive, and the status icons and count-chip styles are recomputed through Responsive::follow
 * at each scale.
 */
#include "features/pages/help/help_page.h"

#include "configs/app_colors.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/app_theme.h"
#include "features/theme/responsive.h"
#include "features/widgets/app_bar_widget.h"
#include "features/widgets/button_with_icon_widget.h"
#include "features/widgets/filled_button.h"
#include "features/widgets/icon_button.h"
#include "features/widgets/icon_label.h"
#include "features/widgets/virtual_scroll_area.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qzx {

namespace {

// Every helpLine uses this one width for its sample column, so explanations line up across all
// cards and sections.
constexpr double kHelpSampleUnits = 280;  // the column of the samples
// Colours shared by the section titles and samples, taken from AppColors.
constexpr QRgb kHelpGreen = AppColors::primary;
constexpr QRgb kHelpAmber = AppColors::accent;
constexpr QRgb kHelpRed = AppColors::red700;
constexpr QRgb kHelpCooking = AppColors::titleOrderTimeCookingColor;

// Converts a QRgb, alpha included, to the QColor the widgets and painters take.
QColor helpColor(QRgb value) { return QColor::fromRgba(value); }

// Every help label word-wraps, so long explanations wrap inside the stretched text column instead
// of widening the page.
QLabel* helpText(const QString& text, const TextStyle& style) {
  auto* label = new AppLabel(text);
  label->setWordWrap(true);
  AppTextStyle::apply(label, style);
  return label;
}

// A section's title bar: the icon and the bold title over a thin line of the section's colour.
class TitleHelpWidget : public QWidget {
 public:
  // The title row holds the 28-unit icon and the title. Under it is a 2-unit line filled with the
  // same colour through the palette's Window role.
  TitleHelpWidget(AppIcon glyph, QRgb color, const QString& title) {
    setObjectName(QStringLiteral("TitleHelpWidget"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Responsive::setSpacing(column, 6);
    auto* row = new QHBoxLayout;
    Responsive::setSpacing(row, 10);
    row->addWidget(new IconLabel(glyph, helpColor(color), 28));
    auto* label = helpText(title, AppTextStyle::bold(std::nullopt, 22));
    label->setObjectName(QStringLiteral("helpTitle"));
    row->addWidget(label, 1);
    column->addLayout(row);
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("helpTitleLine"));
    Responsive::setFixedHeight(line, 2);
    // A plain QWidget paints no background unless this is set, so without it the coloured line
    // would not show.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, helpColor(color));
    line->setPalette(palette);
    column->addWidget(line);
  }
};

// The bold sub-title that may open a card.
class TitleHelpSimpleWidget : public AppLabel {
 public:
  explicit TitleHelpSimpleWidget(const QString& title) : AppLabel(title) {
    setObjectName(QStringLiteral("TitleHelpSimpleWidget"));
    AppTextStyle::apply(this, AppTextStyle::bold(std::nullopt, 17));
  }
};

// A sample and its explanation, side by side.
QWidget* helpLine(QWidget* sample, const QStringList& explanation) {
  // Each line has 6-unit top and bottom margins and 20 units between the sample column and the
  // explanations.
  auto* line = new QWidget;
  line->setObjectName(QStringLiteral("helpLine"));
  auto* row = new QHBoxLayout(line);
  Responsive::setMargins(row, 0, 6, 0, 6);
  Responsive::setSpacing(row, 20);
  // The holder has a fixed width. Aligning the sample left with a stretch after it keeps narrow
  // samples at the left of the column.
  auto* holder = new QWidget;
  Responsive::setFixedWidth(holder, kHelpSampleUnits);
  auto* holderRow = new QHBoxLayout(holder);
  holderRow->setContentsMargins(0, 0, 0, 0);
  holderRow->addWidget(sample, 0, Qt::AlignLeft | Qt::AlignVCenter);
  holderRow->addStretch(1);
  row->addWidget(holder);
  auto* texts = new QVBoxLayout;
  Responsive::setSpacing(texts, 2);
  for (const QString& text : explanation) {
    auto* label = helpText(text, AppTextStyle::regular(std::nullopt, 16));
    label->setObjectName(QStringLiteral("helpExplanation"));
    texts->addWidget(label);
  }
  // Stretch factor 1 gives the explanations all the width left after the sample column.
  row->addLayout(texts, 1);
  return line;
}

// A card of lines, aligned left, with an optional sub-title.
class BoxContentHelpWidget : public QWidget {
 public:
  // subTitle is nullopt for the kitchen and return cards, which then open straight with their
  // lines; the layout reparents each line to the card.
  BoxContentHelpWidget(std::optional<QString> subTitle, const QList<QWidget*>& lines) {
    setObjectName(QStringLiteral("BoxContentHelpWidget"));
    auto* column = new QVBoxLayout(this);
    Responsive::setMargins(column, 16, 12, 16, 12);
    Responsive::setSpacing(column, 4);
    if (subTitle) column->addWidget(new TitleHelpSimpleWidget(*subTitle));
    for (QWidget* line : lines) column->addWidget(line);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // Inset by half a pixel so the 1 px outline lands on pixel centres and is not clipped at the
    // card's edges.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Responsive::w(10), Responsive::w(10));
    painter.fillPath(card, Qt::white);
    painter.strokePath(card, QPen(helpColor(AppColors::outline), 1));
  }
};

// A rounded plate behind a sample.
class HelpSamplePlate : public QWidget {
 public:
  // The radius is kept in units and scaled only at paint time, so a scale change shows on the next
  // repaint.
  explicit HelpSamplePlate(QRgb fill, double radiusUnits = 8) : fill_(fill), radius_(radiusUnits) {
    // Fixed size policy, so the plate keeps its layout's size hint instead of stretching across
    // the sample column.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), Responsive::w(radius_), Responsive::w(radius_));
    painter.fillPath(shape, helpColor(fill_));
  }

 private:
  QRgb fill_;
  double radius_;
};

// A row of sample pieces on a plate, `gapUnits` apart.
QWidget* helpPlateRow(QRgb fill, const QList<QWidget*>& pieces, double gapUnits) {
  auto* plate = new HelpSamplePlate(fill);
  auto* row = new QHBoxLayout(plate);
  Responsive::setMargins(row, 12, 6, 12, 6);
  Responsive::setSpacing(row, gapUnits);
  for (QWidget* piece : pieces) row->addWidget(piece, 0, Qt::AlignVCenter);
  return plate;
}

// The asset path is stored on the label as the "asset" property; the image is loaded from that
// path.
QLabel* helpStatusIcon(const QString& asset) {
  auto* label = new AppLabel;
  label->setObjectName(QStringLiteral("statusIcon"));
  label->setProperty("asset", asset);
  // Read once; scaled again at every scale.
  Responsive::follow(label, [label, picture = QPixmap(AppAssets::file(asset))] {
    const int side = Responsive::w(36);
    const qreal ratio = label->devicePixelRatioF();
    QPixmap icon = picture;
    // When the asset failed to load, the null pixmap is set as it is, and the label shows nothing.
    if (!icon.isNull()) {
      // Scaled in device pixels and then marked with the ratio, so it shows at the logical side.
      // For example, side 36 at ratio 2 gives a 72 px wide pixmap drawn 36 wide.
      icon = icon.scaledToWidth(qRound(side * ratio), Qt::SmoothTransformation);
      icon.setDevicePixelRatio(ratio);
    }
    label->setPixmap(icon);
  });
  return label;
}

// A flat sample button that does nothing when pressed.
FilledButton* helpInertButton(const QString& label, QRgb background) {
  // No action is set on the button, so it keeps only its look; the text is white semi-bold on the
  // given background.
  auto* button = new FilledButton(label, helpColor(background), Qt::white);
  button->setObjectName(QStringLiteral("sampleButton"));
  button->setTextStyle(AppTextStyle::semiBold(Qt::white));
  return button;
}

// A 26-unit icon button with the given glyph, colour and name; nothing is connected to its clicks
// here.
IconButton* helpInertIcon(AppIcon glyph, QColor color, const QString& name) {
  auto* button = new IconButton(glyph, color, name, 26);
  button->setObjectName(QStringLiteral("sampleIconButton"));
  return button;
}

// A count chip of the return page: done/total in bold, each part in its own colour.
QLabel* helpCountChip(const QString& done, QColor doneColor, const QString& rest, QColor restColor, QRgb background,
                      double backgroundOpacity = 1.0) {
  // Two coloured spans make one chip text. Both texts are HTML-escaped, and the multi-argument arg
  // fills %1 to %4 in one pass, so a % inside a text is not substituted again.
  auto* chip = AppLabel::rich(QStringLiteral("<span style=\"color:%1\">%2</span><span style=\"color:%3\">%4</span>")
                                  .arg(doneColor.name(), done.toHtmlEscaped(), restColor.name(), rest.toHtmlEscaped()));
  chip->setObjectName(QStringLiteral("countChip"));
  // The plain text without markup, for example "0" and "/2" give "0/2".
  chip->setProperty("plainText", done + rest);
  AppTextStyle::apply(chip, AppTextStyle::bold(std::nullopt, 16));
  QColor fill = helpColor(background);
  // The opacity becomes the fill's alpha. HexArgb keeps that alpha in the style sheet, where a
  // plain name() would drop it.
  fill.setAlphaF(backgroundOpacity);
  // The style sheet is rebuilt at each scale: radius 6 units, padding 4 units vertical and 12
  // units horizontal.
  Responsive::follow(chip, [chip, fill] {
    chip->setStyleSheet(QStringLiteral("QLabel#countChip { background: %1; border-radius: %2px; padding: %3px %4px; }")
                            .arg(fill.name(QColor::HexArgb))
                            .arg(Responsive::w(6))
                            .arg(Responsive::w(4))
                            .arg(Responsive::w(12)));
  });
  chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return chip;
}

// The name given here becomes the section's object name, which sectionNames later reports.
QWidget* helpSection(const char* name, TitleHelpWidget* title, const QList<QWidget*>& parts) {
  auto* box = new QWidget;
  box->setObjectName(QString::fromLatin1(name));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  Responsive::setSpacing(column, 12);
  column->addWidget(title);
  for (QWidget* part : parts) column->addWidget(part);
  return box;
}

// Table of status icon paths and captions. The captions are decoded as UTF-8 because the literals
// carry Vietnamese letters.
QWidget* commonHelp() {
  const std::pair<const char*, const char*> statuses[] = {
      {"assets/icons/new_order.png", "Mới gọi"},
      {"assets/icons/sent_to_kitchen.png", "Đã gửi xuống bếp nhưng chưa nấu"},
      {"assets/icons/cooking.png", "Đang nấu"},
      {"assets/icons/cook_done.png", "Đã nấu xong"},
  };
  QList<QWidget*> lines;
  for (const auto& [asset, text] : statuses)
    lines << helpLine(helpStatusIcon(QString::fromLatin1(asset)), {QString::fromUtf8(text)});
  return helpSection("CommonHelpWidget", new TitleHelpWidget(AppIcon::commandKey, kHelpAmber, QStringLiteral("Chung")),
                     {new BoxContentHelpWidget(QStringLiteral("Trạng thái món"), lines)});
}

// Two cards: order-time chips in two colours with sample times, and the cancel-request row with
// its reject and accept icons.
QWidget* dashboardHelp() {
  auto* times = new BoxContentHelpWidget(
      QStringLiteral("Thời gian gọi"),
      {helpLine(helpInertButton(QStringLiteral("3 phút"), AppColors::titleOrderTimeNewColor),
                {QStringLiteral("Món mới được gọi 3 phút trước")}),
       helpLine(helpInertButton(QStringLiteral("-5 phút"), AppColors::titleOrderTimeDelayColor),
                {QStringLiteral("Thời gian làm món chậm hơn 5 phút so với mong muốn")})});
  auto* cancelText = helpText(QStringLiteral("Yêu cầu huỷ"), AppTextStyle::bold(helpColor(kHelpRed), 13));
  // The reject icon, the red label and the accept icon sit 22 units apart on a light grey plate,
  // matching the X and V explanation lines beside it.
  auto* cancelRow =
      helpPlateRow(AppColors::lightGrey,
                   {helpInertIcon(AppIcon::close, helpColor(kHelpRed), QStringLiteral("Từ chối huỷ")), cancelText,
                    helpInertIcon(AppIcon::checkCircleFilled, helpColor(kHelpGreen), QStringLiteral("Chấp nhận huỷ"))},
                   22);
  auto* other = new BoxContentHelpWidget(
      QStringLiteral("Khác"),
      {helpLine(cancelRow, {QStringLiteral("Yêu cầu huỷ món trong đơn."), QStringLiteral("X - Từ chối huỷ"),
                            QStringLiteral("V - Chấp nhận huỷ")})});
  return helpSection("DashboardHelpWidget",
                     new TitleHelpWidget(AppIcon::grid, kHelpGreen, QStringLiteral("Quản lý chung")), {times, other});
}

// A sample dish row with a table name, a quantity and the given action icon, 25 units apart on a
// light grey plate.
QWidget* cookingDishSample(AppIcon glyph, QRgb color, const QString& name) {
  return helpPlateRow(AppColors::lightGrey,
                      {helpText(QStringLiteral("VIP 1"), AppTextStyle::regular(std::nullopt, 15)),
                       helpText(QStringLiteral("x2"), AppTextStyle::bold(std::nullopt, 15)),
                       helpInertIcon(glyph, helpColor(color), name)},
                      25);
}

QWidget* cookingHelp() {
  auto* startAll = new ButtonWithIconWidget({}, QStringLiteral("Bắt đầu"), helpColor(AppColors::lightOrange),
                                            helpColor(kHelpCooking), 40, AppIcon::play);
  auto* finishAll = new ButtonWithIconWidget({}, QStringLiteral("Hoàn thành"), helpColor(AppColors::lightGreen),
                                             helpColor(kHelpGreen), 40, AppIcon::check);
  auto* card = new BoxContentHelpWidget(
      std::nullopt,
      {helpLine(cookingDishSample(AppIcon::play, kHelpCooking, QStringLiteral("Bắt đầu nấu")),
                {QStringLiteral("Nhấn để bắt đầu nấu 1 món riêng")}),
       helpLine(cookingDishSample(AppIcon::checkCircleFilled, kHelpGreen, QStringLiteral("Đã nấu xong")),
                {QStringLiteral("Nhấn để xác nhận đã nấu xong món")}),
       helpLine(startAll, {QStringLiteral("Nhấn để bắt đầu nấu tất cả các món trong danh sách")}),
       helpLine(finishAll, {QStringLiteral("Nhấn để xác nhận đã nấu xong tất cả các món trong danh sách")})});
  return helpSection("CookingHelpWidget", new TitleHelpWidget(AppIcon::timer, kHelpAmber, QStringLiteral("Bếp")),
                     {card});
}

// The return page's printer strip: a device-link button and a drop-down of two sample printers;
// choosing only changes the entry shown.
QWidget* helpPrinterStrip() {
  // A plate in the primary colour with a 6-unit radius holds the device-link icon, the combo box
  // and a chevron.
  auto* strip = new HelpSamplePlate(AppColors::primary, 6);
  strip->setObjectName(QStringLiteral("printerStrip"));
  auto* row = new QHBoxLayout(strip);
  Responsive::setMargins(row, 6, 4, 10, 4);
  Responsive::setSpacing(row, 6);
  row->addWidget(helpInertIcon(AppIcon::deviceLink, Qt::white, QStringLiteral("Kết nối máy in")));
  auto* list = new QComboBox;
  list->setObjectName(QStringLiteral("samplePrinterList"));
  list->setAccessibleName(QStringLiteral("Máy in bill trả đồ"));
  Responsive::setFixedWidth(list, 250);
  list->addItems({QStringLiteral("Máy in bill trả đồ 1"), QStringLiteral("Máy in bill trả đồ 2")});
  // Giving the combo a plain QListView as its popup lets the QAbstractItemView rules of the style
  // sheet below style the popup.
  list->setView(new QListView);
  // The drop-down part is set to zero width and no border, which hides the combo's own arrow; the
  // white chevron label added after it stands in its place.
  list->setStyleSheet(QStringLiteral("QComboBox { color: white; background: transparent; border: none; padding: 4px; }"
                                     "QComboBox::drop-down { width: 0px; border: none; }"
                                     "QComboBox QAbstractItemView { color: white; background: %1; "
                                     "selection-background-color: %2; }")
                          .arg(helpColor(AppColors::primary).name(), helpColor(AppColors::green700).name()));
  AppTextStyle::apply(list, AppTextStyle::medium(Qt::white, 15));
  row->addWidget(list);
  row->addWidget(new IconLabel(AppIcon::chevronDown, Qt::white, 20));
  return strip;
}

// The strip's line gets margins of 22 and 12 units in place of helpLine's own, and it sits outside
// the card.
QWidget* finishHelp() {
  auto* stripLine = helpLine(helpPrinterStrip(), {QStringLiteral("Lựa chọn máy in để in bill trả đồ")});
  Responsive::setMargins(stripLine, 22, 12, 22, 12);
  const QColor white = Qt::white;
  const QColor black = Qt::black;
  // Three chips. "0/2" is all white on the cooking colour at 90% opacity. "2/2" and "1/2" sit on
  // badgeFill, with the done part in green or red and "/2" in black.
  auto* card = new BoxContentHelpWidget(
      std::nullopt, {helpLine(helpCountChip(QStringLiteral("0"), white, QStringLiteral("/2"), white, kHelpCooking, 0.9),
                              {QStringLiteral("Số lượng món đã nấu xong / tổng số món trong bếp")}),
                     helpLine(helpCountChip(QStringLiteral("2"), helpColor(AppColors::green700), QStringLiteral("/2"),
                                            black, AppColors::badgeFill),
                              {QStringLiteral("Đủ món -> Có thể trả đồ")}),
                     helpLine(helpCountChip(QStringLiteral("1"), helpColor(kHelpRed), QStringLiteral("/2"), black,
                                            AppColors::badgeFill),
                              {QStringLiteral("Thiếu món -> Không thể trả đồ")})});
  return helpSection("FinishHelpWidget",
                     new TitleHelpWidget(AppIcon::checkCircleOutline, kHelpGreen, QStringLiteral("Trả đồ")),
                     {stripLine, card});
}

}  // namespace

// The common section always comes first. The others follow in the fixed order of the checks below,
// whatever the order of the keys. A key listed twice still adds its section only once, since only
// contains is asked.
HelpPage::HelpPage(QList<MenuHomeKey> sections, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("HelpPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  appBar_ = new AppBarWidget(QStringLiteral("Trợ giúp"));
  appBar_->addBackButton();
  column->addWidget(appBar_);

  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("helpContent"));
  auto* list = new QVBoxLayout(content);
  Responsive::setMargins(list, 24);
  Responsive::setSpacing(list, 28);
  sections_ << commonHelp();
  if (sections.contains(MenuHomeKey::dashboard)) sections_ << dashboardHelp();
  if (sections.contains(MenuHomeKey::cooking)) sections_ << cookingHelp();
  if (sections.contains(MenuHomeKey::finish)) sections_ << finishHelp();
  for (QWidget* part : sections_) list->addWidget(part);
  // The trailing stretch keeps the sections packed at the top when they are shorter than the view.
  list->addStretch(1);

  scroll_ = scrollAreaFor(content, QStringLiteral("helpScroll"));
  enableDragScrolling(scroll_);
  column->addWidget(scroll_, 1);
}

// For example, keys finish and dashboard give CommonHelpWidget, DashboardHelpWidget,
// FinishHelpWidget.
QStringList HelpPage::sectionNames() const {
  QStringList names;
  for (QWidget* part : sections_) names << part->objectName();
  return names;
}

}  // namespace qzx
