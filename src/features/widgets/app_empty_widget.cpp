/*
 * Paints the empty-content image above a message, both centred. sizeHint gives the natural size in
 * units. paintEvent lays everything out at that natural size, then shrinks it uniformly to fit the
 * widget, so the drawing never overflows a small space.
 */
#include "features/widgets/app_empty_widget.h"

#include "configs/app_colors.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_text_style.h"
#include "features/theme/app_theme.h"
#include "features/theme/responsive.h"
#include "features/widgets/circular_progress_indicator.h"
#include "features/widgets/filled_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qzx {

namespace {
// The image width in units; its height follows the image's own aspect ratio.
constexpr double kEmptyImageUnits = 180;
}  // namespace

AppEmptyWidget::AppEmptyWidget(std::optional<QString> message, QWidget* parent)
    : QWidget(parent),
      message_(message.value_or(QStringLiteral("Không có dữ liệu"))),
      image_(AppAssets::file(QStringLiteral("assets/images/empty.png"))) {
  setObjectName(QStringLiteral("AppEmptyWidget"));
  AppTextStyle::apply(this, AppTextStyle::regular());
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize AppEmptyWidget::sizeHint() const {
  const int imageWidth = Responsive::w(kEmptyImageUnits);
  // A null image takes no height; qMax(1, …) keeps a zero-width image from dividing by zero.
  // Example: at scale 1, a 360×240 image drawn 180 wide is 180 * 240 / 360 = 120 high.
  const int imageHeight = image_.isNull() ? 0 : imageWidth * image_.height() / qMax(1, image_.width());
  const QFontMetrics metrics(font());
  const int textWidth = metrics.horizontalAdvance(message_);
  return {qMax(imageWidth, textWidth), imageHeight + Responsive::w(12) + metrics.height()};
}

void AppEmptyWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  const QSize natural = sizeHint();
  // The factor only shrinks, never grows. A widget half the natural height gets 0.5; a larger
  // widget keeps 1.0.
  const qreal factor = qMin<qreal>(1.0, qMin(qreal(width()) / natural.width(), qreal(height()) / natural.height()));
  painter.translate(width() / 2.0, height() / 2.0);
  painter.scale(factor, factor);
  // Centre, scale, then step back by half the natural size: the natural-size drawing shrinks about
  // the widget's centre.
  painter.translate(-natural.width() / 2.0, -natural.height() / 2.0);
  const int imageWidth = Responsive::w(kEmptyImageUnits);
  int y = 0;
  if (!image_.isNull()) {
    const int imageHeight = imageWidth * image_.height() / qMax(1, image_.width());
    painter.drawPixmap(QRect((natural.width() - imageWidth) / 2, 0, imageWidth, imageHeight), image_);
    // The 12-unit gap below the image is added only when an image was drawn.
    y = imageHeight + Responsive::w(12);
  }
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(QRect(0, y, natural.width(), natural.height() - y), Qt::AlignHCenter | Qt::AlignTop, message_);
}

}  // namespace qzx
