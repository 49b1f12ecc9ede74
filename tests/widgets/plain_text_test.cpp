// Texts from outside in the shared pieces: the screens' label, the dialogs, the notice, the bars
// and notes show a text that looks like markup letter for letter (a label that read it as HTML
// would hang on the FIFO's image or crash on the deep tables), and say the same letters; the
// tool tip too. The program's own rich label keeps its markup.

#include "features/dialogs/app_dialogs.h"
#include "features/navigation/notices.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/widgets/app_bar_widget.h"
#include "features/widgets/builder_widget.h"
#include "features/widgets/note_order_time_widget.h"
#include "features/widgets/title_simple_widget.h"
#include "support/markup_texts.h"
#include "support/screen_reader.h"
#include "support/widget_fixture.h"

#include <QHelpEvent>
#include <QToolButton>
#include <QToolTip>

using namespace qzx;

using namespace widget_test;
using namespace qzx::markup_texts;

namespace {

// Gives each test a frame to host the pieces under check; shown() puts a piece into that frame and
// returns it once it is visible.
class PlainTextTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // Runs after the base SetUp, so frame() exists before any test calls shown().
    makeFrame();
  }
  // The piece in the window, sized as it asks (no wider than the window).
  QWidget* shown(QWidget* piece) {
    piece->setParent(&frame());
    // The size hint is first capped by the frame, then raised to at least 200 x 40. For example,
    // in an 800 x 600 frame a hint of 1000 x 20 becomes 800 x 40.
    piece->resize(piece->sizeHint().boundedTo(frame().size()).expandedTo(QSize(200, 40)));
    piece->show();
    // The piece is returned only after the turns spun here, so the checks look at a piece that has
    // been shown.
    spinTurns();
    return piece;
  }

  // Built from the test's store folder; its name() output is one of the outside texts below.
  MarkupTexts markup{storeFolder()};
};

// One shared piece under test: a name for the trace, a factory that builds it with the given text,
// and whether the notice overlay owns it, in which case it is hidden instead of deleted.
struct Piece {
  const char* name;
  std::function<QWidget*(const QString&)> make;
  bool notice = false;  // the notice layer keeps it
};

TEST_F(PlainTextTest, EverySharedPieceShowsAndSaysAnOutsideTextLetterForLetter) {
  // The texts cover a tag pair, an entity, a bare ampersand, the markup helper's name output, and
  // two nestings of the same table text with 16 and 5000.
  const QStringList texts = {QStringLiteral("<b>Bò</b>"),
                             QStringLiteral("A &amp; B"),
                             QStringLiteral("A & B"),
                             markup.name(QStringLiteral("Phở bò")),
                             MarkupTexts::nested(QStringLiteral("Bàn 5"), 16),
                             MarkupTexts::nested(QStringLiteral("Bàn 5"), 5000)};
  const Piece pieces[] = {
      {"label", [this](const QString& text) { return shown(new AppLabel(text)); }},
      {"label given its text later",
       [this](const QString& text) {
         // Built with a harmless text and then given the outside text, so the check covers setText
         // and not only the constructor.
         auto* label = new AppLabel(QStringLiteral("Bàn"));
         label->setText(text);
         return shown(label);
       }},
      {"dialog title and message",
       [this](const QString& text) {
         // The same text serves as title and message, so one card checks both paths.
         auto* card = new DialogCard(text);
         card->setMessage(text);
         return shown(card);
       }},
      {"processing", [this](const QString& text) { return shown(new ProcessingWidget(text)); }},
      {"placeholder", [this](const QString& text) { return shown(AppTextStyle::messageLabel(text)); }},
      {"app bar", [this](const QString& text) { return shown(new AppBarWidget(text)); }},
      {"title", [this](const QString& text) { return shown(new TitleSimpleWidget(text)); }},
      {"order call note", [this](const QString& text) { return shown(new NoteOrderTimeWidget(text)); }},
      {"line note", [this](const QString& text) { return shown(BuilderWidget::buildNoteForItem(text)); }},
      {"notice",
       [this](const QString& text) {
         // showDoneSnackBar returns nothing here, so the notice is read back from the frame's
         // overlay after the turns.
         showDoneSnackBar(&frame(), text);
         spinTurns();
         return NoticeOverlay::of(&frame())->current();
       },
       true},
  };
  // Each of the ten pieces meets each of the six texts, which makes 60 checks.
  for (const Piece& piece : pieces) {
    for (const QString& text : texts) {
      // Only the first 40 characters go into the trace, because the nested texts are long.
      SCOPED_TRACE(std::string(piece.name) + ": " + text.left(40).toStdString());
      QWidget* widget = piece.make(text);
      ASSERT_NE(widget, nullptr);
      EXPECT_TRUE(showsLiterally(widget, {text}));
      // The notice belongs to the overlay and is hidden through it. Every other piece is deleted,
      // so the next text gets a fresh piece.
      if (piece.notice)
        NoticeOverlay::of(&frame())->hideCurrent();
      else
        delete widget;
    }
  }
}

