#include "support/markup_texts.h"

#include "support/screen_reader.h"

#include <QDir>
#include <QFile>
#include <QGraphicsEffect>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>

namespace qzx::markup_texts {

namespace {

// The members that hold a short text from outside: names of dishes, tables, staff, printers,
// kitchens and categories, units, and the contact texts of the login.
const std::set<std::string> kNameMembers = {"name",      "unit",     "title", "category_name", "user_name",
                                            "full_name", "username", "email", "phone"};

// How much of a text its screen must draw at the least.
constexpr qsizetype kDrawnLetters = 12;

QString squeezed(QString text) {
  static const QRegularExpression space(QStringLiteral("\\s+"));
  return text.remove(space);
}

std::string shortened(const QString& text) {
  return (text.size() > 300 ? text.left(300) + QStringLiteral("…") : text).toStdString();
}

void mark(Json& value, const MarkupTexts& texts) {
  if (value.is_array()) {
    for (Json& item : value) mark(item, texts);
    return;
  }
  if (!value.is_object()) return;
  const bool orderCall = value.contains("line_items");
  for (auto& [key, member] : value.items()) {
    if (!member.is_string()) {
      mark(member, texts);
      continue;
    }
    const QString text = QString::fromStdString(member.get<std::string>());
    if (text.isEmpty()) continue;
    if (key == "description" && text.startsWith(QLatin1Char('['))) {
      // A combo's parts, as JSON text.
      Json parts = rec::parseJson(member.get<std::string>());
      mark(parts, texts);
      member = parts.dump();
    } else if (kNameMembers.contains(key)) {
      member = texts.name(text).toStdString();
    } else if (key == "notes") {
      member = MarkupTexts::nested(text, orderCall ? 5000 : 16).toStdString();
    } else if (key == "address" || key == "description") {
      member = MarkupTexts::nested(text, 16).toStdString();
    }
  }
}

}  // namespace

MarkupTexts::MarkupTexts(const QString& folder) : fifo_(QDir(folder).filePath(QStringLiteral("nobody writes"))) {
  if (mkfifo(QFile::encodeName(fifo_).constData(), 0600) != 0) ADD_FAILURE() << "no FIFO at " << fifo_.toStdString();
}

QString MarkupTexts::name(const QString& text) const {
  return QStringLiteral("<b>%1</b><img src=\"%2\">").arg(text, fifo_);
}

QString MarkupTexts::nested(const QString& text, int depth) {
  return QStringLiteral("<table><tr><td>").repeated(depth) + text;
}

Json MarkupTexts::marked(const Json& answer) const {
  Json out = answer;
  mark(out, *this);
  return out;
}

namespace {

// The texts root and its children draw. A widget with an effect (a shadow) paints through a
// picture of its own, which the recording would not see: the effects are off meanwhile.
QString drawnBy(QWidget* root) {
  QList<QGraphicsEffect*> effects;
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets << root;
  for (QWidget* w : widgets)
    if (QGraphicsEffect* effect = w->graphicsEffect(); effect && effect->isEnabled()) effects << effect;
  for (QGraphicsEffect* effect : effects) effect->setEnabled(false);
  const QString drawn = squeezed(widget_test::paintedTexts(root).join(QString()));
  for (QGraphicsEffect* effect : effects) effect->setEnabled(true);
  return drawn;
}

}  // namespace

::testing::AssertionResult showsLiterally(QWidget* root, const QStringList& texts) {
  const QString drawn = drawnBy(root);
  const QList<widget_test::SpokenElement> said = widget_test::readAloud(root);
  for (const QString& text : texts) {
    // Where the room ends a painted text is cut short or ends in "…": its beginning, tags included.
    if (!drawn.contains(squeezed(text).left(kDrawnLetters)))
      return ::testing::AssertionFailure()
             << "it does not draw \"" << shortened(text) << "\"; it draws \"" << shortened(drawn) << "\"";
    const bool spoken = std::any_of(said.cbegin(), said.cend(), [&](const widget_test::SpokenElement& element) {
      return element.name.contains(text) || element.description.contains(text);
    });
    if (!spoken) return ::testing::AssertionFailure() << "nothing says \"" << shortened(text) << "\" as it is";
  }
  for (QLabel* label : root->findChildren<QLabel*>()) {
    if (!label->isVisible() || label->size().isEmpty() || label->text().isEmpty() ||
        label->textFormat() == Qt::RichText)
      continue;
    // A label too small for its text draws the lines that fit.
    const QString painted = squeezed(widget_test::paintedTexts(label).join(QString()));
    if (painted.isEmpty() || !squeezed(label->text()).startsWith(painted))
      return ::testing::AssertionFailure()
             << "the label " << label->objectName().toStdString() << " holds \"" << shortened(label->text())
             << "\" and draws \"" << shortened(painted) << "\"";
  }
  return ::testing::AssertionSuccess();
}

void expectEachShowsLiterally(const QList<Screen>& screens, const std::function<void(const Screen&)>& after) {
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    QWidget* root = screen.open();
    EXPECT_NE(root, nullptr) << "the screen did not open";
    if (root) {
      EXPECT_TRUE(showsLiterally(root, screen.shows));
    }
    if (after) after(screen);
  }
}

}  // namespace qzx::markup_texts
