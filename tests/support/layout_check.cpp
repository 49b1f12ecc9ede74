#include "support/layout_check.h"

#include "features/theme/responsive.h"

#include <QCursor>
#include <QDateTime>
#include <QImage>
#include <QLayout>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>

namespace qzx::widget_test {

namespace {

QString sizeText(QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

void describe(QWidget* root, QWidget* widget, int depth, QStringList& out) {
  if (!widget->isVisible()) return;
  const QRect box(widget->mapTo(root, QPoint(0, 0)), widget->size());
  QString line = QString(depth * 2, QLatin1Char(' ')) + QString::fromLatin1(widget->metaObject()->className());
  if (!widget->objectName().isEmpty()) line += QLatin1Char('#') + widget->objectName();
  line += QStringLiteral(" @%1,%2 %3").arg(box.x()).arg(box.y()).arg(sizeText(box.size()));
  line += QStringLiteral(" font %1")
              .arg(widget->font().pixelSize() > 0 ? widget->font().pixelSize() : widget->font().pointSize());
  if (widget->minimumSize() == widget->maximumSize()) line += QStringLiteral(" fixed");
  if (QLayout* layout = widget->layout()) {
    const QMargins m = layout->contentsMargins();
    line += QStringLiteral(" margins %1,%2,%3,%4 spacing %5")
                .arg(m.left())
                .arg(m.top())
                .arg(m.right())
                .arg(m.bottom())
                .arg(layout->spacing());
  }
  out << line;
  // Siblings in reading order, top to bottom and left to right: a list that kept some rows and
  // built others made its children in another order than a fresh one, and shows the same.
  QList<QWidget*> children;
  for (QObject* child : widget->children()) {
    if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) children << w;
  }
  std::stable_sort(children.begin(), children.end(),
                   [](QWidget* a, QWidget* b) { return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x()); });
  for (QWidget* child : children) describe(root, child, depth + 1, out);
}

// A focused control draws its focus only in the active window: each picture is taken with its own
// frame active, as the application's one window always is.
QImage pictureOf(QWidget* part, const QString& shot) {
  QWidget* window = part->window();
  window->activateWindow();
  spinUntil([window] { return window->isActiveWindow(); }, 1000);
  // Where the focus stands depends on when each frame was first activated, not on sizes: neither
  // picture shows it.
  if (QWidget* focused = window->focusWidget()) focused->clearFocus();
  saveScreenshot(part, shot);
  return part->grab().toImage();
}

// One line per visible widget below root, depth first with siblings in reading order: class,
// object name, geometry relative to root, font pixel size, whether fixed, layout margins and
// spacing.
QStringList layoutOf(QWidget* root) {
  QStringList out;
  describe(root, root, 0, out);
  return out;
}

// What differs between the two layouts, at most `most` lines (empty when the same).
QStringList layoutDifferences(QWidget* resized, QWidget* fresh, int most = 12) {
  const QStringList a = layoutOf(resized);
  const QStringList b = layoutOf(fresh);
  QStringList out;
  for (qsizetype i = 0; i < std::max(a.size(), b.size()) && out.size() < most; ++i) {
    const QString left = i < a.size() ? a[i] : QStringLiteral("(nothing)");
    const QString right = i < b.size() ? b[i] : QStringLiteral("(nothing)");
    if (left != right) out << QStringLiteral("resized: %1\n  fresh: %2").arg(left.trimmed(), right.trimmed());
  }
  return out;
}

// A frame at `size`, the scale set before anything is built in it; one that follows its own size
// as the application's window does when `followsSize`.
std::unique_ptr<TestFrame> frameOfSize(QSize size, bool followsSize) {
  Responsive::setWindowSize(size);
  auto frame = std::make_unique<TestFrame>();
  frame->resize(size);
  if (followsSize) Responsive::followWindow(frame.get());
  Navigator::setRoot(frame->navigator());
  frame->show();
  spinTurns(2);
  return frame;
}

// One run of the check; false when its pictures differ while the wall clock turned a minute
// during it, which a screen that prints the time (a sample box's "HH:mm") shows as a difference.
bool followsOnce(const ScaleCheck& check, bool lastTry) {
  auto ready = [&check](TestFrame& frame) {
    return spinUntil([&] { return !check.ready || check.ready(frame); }, 10000);
  };
  auto part = [&check](TestFrame& frame) { return check.part ? check.part(frame) : &frame; };
  const auto minute = [] { return QDateTime::currentSecsSinceEpoch() / 60; };
  const qint64 started = minute();

  // No pointer over the screens: a control under it would stay lit across a resize that moves it
  // away, until the pointer moves. It comes back afterwards, for the tests that follow.
  const QPoint pointer = QCursor::pos();
  QCursor::setPos(-100, -100);
  const auto putBack = qScopeGuard([pointer] { QCursor::setPos(pointer); });
  std::unique_ptr<TestFrame> resized = frameOfSize(Responsive::designSize, true);
  check.build(*resized);
  if (!ready(*resized)) {
    ADD_FAILURE() << "the screen was not ready at 1280x720";
    return true;
  }
  for (QSize size : check.sizes) {
    SCOPED_TRACE(sizeText(size).toStdString());
    resized->resize(size);
    spinTurns(5);
    EXPECT_DOUBLE_EQ(Responsive::scale(), std::min(size.width() / 1280.0, size.height() / 720.0));
    std::unique_ptr<TestFrame> fresh = frameOfSize(size, false);
    check.build(*fresh);
    EXPECT_TRUE(ready(*fresh)) << "the fresh screen was not ready";
    spinTurns(5);
    QWidget* left = part(*resized);
    QWidget* right = part(*fresh);
    EXPECT_NE(left, nullptr);
    EXPECT_NE(right, nullptr);
    if (!left || !right) return true;
    const QString shot = check.name + QLatin1Char('_') + sizeText(size);
    const QImage leftPicture = pictureOf(left, shot);
    const QImage rightPicture = pictureOf(right, shot + QStringLiteral("_fresh"));
    const QStringList differences = layoutDifferences(left, right);
    EXPECT_TRUE(differences.isEmpty()) << differences.join(QLatin1Char('\n')).toStdString();
    if (check.comparePixels && differences.isEmpty() && leftPicture != rightPicture) {
      if (!lastTry && minute() != started) return false;
      ADD_FAILURE() << "the pictures differ: " << shot.toStdString();
    }
    fresh.reset();
    Navigator::setRoot(resized->navigator());
    spinTurns(2);
  }
  return true;
}

}  // namespace

void expectFollowsWindowSize(const ScaleCheck& check) {
  // A run takes seconds: of three, at most one meets the turn of a minute.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (followsOnce(check, attempt == 2)) return;
  }
}

}  // namespace qzx::widget_test
