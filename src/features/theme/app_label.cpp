#include "features/theme/app_label.h"

#include <QAbstractButton>
#include <QHelpEvent>
#include <QToolTip>

namespace qzx {

namespace {

// Shows the tool tip of the widget it watches as literal text (Qt would show a tool tip that looks
// like markup as HTML).
class PlainToolTip : public QObject {
 public:
  explicit PlainToolTip(QWidget* widget) : QObject(widget) {
    setObjectName(QString::fromLatin1(kName));
    widget->installEventFilter(this);
  }
  static constexpr char kName[] = "plainToolTip";

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() != QEvent::ToolTip || widget->toolTip().isEmpty()) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(widget->toolTip()), widget, QRect(),
                       widget->toolTipDuration());
    return true;
  }
};

}  // namespace

AppLabel::AppLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  // The format before the text: a text set first would already be read as markup.
  setTextFormat(Qt::PlainText);
  setText(text);
}

AppLabel* AppLabel::rich(const QString& html, QWidget* parent) {
  auto* label = new AppLabel(QString(), parent);
  label->setTextFormat(Qt::RichText);
  label->setText(html);
  return label;
}

void setPlainToolTip(QWidget* widget, const QString& text) {
  if (!widget->findChild<QObject*>(QString::fromLatin1(PlainToolTip::kName), Qt::FindDirectChildrenOnly))
    new PlainToolTip(widget);
  widget->setToolTip(text);
}

void setPlainButtonText(QAbstractButton* button, const QString& text) {
  button->setText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
  button->setAccessibleName(text);
}

QString plainButtonText(const QAbstractButton* button) {
  // Every '&' of a text given above stands doubled; the program's own texts hold none.
  return button->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
}

}  // namespace qzx
