/*
 * Builds the colour section of the settings screen: two cards, each a set of colour chips and an
 * opacity slider, and a preview box beside them. A chip click or slider move does not change its
 * own card; it only emits changed() with a whole ColorSetting, which the page passes to the
 * settings notifier as a one-field SettingsChange. The page watches the stored backgroundColor,
 * lineSelectColor and boxSizeView, and from those calls showSetting on the cards, repaints its own
 * background and rebuilds the preview. Each card keeps the last shown setting in setting_, so a
 * click keeps the current opacity and a slider move keeps the current colour.
 */
#include "features/pages/settings/color_setting_page.h"

#include "configs/app_colors.h"
#include "features/pages/settings/settings_notifier.h"
#include "features/pages/settings/settings_sample_boxes.h"
#include "features/pages/settings/settings_slider.h"
#include "features/pages/settings/sub_title_settings_widget.h"
#include "features/pages/settings/title_settings_widget.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/flow_layout.h"
#include "features/widgets/switch_box.h"
#include "features/widgets/virtual_scroll_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace qzx {

namespace {

// What an accessibility client reads for each colour of the choices, in their order.
const char* const kColorChoiceNames[] = {"Xanh lá Kestrow",
                                         "Vàng cam Kestrow",
                                         "Xanh dương",
                                         "Xanh lá",
                                         "Đỏ",
                                         "Tím",
                                         "Vàng",
                                         "Cam",
                                         "Chàm",
                                         "Xanh mòng két",
                                         "Đen",
                                         "Xám",
                                         "Xám nhạt"};

}  // namespace

