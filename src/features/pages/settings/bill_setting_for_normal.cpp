/*
 * Builds the printer-text template chooser: one BillTemplateCard for each of the three
 * BillReturnItemType values, each holding a title, a clickable BillSampleImage and a SwitchBox for
 * its button. The watched billReturnType drives showCurrent, which refills every card's SwitchBox:
 * a check mark on the current template and a "Chọn" button on each of the others. A "Chọn" button
 * only writes the new type through the settings notifier; the watcher then redraws all three
 * cards. Tapping a sample image opens the image in a dialog through a detached task.
 */
#include "features/pages/settings/bill_setting_for_normal.h"

#include "configs/app_colors.h"
#include "cores/services/detached_task.h"
#include "features/dialogs/app_dialogs.h"
#include "features/pages/settings/settings_notifier.h"
#include "features/pages/settings/title_settings_widget.h"
#include "features/providers/app_providers.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/app_theme.h"
#include "features/theme/responsive.h"
#include "features/widgets/filled_button.h"
#include "features/widgets/flow_layout.h"
#include "features/widgets/icon_button.h"
#include "features/widgets/switch_box.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qzx {

namespace {

// The width is in responsive units; sizeHint derives the image's height from it.
constexpr double kBillSampleWidthUnits = 200;

// A template's sample image, 200 wide; a tap opens it large.
class BillSampleImage : public QAbstractButton {
 public:
  // The pixmap is loaded once from the asset path, when the button is constructed.
  BillSampleImage(const QString& asset, const QString& name) : picture_(AppAssets::file(asset)) {
    setObjectName(QStringLiteral("billSampleImage"));
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // A fixed size policy makes the layout use sizeHint exactly.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const int width = Responsive::w(kBillSampleWidthUnits);
    // A missing or zero-width picture gives a square, which also avoids dividing by zero below.
    if (picture_.isNull() || picture_.width() == 0) return {width, width};
    // The height keeps the picture's aspect ratio, capped at 340 units. For example, at a width of
    // 200 a 400 by 1200 picture would be 600 tall, so it is capped at 340 and only its top shows.
    return {width, qMin(Responsive::w(340), picture_.height() * width / picture_.width())};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Qt::white);
    if (!picture_.isNull()) {
      // The top of the ticket, as much as fits.
      const QPixmap scaled = picture_.scaledToWidth(qRound(width() * devicePixelRatioF()), Qt::SmoothTransformation);
      const QRect source(0, 0, scaled.width(), qMin(scaled.height(), qRound(height() * devicePixelRatioF())));
      painter.drawPixmap(QRectF(0, 0, width(), source.height() / devicePixelRatioF()), scaled, source);
    }
    // The 1-pixel frame uses the accent colour while the button has keyboard focus, and the
    // outline colour otherwise.
    painter.setPen(QPen(QColor::fromRgba(hasFocus() ? AppColors::accent : AppColors::outline), 1));
    // Shrinking the rectangle by one pixel keeps the frame's right and bottom edges inside the
    // widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  QPixmap picture_;
};

// A plain container that paints a rounded grey card with an outline behind its layout.
class BillTemplateCard : public QWidget {
 public:
  BillTemplateCard() { setObjectName(QStringLiteral("billTemplateCard")); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset keeps the 1-pixel antialiased stroke inside the widget's rectangle; the
    // corner radius is 10 responsive units.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Responsive::w(10), Responsive::w(10));
    painter.fillPath(card, QColor::fromRgba(AppColors::lightGrey));
    painter.strokePath(card, QPen(QColor::fromRgba(AppColors::outline), 1));
  }
};

}  // namespace

// normal, and any value without its own case, falls through to the first template's image.
QString BillSettingForNormal::sampleImage(BillReturnItemType type) {
  switch (type) {
    case BillReturnItemType::uppercase:
      return QStringLiteral("assets/images/bill_2.png");
    case BillReturnItemType::byHeight:
      return QStringLiteral("assets/images/bill_3.png");
    case BillReturnItemType::normal:
      break;
  }
  return QStringLiteral("assets/images/bill_1.png");
}

