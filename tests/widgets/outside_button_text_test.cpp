// A text from outside the program on a button (a dish, a table, a category, a printer's place)
// makes no keyboard shortcut: Alt with the letter after its '&' presses nothing. The button draws
// and says the text letter for letter, and announces no shortcut.

#include "features/dialogs/choice_printer_location_dialog.h"
#include "features/pages/cooking/confirm_cooking_widget.h"
#include "features/pages/cooking/cook_finish_widget.h"
#include "features/pages/cooking/cook_start_widget.h"
#include "features/pages/dish_control/dish_control_products_widget.h"
#include "features/pages/finish/finish_box_parts.h"
#include "features/pages/finish/finish_line_item_widget.h"
#include "features/widgets/side_rail.h"
#include "support/await_task.h"
#include "support/screen_reader.h"
#include "support/widget_fixture.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace qzx;

using namespace widget_test;
using test_support::awaitTask;

namespace {

// The printer location provider is replaced by one location whose name is read from the fixture's
// name field each time the provider runs. Activating the window is needed because Alt shortcuts
// only reach an active window.
class OutsideButtonTextTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    makeFrame({printerLocationProvider.overrideWith([this](ProviderRef) -> QCoro::Task<QList<PrinterLocationModel>> {
      PrinterLocationModel location;
      location.id = 1;
      location.name = name;
      location.printer.ip = QStringLiteral("127.0.0.2");
      location.printer.port = 9100;
      co_return QList{location};
    })});
    frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
  }

  // The piece in the window, sized as it asks and at least 600 wide (no title is cut short).
  QWidget* shown(QWidget* piece) {
    piece->setParent(navigator()->rootPage());
    // Example: a size hint of 300×40 becomes 600×60, then is clipped to the frame's size.
    piece->resize(piece->sizeHint().expandedTo(QSize(600, 60)).boundedTo(frame().size()));
    piece->show();
    spinTurns();
    return piece;
  }

  QString name;  // the outside text of the case
};

// A fixed cooking line whose dish name and table name come from the case.
LineItemModel dishLine(const QString& name, const QString& table) {
  LineItemModel line;
  line.id = 11;
  line.itemId = 7;
  line.name = name;
  line.quantity = 2;
  line.status = LineStatus::cooking;
  line.timesOrder = 2;
  line.table = TableModel{.id = 3, .name = table};
  line.quantityJoin = 2;
  return line;
}

// A rail of text rows, as the dish control page's categories (a rail keeps its look by reference).
const SideRailLook kTextRows{
    .entryHeight = 52, .label = AppTextStyle::regular(), .chosenLabel = AppTextStyle::bold(), .indent = 28};

// A button showing an outside text, the text it draws and says, and what removes it.
struct ShownButton {
  // title is the text the button must draw and be read as. For some rows it wraps the name, as in
  // "Bàn Gà &Xôi (#2)".
  QAbstractButton* button = nullptr;
  QString title;
  std::function<void()> close;
};

// name labels the trace; make builds the piece around a given outside text.
struct ButtonPiece {
  const char* name;
  std::function<ShownButton(const QString& name)> make;
};