// A fixed size policy keeps each chip at its square sizeHint inside the flow layout. StrongFocus
// lets Tab and clicks focus the chip, which paintEvent then marks with a dotted ring.
ColorChip::ColorChip(QRgb value, const QString& name, QWidget* parent) : QAbstractButton(parent), value_(value) {
  setObjectName(QStringLiteral("ColorChip"));
  setAccessibleName(name);
  setPlainToolTip(this, name);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Returns early when the state is unchanged, so showSetting can call this on every chip without
// repainting the ones that stay the same.
void ColorChip::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

// Square, 44 scaled units on each side.
QSize ColorChip::sizeHint() const { return {Responsive::w(44), Responsive::w(44)}; }

void ColorChip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The inset keeps the 1-pixel outline inside the widget. A selected chip is inset another 2
  // units below so the thicker 3-unit pen is not clipped: where w(n) equals n, the stroke's outer
  // edge sits 2 pixels in.
  const QRectF outer = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  const QColor fill = QColor::fromRgba(value_);
  if (selected_)
    painter.setPen(QPen(QColor::fromRgba(AppColors::textDefault), Responsive::w(3)));
  else
    painter.setPen(QPen(QColor::fromRgba(AppColors::outline), 1));
  painter.setBrush(fill);
  const QRectF chip =
      selected_ ? outer.adjusted(Responsive::w(2), Responsive::w(2), -Responsive::w(2), -Responsive::w(2)) : outer;
  painter.drawRoundedRect(chip, Responsive::w(8), Responsive::w(8));
  if (selected_) {
    // A check mark that stands out on light and dark colours alike.
    const QColor mark = qGray(value_) > 150 ? QColor::fromRgba(AppColors::textDefault) : QColor(Qt::white);
    // The 24-unit icon is centred in the chip and rendered at the screen's pixel ratio.
    const int side = Responsive::w(24);
    painter.drawPixmap(QPoint((width() - side) / 2, (height() - side) / 2),
                       AppIcons::pixmap(AppIcon::check, mark, side, devicePixelRatioF()));
  }
  // The ring is drawn on the full rect less one pixel so its right and bottom edges fall inside
  // the widget.
  if (hasFocus()) {
    painter.setPen(QPen(QColor::fromRgba(AppColors::accent), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

// Builds the card's title, one chip per entry of AppColors::colorSettings, and an opacity row of
// slider and percentage label. None of them shows a value until showSetting is called.
ColorTypeSettingWidget::ColorTypeSettingWidget(const QString& title, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ColorTypeSettingWidget"));
  auto* column = new QVBoxLayout(this);
  Responsive::setMargins(column, 16);
  Responsive::setSpacing(column, 12);
  auto* label = new AppLabel(title);
  label->setObjectName(QStringLiteral("cardTitle"));
  AppTextStyle::apply(label, AppTextStyle::bold(std::nullopt, 17));
  column->addWidget(label);
  auto* chips = new QWidget;
  auto* flow = new FlowLayout(chips);
  Responsive::setSpacing(flow, 10);
  // Chip i takes its accessible name and tooltip from kColorChoiceNames[i], so the two lists must
  // stay in the same order.
  for (int i = 0; i < AppColors::colorSettings.size(); ++i) {
    auto* chip = new ColorChip(AppColors::colorSettings.at(i), QString::fromUtf8(kColorChoiceNames[i]));
    // The chip is not marked here. It becomes selected only when the stored value comes back
    // through showSetting.
    connect(chip, &QAbstractButton::clicked, this, [this, chip] {
      // The chip's colour with the current opacity, also for the chip already chosen.
      emit changed(ColorSetting{qint64(chip->value()), setting_.opacity});
    });
    flow->addWidget(chip);
    chips_ << chip;
  }
  column->addWidget(chips);
  auto* strength = new QHBoxLayout;
  Responsive::setSpacing(strength, 12);
  auto* name = new AppLabel(QStringLiteral("Cường độ"));
  AppTextStyle::apply(name, AppTextStyle::medium(std::nullopt, 16));
  strength->addWidget(name);
  // Thousandths of the opacity; shown, and heard, in per cent.
  slider_ = new SettingsSlider(kSliderScale / 100, [](int value) { return percentText(double(value) / kSliderScale); });
  slider_->setObjectName(QStringLiteral("opacitySlider"));
  slider_->setAccessibleName(title + QStringLiteral(": cường độ"));
  // The range 0 to 1000 maps to opacity 0.0 to 1.0. A single step of 10 is 1 percent and a page
  // step of 100 is 10 percent.
  slider_->setRange(0, kSliderScale);
  slider_->setSingleStep(10);
  slider_->setPageStep(100);
  // The percentage label is not updated here; it changes only when the saved value returns through
  // showSetting.
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    emit changed(ColorSetting{setting_.value, double(value) / kSliderScale});
  });
  strength->addWidget(slider_, 1);
  percent_ = new AppLabel;
  percent_->setObjectName(QStringLiteral("opacityPercent"));
  Responsive::setMinimumWidth(percent_, 56);
  percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  AppTextStyle::apply(percent_, AppTextStyle::bold(std::nullopt, 16));
  strength->addWidget(percent_);
  column->addLayout(strength);
}

// Rounds up, so a slider value of 151 (opacity 0.151, or 15.1) shows "16%", and 0 shows "0%".
QString ColorTypeSettingWidget::percentText(double opacity) {
  return QString::number(qint64(std::ceil(opacity * 100.0))) + QLatin1Char('%');
}

// setting_ is stored first because the chip and slider handlers build their changed() values from
// it.
void ColorTypeSettingWidget::showSetting(const ColorSetting& setting) {
  setting_ = setting;
  for (ColorChip* chip : chips_) chip->setSelected(qint64(chip->value()) == setting.value);
  {
    // Blocking the slider's signals stops setValue from emitting valueChanged. Without that,
    // showing a stored value would emit changed() and save it straight back.
    const QSignalBlocker quiet(slider_);
    // lround turns opacity 0.1234 into slider value 123.
    slider_->setValue(int(std::lround(setting.opacity * kSliderScale)));
  }
  // The label is formatted from the stored opacity, not from the rounded slider position.
  percent_->setText(percentText(setting.opacity));
}

// Returns whatever text showSetting last set, or empty text before the first call.
QString ColorTypeSettingWidget::shownPercent() const { return percent_->text(); }

void ColorTypeSettingWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  // The half-pixel inset puts the 1-pixel outline on pixel centres so it draws sharp.
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Responsive::w(10), Responsive::w(10));
  painter.fillPath(card, Qt::white);
  painter.strokePath(card, QPen(QColor::fromRgba(AppColors::outline), 1));
}

