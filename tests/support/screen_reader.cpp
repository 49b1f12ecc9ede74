/*
 * Test helpers that read a widget tree the way a screen reader would and compare that with the
 * text the widgets paint. readAloud walks the accessibility tree depth first into a flat list, and
 * the lookup helpers filter that list by name or object. paintedTexts renders a widget and its
 * children onto a device whose engine only records text items. saysWhatIsDrawn checks that every
 * spoken part is cut out of the drawn text and that nothing drawn is left over.
 */
#include "support/screen_reader.h"

#include <QImage>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace qzx {

namespace widget_test {

namespace {

// A paint engine that keeps the texts drawn through it and draws nothing.
class TextRecordingEngine : public QPaintEngine {
 public:
  // Advertising all features keeps QPainter from emulating any of them on this engine.
  TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  // Text items are kept in draw order; all other drawing is discarded.
  void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
  Type type() const override { return QPaintEngine::User; }

  QStringList texts;
};

// A device of the widget's size and resolution that paints into the recording engine.
class TextRecordingDevice : public QPaintDevice {
 public:
  // Size and logical DPI are copied once, so later changes to the widget do not affect the device.
  explicit TextRecordingDevice(const QWidget* widget)
      : size_(widget->size()), dpiX_(widget->logicalDpiX()), dpiY_(widget->logicalDpiY()) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  QStringList texts() const { return engine_.texts; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmWidthMM:
        // 254/10 is 25.4 mm per inch, so 960 px at 96 dpi give 254 mm.
        return size_.width() * 254 / (10 * dpiX_);
      case PdmHeightMM:
        return size_.height() * 254 / (10 * dpiY_);
      case PdmNumColors:
        return 0x7fffffff;
      case PdmDepth:
        return 32;
      case PdmDpiX:
      case PdmPhysicalDpiX:
        return dpiX_;
      case PdmDpiY:
      case PdmPhysicalDpiY:
        return dpiY_;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  QSize size_;
  int dpiX_;
  int dpiY_;
  // mutable because the const paintEngine() must hand out this engine so that it can record.
  mutable TextRecordingEngine engine_;
};

void walk(QAccessibleInterface* face, QList<SpokenElement>& out) {
  // A null, invalid or invisible node is skipped together with its whole subtree.
  if (!face || !face->isValid() || face->state().invisible) return;
  out.append({face->object(), face->role(), face->text(QAccessible::Name), face->text(QAccessible::Description),
              face->text(QAccessible::Value)});
  const int count = face->childCount();
  for (int i = 0; i < count; ++i) walk(face->child(i), out);
}

// Removes all whitespace, so spacing and line breaks do not affect comparisons.
QString squeezed(QString text) {
  static const QRegularExpression space(QStringLiteral("\\s+"));
  return text.remove(space);
}

}  // namespace

QString SpokenElement::says() const {
  QStringList parts;
  for (const QString& part : {name, description, value})
    if (!part.isEmpty()) parts << part;
  return parts.join(QStringLiteral(", "));
}

QList<SpokenElement> readAloud(QWidget* root) {
  QList<SpokenElement> out;
  walk(QAccessible::queryAccessibleInterface(root), out);
  return out;
}

QList<SpokenElement> elementsNamed(const QList<SpokenElement>& elements, const QString& name) {
  QList<SpokenElement> out;
  for (const SpokenElement& element : elements)
    if (element.name == name) out << element;
  return out;
}

QStringList descriptionsOf(const QList<SpokenElement>& elements) {
  QStringList out;
  for (const SpokenElement& element : elements) out << element.description;
  return out;
}

std::string saidAfter(QWidget* root, const QString& name) {
  QStringList out;
  for (const SpokenElement& element : elementsNamed(readAloud(root), name))
    if (!qobject_cast<QLabel*>(element.object.data())) out << element.description;
  return out.join(QStringLiteral(" | ")).toStdString();
}

std::optional<SpokenElement> elementOf(const QList<SpokenElement>& elements, const QObject* object) {
  for (const SpokenElement& element : elements)
    if (element.object == object) return element;
  return std::nullopt;
}

QStringList paintedTexts(QWidget* widget) {
  // A null or zero-sized widget yields no texts.
  if (!widget || widget->size().isEmpty()) return {};
  TextRecordingDevice device(widget);
  QPainter painter(&device);
  // Without DrawWindowBackground, only what the widget and its children draw is recorded.
  widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  painter.end();
  return device.texts();
}

::testing::AssertionResult saysWhatIsDrawn(const SpokenElement& element, const QStringList& drawn) {
  QString left;
  for (const QString& text : drawn) {
    // Any ellipsis fails at once.
    if (text.contains(QChar(0x2026)))
      return ::testing::AssertionFailure() << "the widget draws a shortened text: " << text.toStdString();
    // All drawn text, stripped of whitespace, is concatenated into left, from which each spoken
    // part is cut out once.
    left += squeezed(text);
  }
  // The name and each comma-separated part of the description must be found drawn.
  QStringList parts{element.name};
  parts += element.description.split(QStringLiteral(", "), Qt::SkipEmptyParts);
  // Longest first, so that a short figure ("1") does not take its digit from a longer one ("12p").
  std::stable_sort(parts.begin(), parts.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  // A part is drawn as one run of text or, when its words are drawn apart ("#1" and "10:05"),
  // word by word.
  const auto take = [&left](const QString& text) {
    const qsizetype at = left.indexOf(text);
    if (at >= 0) left.remove(at, text.size());
    return at >= 0;
  };
  for (const QString& part : parts) {
    const QString needle = squeezed(part);
    // A part made only of whitespace counts as drawn.
    if (needle.isEmpty() || take(needle)) continue;
    bool wordByWord = true;
    // take runs before the &&, so every word is tried and cut even after an earlier word has
    // failed.
    for (const QString& word : part.split(QLatin1Char(' '), Qt::SkipEmptyParts)) wordByWord = take(word) && wordByWord;
    if (!wordByWord)
      return ::testing::AssertionFailure() << "it says \"" << part.toStdString() << "\", which is not drawn; it says \""
                                           << element.says().toStdString() << "\" and draws ["
                                           << drawn.join(QStringLiteral(" | ")).toStdString() << "]";
  }
  // Leftover drawn text fails too, so speech and drawing must match both ways.
  if (!left.isEmpty())
    return ::testing::AssertionFailure() << "it draws \"" << left.toStdString() << "\" without saying it; it says \""
                                         << element.says().toStdString() << "\" and draws ["
                                         << drawn.join(QStringLiteral(" | ")).toStdString() << "]";
  // On success, the message carries what the element says.
  return ::testing::AssertionSuccess() << element.says().toStdString();
}

}  // namespace widget_test

}  // namespace qzx
