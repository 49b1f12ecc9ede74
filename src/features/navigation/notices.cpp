/*
 * Shows one short notice at a time over a window. NoticeOverlay parents each notice to its host
 * widget, places it across the bottom edge or as a card at the top right, and deletes it when its
 * single-shot timer fires or when a newer notice replaces it. An event filter on the host
 * re-places the notice on resize and keeps it above any child added later. The free functions find
 * or create the window's overlay and hand it a fresh success or warning widget with that widget's
 * duration; a warning widget plays its sound the first time it is shown.
 */
#include "features/navigation/notices.h"

#include "configs/app_colors.h"
#include "cores/services/audio_service.h"
#include "cores/services/detached_task.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace qzx {

namespace {

// How long the success notice stays before the timer hides it.
constexpr std::chrono::milliseconds kDoneDuration{1000};
// The usual time a floating notice stays.
constexpr std::chrono::milliseconds kWarringDuration{4000};

// The success notice: an accent-filled row with a white check icon and wrapping white text,
// letting mouse events pass through to whatever lies beneath.
class DoneSnackBar : public QWidget {
 public:
  explicit DoneSnackBar(const QString& text) {
    setObjectName(QStringLiteral("DoneSnackBar"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(true);
    QPalette p = palette();
    // The Window colour of the palette, together with autoFillBackground, paints the accent
    // background behind the row.
    p.setColor(QPalette::Window, QColor::fromRgba(AppColors::accent));
    setPalette(p);
    auto* row = new QHBoxLayout(this);
    Responsive::setMargins(row, 16, 12, 16, 12);
    Responsive::setSpacing(row, 10);
    auto* icon = new AppLabel;
    AppIcons::setPixmap(icon, AppIcon::check, Qt::white, 22);
    auto* label = new AppLabel(text);
    label->setObjectName(QStringLiteral("noticeText"));
    label->setWordWrap(true);
    AppTextStyle::apply(label, AppTextStyle::regular(Qt::white));
    row->addWidget(icon);
    // Stretch 1 gives the text all the width left after the icon, so long text wraps instead of
    // widening the bar.
    row->addWidget(label, 1);
  }
};

}  // namespace

// Parented to the host, the overlay goes when the host does; host_ is still a QPointer and is
// checked before each use.
NoticeOverlay::NoticeOverlay(QWidget* host) : QObject(host), host_(host) {
  setObjectName(QStringLiteral("NoticeOverlay"));
  host->installEventFilter(this);
  // Each show starts one countdown, and its timeout hides whatever notice is current at that
  // moment.
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &NoticeOverlay::hideCurrent);
  // A notice showing across a new scale stands where its new size puts it.
  Responsive::followPlacement(this, [this] { place(); });
}

// Walks from place up through its ancestors and returns the first overlay that is a direct child
// of one of them. When none is found, one is made on place's window, so later calls from anywhere
// in that window reuse it. A null place gives null.
NoticeOverlay* NoticeOverlay::of(QWidget* place) {
  if (!place) return nullptr;
  for (QWidget* w = place; w; w = w->parentWidget()) {
    if (auto* overlay = w->findChild<NoticeOverlay*>(QString(), Qt::FindDirectChildrenOnly)) return overlay;
  }
  return new NoticeOverlay(place->window());
}

void NoticeOverlay::show(QWidget* notice, Placement placement, std::chrono::milliseconds duration) {
  // The previous notice is hidden first, so even a call with a null notice clears what was
  // showing.
  hideCurrent();
  if (!host_ || !notice) {
    // The overlay owns every notice it is given, so a notice it cannot show is deleted here.
    delete notice;
    return;
  }
  notice->setParent(host_);
  current_ = notice;
  placement_ = placement;
  // The notice must be parented and stored before this call, because place() reads current_ and
  // the host's rect.
  place();
  notice->show();
  notice->raise();
  // Restarting gives the new notice its full duration, whatever was left of the one it replaced.
  timer_.start(duration);
  emit shown(notice);
}

void NoticeOverlay::hideCurrent() {
  timer_.stop();
  if (QWidget* notice = current_.data()) {
    // Cleared before hiding, so place() and the queued raise stop touching it; deleteLater defers
    // the deletion to the event loop.
    current_ = nullptr;
    notice->hide();
    notice->deleteLater();
  }
}

void NoticeOverlay::place() {
  if (!host_ || !current_) return;
  const QRect area = host_->rect();
  if (placement_ == Placement::bottom) {
    // heightForWidth gives -1 when the notice has no height-for-width layout, hence the sizeHint
    // fallback. With wrapping text, the height follows the full host width.
    const int height = current_->heightForWidth(area.width());
    const int h = height > 0 ? height : current_->sizeHint().height();
    current_->setGeometry(0, area.height() - h, area.width(), h);
  } else {
    // The card sits one margin from the top and right edges at its hinted width, and its height is
    // clipped so it ends inside the band. Example: if Responsive::w(12) is 12 and
    // Responsive::w(100) is 100, a hint 120 high gets height 88.
    const int margin = Responsive::w(12);
    const QSize hint = current_->sizeHint();
    const int band = Responsive::w(100);
    const int h = qMin(hint.height(), band - margin);
    current_->setGeometry(area.width() - hint.width() - margin, margin, hint.width(), h);
  }
  current_->raise();
}

bool NoticeOverlay::eventFilter(QObject* watched, QEvent* event) {
  // Only the host's own resize and child-added events are acted on; every event still goes on,
  // because the base call returns false.
  if (watched == host_ && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
    // A new route or page under the host must not cover the notice.
    if (event->type() == QEvent::Resize) {
      place();
    } else if (current_) {
      // Queued because at ChildAdded the new child may not be shown yet; raising on a later turn
      // of the loop puts the notice back above it.
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (current_) current_->raise();
          },
          Qt::QueuedConnection);
    }
  }
  return QObject::eventFilter(watched, event);
}