BillSettingForNormal::BillSettingForNormal(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("BillSettingForNormal"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  Responsive::setSpacing(column, 14);
  column->addWidget(new TitleSettingsWidget(QStringLiteral("Mẫu bill")));
  auto* row = new QWidget;
  auto* flow = new FlowLayout(row);
  Responsive::setSpacing(flow, 20);
  // The labels "Mẫu 1" to "Mẫu 3" follow this order, and the loop bound 3 is the length of this
  // array.
  const BillReturnItemType types[] = {BillReturnItemType::normal, BillReturnItemType::uppercase,
                                      BillReturnItemType::byHeight};
  for (int i = 0; i < 3; ++i) {
    const QString label = QStringLiteral("Mẫu ") + QString::number(i + 1);
    auto* card = new BillTemplateCard;
    // The "template" property is read back by showCurrent for the accessible name of the card's
    // "Chọn" button.
    card->setProperty("template", label);
    auto* rows = new QVBoxLayout(card);
    Responsive::setMargins(rows, 14);
    Responsive::setSpacing(rows, 10);
    auto* title = new AppLabel(label);
    title->setObjectName(QStringLiteral("templateLabel"));
    TextStyle style = AppTextStyle::semiBold();
    style.size = 17;
    AppTextStyle::apply(title, style);
    rows->addWidget(title, 0, Qt::AlignHCenter);
    const QString asset = sampleImage(types[i]);
    auto* image = new BillSampleImage(asset, label);
    connect(image, &QAbstractButton::clicked, this,
            [image, asset] { startTask(showImageDialog(image, asset), "Xem mẫu bill"); });
    rows->addWidget(image, 0, Qt::AlignHCenter);
    auto* buttons = new SwitchBox;
    buttons->setObjectName(QStringLiteral("templateButtons"));
    rows->addWidget(buttons, 0, Qt::AlignHCenter);
    flow->addWidget(card);
    // cards_ keeps each card's type, widget and SwitchBox for card() and showCurrent.
    cards_ << Card{types[i], card, buttons};
  }
  column->addWidget(row);
  column->addStretch(1);

  // The current template is the one stored, read again after every change.
  container.watch(appSettingsProvider.select(&AppSettings::billReturnType), this,
                  [this](BillReturnItemType current) { showCurrent(current); });
}

// A linear search over the three cards; a type with no card gives nullptr.
QWidget* BillSettingForNormal::card(BillReturnItemType type) const {
  for (const Card& c : cards_)
    if (c.type == type) return c.card;
  return nullptr;
}

void BillSettingForNormal::showCurrent(BillReturnItemType current) {
  // Each "Chọn" action captures this container pointer instead of this widget.
  ProviderContainer* source = &container_;
  for (const Card& c : cards_) {
    // The static_cast holds because every Card's buttons is the SwitchBox created for it in the
    // constructor.
    auto* box = static_cast<SwitchBox*>(c.buttons);
    if (c.type == current) {
      // The current template's mark; pressing it changes nothing.
      auto* mark = new IconButton(AppIcon::checkCircleFilled, QColor::fromRgba(AppColors::primary),
                                  QStringLiteral("Mẫu đang dùng"), 32);
      mark->setObjectName(QStringLiteral("currentTemplate"));
      box->setContent(mark);
    } else {
      auto* choose = new FilledButton(QStringLiteral("Chọn"), QColor::fromRgba(AppColors::primary), Qt::white);
      choose->setObjectName(QStringLiteral("chooseTemplate"));
      choose->setAccessibleName(QStringLiteral("Chọn ") + c.card->property("template").toString());
      choose->setMinimumButtonWidth(120);
      choose->setButtonHeight(44);
      // The action only writes billReturnType; the watcher then calls showCurrent again, which
      // replaces this button with the check mark.
      choose->setAction(
          [source, type = c.type] { source->notifier(settingsProvider).onChangeSetting({.billReturnType = type}); });
      box->setContent(choose);
    }
  }
}

}  // namespace qzx