TEST_F(OutsideButtonTextTest, AnAmpersandInAnOutsideTextMakesNoShortcutAndIsDrawnAndSaidAsItIs) {
  // Shortcuts reach the buttons of this window: Alt+K presses the program's own "&Kiểm tra".
  auto* control = new QPushButton(QStringLiteral("&Kiểm tra"), navigator()->rootPage());
  control->move(0, 680);
  control->show();
  spinTurns();

  FinishLineContext context(container());
  // widget shows a containing piece and reports a button inside it, and deleting the piece removes
  // both. self serves pieces that are the button itself.
  const auto widget = [this](QWidget* piece, QAbstractButton* button, const QString& title) {
    shown(piece);
    return ShownButton{button, title, [piece] { delete piece; }};
  };
  const auto self = [widget](QAbstractButton* button, const QString& title) { return widget(button, button, title); };
  const ButtonPiece pieces[] = {
      {"return row by table",
       [&](const QString& text) {
         return self(new FinishLineItemWidget(&context, dishLine(text, QStringLiteral("5")),
                                              FinishLineItemWidget::Mode::byTable, false),
                     text);
       }},
      {"return row by dish",
       [&](const QString& text) {
         return self(new FinishLineItemWidget(&context, dishLine(QStringLiteral("Nem rán"), text),
                                              FinishLineItemWidget::Mode::byDish, false),
                     QStringLiteral("Bàn ") + text + QStringLiteral(" (#2)"));
       }},
      {"return box header",
       [&](const QString& text) {
         return self(new FinishBoxHeaderWidget(text, QStringLiteral("3"), Qt::white, Qt::black), text);
       }},
      {"cooking chip",
       [&](const QString& text) {
         const LineItemModel dish = dishLine(text, QStringLiteral("5"));
         return self(new ItemsWaitingFinishLineWidget(dish, {dish}), text);
       }},
      {"kitchen dish box header",
       [&](const QString& text) {
         const LineItemModel dish = dishLine(text, QStringLiteral("5"));
         auto* box = new BoxDishCookingWidget(container(), dish, {dish}, false, [](QList<LineItemModel>) {});
         return widget(box, box->findChild<QAbstractButton*>(QStringLiteral("boxHeader")), text);
       }},
      {"start dialog table row",
       [&](const QString& text) {
         return self(new ConfirmCookingLineRow(dishLine(QStringLiteral("Nem rán"), text)),
                     QStringLiteral("Bàn ") + text);
       }},
      {"dish control multi-select row",
       [&](const QString& text) {
         ProductModel product;
         product.id = 4;
         product.name = text;
         return self(new DishControlProductLineMultiSelect(product, false), text);
       }},
      {"category rail entry",
       [&](const QString& text) {
         auto* rail = new SideRail(kTextRows);
         SideRailEntry* entry = rail->addEntry(1, std::nullopt, text);
         rail->column()->addWidget(entry);
         return widget(rail, entry, text);
       }},
      {"category group header",
       [&](const QString& text) {
         auto* rail = new SideRail(kTextRows);
         QWidget* body = nullptr;
         SideRailEntry* header = rail->addGroup(2, text, {{3, QStringLiteral("Bia")}}, &body);
         rail->column()->addWidget(header);
         rail->column()->addWidget(body);
         return widget(rail, header, text);
       }},
      {"printer place in the location dialog",
       [&](const QString& text) {
         // The dialog's task is held in a shared_ptr so the close lambda can await it after
         // pressing cancel. Its row shows the provider's location, whose name is the fixture's
         // name field.
         auto chosen = std::make_shared<QCoro::Task<std::optional<PrinterLocationModel>>>(
             showChoicePrinterLocationDialog(navigator()->rootPage(), container()));
         QRadioButton* row = nullptr;
         // The assignment inside the predicate keeps the row once it is visible.
         spinUntil([&] { return (row = findVisible<QRadioButton>(topRoute(), QStringLiteral("locationRow"))); });
         return ShownButton{row, text, [this, chosen] {
                              click(findVisible<QAbstractButton>(topRoute(), QStringLiteral("cancelButton")));
                              awaitTask(std::move(*chosen));
                            }};
       }},
  };
  struct Name {
    const char* text;
    Qt::Key key;  // the letter after its '&'
  };
  // In "Gà &Xôi" the '&' sits before X. In "Gà & Xôi" it sits before a space. Each case presses
  // Alt with that key.
  for (const Name& n : {Name{"Gà &Xôi", Qt::Key_X}, Name{"Gà & Xôi", Qt::Key_Space}}) {
    // Set before make, so the overridden provider returns this name.
    name = QString::fromUtf8(n.text);
    for (const ButtonPiece& piece : pieces) {
      SCOPED_TRACE(std::string(piece.name) + ": " + n.text);
      const ShownButton shown = piece.make(name);
      ASSERT_NE(shown.button, nullptr);
      ASSERT_TRUE(shown.button->isVisible());
      // Recorded so a toggle caused by the shortcut would show as a changed check state.
      const bool checked = shown.button->isChecked();
      QSignalSpy pressed(shown.button, &QAbstractButton::clicked);
      QSignalSpy controlPressed(control, &QAbstractButton::clicked);
      QTest::keyClick(&frame(), n.key, Qt::AltModifier);
      EXPECT_FALSE(shown.button->isDown());
      // A press by shortcut lands after a short animation: the control's, started after it, lands later.
      QTest::keyClick(&frame(), Qt::Key_K, Qt::AltModifier);
      // The control's press proves Alt shortcuts are live. Because it lands after any press from
      // the first key would, a zero count at this point is final.
      EXPECT_TRUE(spinUntil([&] { return controlPressed.count() == 1; }));
      EXPECT_EQ(pressed.count(), 0) << "Alt and the letter after '&' pressed the button";
      EXPECT_EQ(shown.button->isChecked(), checked);

      EXPECT_TRUE(paintedTexts(shown.button).contains(shown.title))
          << paintedTexts(shown.button).join(QStringLiteral(" | ")).toStdString();
      // Reads the window as a screen reader would and finds this button's element.
      const auto said = elementOf(readAloud(&frame()), shown.button);
      ASSERT_TRUE(said.has_value());
      EXPECT_EQ(said->name.toStdString(), shown.title.toStdString());
      EXPECT_EQ(QAccessible::queryAccessibleInterface(shown.button)->text(QAccessible::Accelerator).toStdString(), "")
          << "no shortcut is announced";
      // Removes the piece and spins, so it is gone before the next piece is shown.
      shown.close();
      spinTurns();
    }
  }
}

}  // namespace