WarringSnackBarWidget::WarringSnackBarWidget(int kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  setObjectName(QStringLiteral("WarringSnackBarWidget"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Kind 2 gets orange and the print icon, and any other kind gets red and the info icon; kinds
  // other than 1 and 2 have empty text.
  const bool location = kind == 2;
  const QColor color = QColor::fromRgba(location ? AppColors::orange : AppColors::red);
  QString text;
  if (kind == 1) text = QStringLiteral("Có yêu cầu huỷ món mới!");
  if (kind == 2) text = QStringLiteral("Có món cần xác nhận khu vực");

  auto* outer = new QHBoxLayout(this);
  Responsive::setMargins(outer, 4);
  // The white card sits inside a 4-unit outer margin, with the drop shadow drawn around it.
  auto* card = new QWidget;
  card->setObjectName(QStringLiteral("warringCard"));
  card->setAutoFillBackground(true);
  QPalette p = card->palette();
  p.setColor(QPalette::Window, Qt::white);
  card->setPalette(p);
  auto* shadow = new QGraphicsDropShadowEffect(card);
  shadow->setBlurRadius(12);
  shadow->setOffset(0, 2);
  shadow->setColor(QColor::fromRgba(AppColors::noticeShadow));
  card->setGraphicsEffect(shadow);
  auto* row = new QHBoxLayout(card);
  Responsive::setMargins(row, 16, 12, 20, 12);
  Responsive::setSpacing(row, 10);
  auto* icon = new AppLabel;
  AppIcons::setPixmap(icon, location ? AppIcon::print : AppIcon::info, color, 28);
  label_ = new AppLabel(text);
  label_->setObjectName(QStringLiteral("noticeText"));
  AppTextStyle::apply(label_, AppTextStyle::bold(color));
  row->addWidget(icon);
  row->addWidget(label_);
  outer->addWidget(card);
}

QString WarringSnackBarWidget::text() const { return label_->text(); }

void WarringSnackBarWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // played_ limits the sound to the first show; later show events of the same widget stay silent.
  if (played_) return;
  played_ = true;
  // Not awaited; a sound that cannot play is not heard.
  if (kind_ == 1) {
    startTask(AudioService::instance().playWarningCancel(), "Âm thanh yêu cầu huỷ");
  } else if (kind_ == 2) {
    startTask(AudioService::instance().playConfirmLocation(), "Âm thanh chọn vị trí");
  }
}

// The overlay of place's window replaces any notice already showing there.
void showDoneSnackBar(QWidget* place, const QString& text) {
  if (NoticeOverlay* overlay = NoticeOverlay::of(place)) {
    overlay->show(new DoneSnackBar(text), NoticeOverlay::Placement::bottom, kDoneDuration);
  }
}

// The warning widget is built without a parent; show() reparents it to the host.
void showWarringSnackBar(QWidget* place, int kind) {
  if (NoticeOverlay* overlay = NoticeOverlay::of(place)) {
    overlay->show(new WarringSnackBarWidget(kind), NoticeOverlay::Placement::topRight, kWarringDuration);
  }
}

}  // namespace qzx