// Lays out the header, the two cards, the preview and a scroll area. It then watches three stored
// settings that drive what the page shows.
ColorSettingPage::ColorSettingPage(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("ColorSettingPage"));
  // The lambdas capture this pointer to the container rather than the page, so they reach the
  // notifier directly.
  ProviderContainer* source = &container;

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  Responsive::setMargins(column, 24);
  Responsive::setSpacing(column, 16);
  // The header's reset action writes default values for only the two colour settings; every other
  // setting keeps its value.
  column->addWidget(TitleSettingsWidget::header(QStringLiteral("Màu sắc"), [source] {
    const AppSettings defaults;
    source->notifier(settingsProvider)
        .onChangeSetting({.backgroundColor = defaults.backgroundColor, .lineSelectColor = defaults.lineSelectColor});
  }));
  auto* sides = new QHBoxLayout;
  Responsive::setSpacing(sides, 24);
  auto* cards = new QVBoxLayout;
  Responsive::setSpacing(cards, 16);
  background_ = new ColorTypeSettingWidget(QStringLiteral("Màu nền"));
  background_->setObjectName(QStringLiteral("backgroundColorCard"));
  // Sends only backgroundColor; the empty optionals in SettingsChange leave every other setting
  // unchanged.
  connect(background_, &ColorTypeSettingWidget::changed, this, [source](const ColorSetting& setting) {
    source->notifier(settingsProvider).onChangeSetting({.backgroundColor = setting});
  });
  cards->addWidget(background_);
  lineSelect_ = new ColorTypeSettingWidget(QStringLiteral("Dòng chọn món ăn"));
  lineSelect_->setObjectName(QStringLiteral("lineSelectColorCard"));
  // Same as above for the line-selection colour alone.
  connect(lineSelect_, &ColorTypeSettingWidget::changed, this, [source](const ColorSetting& setting) {
    source->notifier(settingsProvider).onChangeSetting({.lineSelectColor = setting});
  });
  cards->addWidget(lineSelect_);
  cards->addStretch(1);
  sides->addLayout(cards, 1);
  auto* right = new QVBoxLayout;
  Responsive::setSpacing(right, 12);
  right->addWidget(new SubTitleSettingsWidget(QStringLiteral("Mẫu hiển thị")));
  preview_ = new SwitchBox;
  preview_->setObjectName(QStringLiteral("colorPreview"));
  right->addWidget(preview_, 0, Qt::AlignLeft);
  right->addStretch(1);
  sides->addLayout(right, 1);
  column->addLayout(sides);

  // The whole content goes into a scroll area that fills the page with no margins.
  auto* scroll = scrollAreaFor(content, QStringLiteral("colorScroll"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);

  // A new background colour updates its card and is kept in painted_, and update() makes
  // paintEvent fill the page with it.
  container.watch(settingsProvider.select([](const SettingsState& s) { return s.appSettings.backgroundColor; }), this,
                  [this](const ColorSetting& setting) {
                    background_->showSetting(setting);
                    painted_ = QColor::fromRgba(setting.getColor());
                    update();
                  });
  // The selection colour is kept for showPreview, which rebuilds the sample box with it.
  container.watch(settingsProvider.select([](const SettingsState& s) { return s.appSettings.lineSelectColor; }), this,
                  [this](const ColorSetting& setting) {
                    lineSelect_->showSetting(setting);
                    lineSelectColor_ = setting;
                    showPreview();
                  });
  // The box width also rebuilds the preview; boxSize_ starts at 300 until a value arrives.
  container.watch(settingsProvider.select([](const SettingsState& s) { return s.appSettings.boxSizeView; }), this,
                  [this](double size) {
                    boxSize_ = size;
                    showPreview();
                  });
}

// Returns the widget the preview switch box currently holds.
QWidget* ColorSettingPage::preview() const { return preview_->content(); }

// Builds a new sample box with the same dish on two lines: the first unmarked, the second filled
// with the selection colour, so the two can be compared side by side.
void ColorSettingPage::showPreview() {
  const QString dish = settings_samples::dishes().at(1);
  preview_->setContent(
      settings_samples::orderCallBox(container_, QStringLiteral("101"),
                                     {{dish, {}}, {dish, QColor::fromRgba(lineSelectColor_.getColor())}}, boxSize_));
}

// Fills the whole page with the stored background colour, so the section itself shows that choice.
void ColorSettingPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), painted_);
}

}  // namespace qzx
