#include "support/layout_check.h"

#include "features/theme/responsive.h"

#include <QBoxLayout>
#include <QCursor>
#include <QDateTime>
#include <QImage>
#include <QLayout>
#include <QScopeGuard>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace qzx::widget_test {

namespace {

QString sizeText(QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

// One visible widget below the compared root: the parts that place it, and those the scale sets.
struct Placed {
  int depth = 0;
  QString name;         // class and object name
  QRect box;            // relative to the root
  int font = 0;         // pixel size (point size for a font given in points)
  bool points = false;  // a font in points is Qt's own: no text style set it
  std::optional<QSize> fixed;
  std::optional<QMargins> margins;  // of its layout
  int spacing = 0;                  // of its layout

  QString text() const {
    QString line = QString(depth * 2, QLatin1Char(' ')) + name;
    line += QStringLiteral(" @%1,%2 %3").arg(box.x()).arg(box.y()).arg(sizeText(box.size()));
    line += QStringLiteral(" font %1").arg(font);
    if (fixed) line += QStringLiteral(" fixed");
    if (margins)
      line += QStringLiteral(" margins %1,%2,%3,%4 spacing %5")
                  .arg(margins->left())
                  .arg(margins->top())
                  .arg(margins->right())
                  .arg(margins->bottom())
                  .arg(spacing);
    return line;
  }
};

void describe(QWidget* root, QWidget* widget, int depth, QList<Placed>& out) {
  if (!widget->isVisible()) return;
  Placed placed;
  placed.depth = depth;
  placed.name = QString::fromLatin1(widget->metaObject()->className());
  if (!widget->objectName().isEmpty()) placed.name += QLatin1Char('#') + widget->objectName();
  placed.box = QRect(widget->mapTo(root, QPoint(0, 0)), widget->size());
  placed.font = widget->font().pixelSize() > 0 ? widget->font().pixelSize() : widget->font().pointSize();
  placed.points = widget->font().pixelSize() <= 0;
  if (widget->minimumSize() == widget->maximumSize()) placed.fixed = widget->minimumSize();
  if (QLayout* layout = widget->layout()) {
    placed.margins = layout->contentsMargins();
    placed.spacing = layout->spacing();
  }
  out << placed;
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

// Every visible widget below root, depth first with siblings in reading order.
QList<Placed> layoutOf(QWidget* root) {
  QList<Placed> out;
  describe(root, root, 0, out);
  return out;
}

// What differs between the two layouts, at most `most` lines (empty when the same): class, object
// name, geometry relative to the root, font size, whether fixed, layout margins and spacing.
QStringList layoutDifferences(const QList<Placed>& a, const QList<Placed>& b, int most = 12) {
  QStringList out;
  for (qsizetype i = 0; i < std::max(a.size(), b.size()) && out.size() < most; ++i) {
    const QString left = i < a.size() ? a[i].text() : QStringLiteral("(nothing)");
    const QString right = i < b.size() ? b[i].text() : QStringLiteral("(nothing)");
    if (left != right) out << QStringLiteral("resized: %1\n  fresh: %2").arg(left.trimmed(), right.trimmed());
  }
  return out;
}

// Whether `to` is `from` at the scale, as one rounding of a length in units gives it.
bool scaledFrom(int from, int to, double scale) { return std::abs(to - from * scale) <= (1 + scale) / 2; }

// The lengths a layout has when given none, which the style sets and not the scale.
QSet<int> styleLengths(QWidget* root) {
  QWidget probe(root);
  auto* across = new QHBoxLayout(&probe);
  auto* down = new QVBoxLayout;
  across->addLayout(down);
  const QMargins m = across->contentsMargins();
  return {m.left(), m.top(), m.right(), m.bottom(), across->spacing(), down->spacing()};
}

// What of the screen at `scale` does not follow from the same screen at 1280 x 720 (empty when
// all does): a screen stretched to a bigger frame with the sizes of 1280 x 720 only lays out
// again, and that is not following the window. Compared are the sizes the scale sets: fonts set
// in pixels (the text styles; a font left in points is Qt's own), the margins and spacing given
// to layouts, and fixed sizes. Fonts must be exactly those of 1280 x 720 scaled, each way; each
// margin, spacing and fixed size of 1280 x 720 must stand scaled at the other size (a length the
// other size alone has may be measured from the window, and a fixed size one of its sides).
QStringList scaleNotFollowed(const QList<Placed>& design, const QList<Placed>& scaled, double scale,
                             const QSet<int>& fromStyle) {
  struct Sizes {
    QSet<int> fonts;     // in pixels
    QSet<int> given;     // margins and spacing given to layouts, not the style's own
    QSet<int> lengths;   // every margin and spacing
    QList<QSize> fixed;  // each once
    QSet<QString> all;   // every font, fixed size, margin and spacing, as text
  };
  const auto sizesOf = [&fromStyle](const QList<Placed>& layout) {
    Sizes out;
    for (const Placed& p : layout) {
      if (!p.points) out.fonts << p.font;
      out.all << QStringLiteral("font %1%2").arg(p.font).arg(p.points ? QStringLiteral(" pt") : QString());
      if (p.fixed) {
        if (!out.fixed.contains(*p.fixed)) out.fixed << *p.fixed;
        out.all << QStringLiteral("fixed ") + sizeText(*p.fixed);
      }
      if (!p.margins) continue;
      for (int length : {p.margins->left(), p.margins->top(), p.margins->right(), p.margins->bottom(), p.spacing}) {
        if (!fromStyle.contains(length)) out.given << length;
        out.lengths << length;
        out.all << QStringLiteral("length %1").arg(length);
      }
    }
    return out;
  };
  const Sizes before = sizesOf(design);
  const Sizes after = sizesOf(scaled);
  QStringList out;
  if (before.all == after.all)
    out << QStringLiteral("its fonts, fixed sizes, margins and spacing are those of 1280x720");
  const auto anyScaled = [scale](const QSet<int>& from, int to) {
    return std::any_of(from.begin(), from.end(), [&](int f) { return scaledFrom(f, to, scale); });
  };
  const auto anyScaledTo = [scale](int from, const QSet<int>& to) {
    return std::any_of(to.begin(), to.end(), [&](int t) { return scaledFrom(from, t, scale); });
  };
  // In order, so that a failure reads the same each run.
  const auto sorted = [](const QSet<int>& set) {
    QList<int> out(set.begin(), set.end());
    std::sort(out.begin(), out.end());
    return out;
  };
  for (int font : sorted(before.fonts))
    if (!anyScaledTo(font, after.fonts))
      out << QStringLiteral("the font of %1 px at 1280x720 stands at no scaled size").arg(font);
  for (int font : sorted(after.fonts))
    if (!anyScaled(before.fonts, font))
      out << QStringLiteral("a font of %1 px is no font of 1280x720 scaled").arg(font);
  for (int length : sorted(before.given))
    if (!anyScaledTo(length, after.lengths))
      out << QStringLiteral("the margin or spacing of %1 px at 1280x720 stands at no scaled length").arg(length);
  for (QSize size : before.fixed) {
    const bool follows = std::any_of(after.fixed.begin(), after.fixed.end(), [&](QSize to) {
      return scaledFrom(size.width(), to.width(), scale) || scaledFrom(size.height(), to.height(), scale);
    });
    if (!follows) out << QStringLiteral("the fixed size %1 of 1280x720 stands at no scaled size").arg(sizeText(size));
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
    // The bill previews come from the browser, which a loaded machine may keep busy for longer
    // than other waits allow.
    return spinUntil([&] { return !check.ready || check.ready(frame); }, 30000);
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
  spinTurns(5);
  const QList<Placed> design = part(*resized) ? layoutOf(part(*resized)) : QList<Placed>();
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
    const QList<Placed> freshLayout = layoutOf(right);
    const QStringList differences = layoutDifferences(layoutOf(left), freshLayout);
    EXPECT_TRUE(differences.isEmpty()) << differences.join(QLatin1Char('\n')).toStdString();
    if (check.comparePixels && differences.isEmpty() && leftPicture != rightPicture) {
      if (!lastTry && minute() != started) return false;
      ADD_FAILURE() << "the pictures differ: " << shot.toStdString();
    }
    if (std::abs(Responsive::scale() - 1.0) > 1e-6) {
      const QStringList ignored = scaleNotFollowed(design, freshLayout, Responsive::scale(), styleLengths(right));
      EXPECT_TRUE(ignored.isEmpty()) << "the screen at " << sizeText(size).toStdString()
                                     << " does not follow the scale " << Responsive::scale() << ":\n"
                                     << ignored.mid(0, 12).join(QLatin1Char('\n')).toStdString();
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