TEST_F(PlainTextTest, AToolTipShowsItsTextLetterForLetterAndKeepsItForAccessibility) {
  const QString text = QStringLiteral("<b>Bò</b> & ") + markup.name(QStringLiteral("Phở"));
  auto* button = new QToolButton(&frame());
  // The button has its own accessible name, so the tool tip is expected in the description and not
  // in the name.
  button->setAccessibleName(QStringLiteral("Tải lại"));
  setPlainToolTip(button, text);
  button->show();
  spinTurns();
  EXPECT_EQ(button->toolTip(), text);
  const auto element = elementOf(readAloud(&frame()), button);
  ASSERT_TRUE(element.has_value());
  EXPECT_EQ(element->description, text) << "a screen reader reads the tool tip as it is";

  // A ToolTip help event at (2, 2) is sent straight to the button. The tip then opens without
  // waiting for a hover.
  QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(button, &help);
  QLabel* tip = nullptr;
  EXPECT_TRUE(spinUntil([&] {
    // Qt's tool tip is a top-level QLabel named "qtooltip_label". A visible one is taken as the
    // tip that was shown.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible()) tip = qobject_cast<QLabel*>(w);
    return tip != nullptr;
  })) << "no tool tip shown";
  ASSERT_NE(tip, nullptr);
  QString drawn = paintedTexts(tip).join(QString());
  drawn.replace(QChar::Nbsp, QLatin1Char(' '));
  // Non-breaking spaces become spaces, and then every space is removed on both sides. Wrapping and
  // spacing in the drawing therefore do not count, only the letters in order. For example,
  // "<b>Bò</b> & X" compares as "<b>Bò</b>&X".
  EXPECT_EQ(drawn.simplified().remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
  // Hidden here so the tip does not stay on screen into the next test.
  QToolTip::hideText();
}

TEST_F(PlainTextTest, TheProgramsOwnRichLabelKeepsItsMarkupAndSaysItsWords) {
  const QString outside = QStringLiteral("<b>Bò</b> & bê");
  // The program's own span formats the text. The outside part goes through toHtmlEscaped, so
  // "<b>Bò</b> & bê" turns into entities in the markup and is drawn back as the same letters.
  AppLabel* label =
      AppLabel::rich(QStringLiteral("<span style=\"font-weight:700\">Bàn:</span> ") + outside.toHtmlEscaped());
  shown(label);
  // With spaces removed, the drawn text must equal "Bàn:<b>Bò</b>&bê". The span's tags are not
  // drawn.
  EXPECT_EQ(paintedTexts(label).join(QString()).remove(QLatin1Char(' ')),
            QString(QStringLiteral("Bàn:") + outside).remove(QLatin1Char(' ')))
      << "the own tags format, the escaped outside part is drawn as it is";
  const auto element = elementOf(readAloud(label), label);
  ASSERT_TRUE(element.has_value());
  // The spoken name keeps the space after the colon: "Bàn: <b>Bò</b> & bê".
  EXPECT_EQ(element->name, QStringLiteral("Bàn: ") + outside);
}

}  // namespace
