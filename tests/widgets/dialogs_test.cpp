// The shared dialogs: their texts and buttons, their answers, that nothing closes them from
// outside, and the screen context and location chooser built on them.

#include "features/dialogs/app_dialogs.h"
#include "features/dialogs/choice_printer_location_dialog.h"
#include "features/dialogs/widget_screen_context.h"
#include "features/widgets/app_empty_widget.h"
#include "features/widgets/app_error_simple_widget.h"
#include "features/widgets/app_loading_simple_widget.h"
#include "support/await_task.h"
#include "support/demo_data.h"
#include "support/fake_pos_server.h"
#include "configs/api_config.h"
#include "support/widget_fixture.h"

#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>

#include <deque>

using namespace qzx;

using namespace widget_test;
using test_support::awaitTask;

namespace {

class DialogTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    makeFrame(overrides());
  }
  virtual QList<ProviderOverride> overrides() { return {}; }

  // Every dialog in these tests is opened from the navigator's root page, so closing a dialog
  // leaves a route count of one.
  QWidget* place() { return navigator()->rootPage(); }

  // The visible buttons of the top route, left to right.
  QStringList buttonRow() {
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : topRoute()->findChildren<QAbstractButton*>()) {
      if (b->isVisible()) buttons << b;
    }
    // Sorting by the global x of each button's top-left corner gives the on-screen order, whatever
    // order the children were created in.
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
    QStringList out;
    for (auto* b : buttons) out << b->text();
    return out;
  }

  // Taps the barrier beside the dialog and presses Escape: the dialog must stay.
  void tryToCloseFromOutside(QWidget* dialog) {
    // The barrier is the dialog's parent widget, and the test requires one. A tap on it stands for
    // a tap outside the card.
    QWidget* barrier = dialog->parentWidget();
    ASSERT_NE(barrier, nullptr);
    // The point (5, 5) in the barrier's own coordinates is near its top-left corner, which is
    // taken to lie outside the card.
    QTest::mouseClick(barrier, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Escape goes to the focused widget when there is one, otherwise to the barrier, so whichever
    // widget would handle the key receives it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : barrier, Qt::Key_Escape);
    // Spinning lets any queued close take effect before the caller checks that the dialog is still
    // there.
    spinTurns();
  }
};

// One table row: the options to pass, where std::nullopt leaves an option unset so its default
// applies, then the expected title, the buttons from left to right, the label to press and the
// expected answer.
struct ConfirmCase {
  const char* name;
  std::optional<QString> title;
  std::optional<QString> actionTitle;
  bool notCancel;
  QString shownTitle;
  QStringList buttons;
  QString press;
  bool answer;
};

TEST_F(DialogTest, ConfirmActionShowsItsTextsAndAnswersByTheButtonPressed) {
  const ConfirmCase cases[] = {
      {"defaults, cancel", std::nullopt, std::nullopt, false, QStringLiteral("Xác nhận"),
       {QStringLiteral("Huỷ"), QStringLiteral("Đồng ý")}, QStringLiteral("Huỷ"), false},
      {"defaults, agree", std::nullopt, std::nullopt, false, QStringLiteral("Xác nhận"),
       {QStringLiteral("Huỷ"), QStringLiteral("Đồng ý")}, QStringLiteral("Đồng ý"), true},
      {"own texts", QStringLiteral("Đăng xuất"), QStringLiteral("Thoát"), false, QStringLiteral("Đăng xuất"),
       {QStringLiteral("Huỷ"), QStringLiteral("Thoát")}, QStringLiteral("Thoát"), true},
      {"no cancel", QStringLiteral("Chú ý"), QStringLiteral("Thử in lại"), true, QStringLiteral("Chú ý"),
       {QStringLiteral("Thử in lại")}, QStringLiteral("Thử in lại"), true},
  };
  // Each case opens a fresh dialog and must end with only the root route left, so one case cannot
  // leak into the next.
  for (const ConfirmCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConfirmActionOptions options;
    options.title = c.title;
    options.actionTitle = c.actionTitle;
    options.notCancel = c.notCancel;
    // The next line inspects the top route without spinning, so the card is already pushed by the
    // time showConfirmAction returns its task.
    auto answer = showConfirmAction(place(), QStringLiteral("Bạn muốn đăng xuất khỏi tài khoản này?"), options);
    auto* card = qobject_cast<DialogCard*>(topRoute());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->title(), c.shownTitle);
    EXPECT_TRUE(visibleTexts(card).contains(QStringLiteral("Bạn muốn đăng xuất khỏi tài khoản này?")));
    EXPECT_EQ(buttonRow(), c.buttons);
    click(buttonWithText(card, c.press));
    // The answer must be present in every case here, so neither the cancel button nor the action
    // button completes the task with std::nullopt.
    const std::optional<bool> result = awaitTask(std::move(answer));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.answer);
    // One route means the card was popped when its button was pressed.
    EXPECT_EQ(navigator()->routeCount(), 1);
  }
}

// A single button must sit within 2 px of the centre of the card's content area. For a pair, the
// three gaps (left edge, between the buttons, right edge) must agree within 3 px of each other.
TEST_F(DialogTest, ButtonsAreCentredAloneAndSpreadEvenlyInPairs) {
  for (const bool notCancel : {true, false}) {
    SCOPED_TRACE(notCancel ? "alone" : "pair");
    ConfirmActionOptions options;
    options.notCancel = notCancel;
    auto answer = showConfirmAction(place(), QStringLiteral("Tiếp tục?"), options);
    QWidget* card = topRoute();
    // Spinning first lets the layout place the buttons before their geometry is read.
    spinTurns();
    QList<QRect> boxes;
    for (const QString& label : buttonRow()) {
      QWidget* b = buttonWithText(card, label);
      // Each button's box is mapped into card coordinates so it can be compared with the card's
      // contentsRect.
      boxes << QRect(b->mapTo(card, QPoint()), b->size());
    }
    // The inner area is the card's contents rect minus the layout margins, which is the span the
    // buttons are laid out in.
    const QRect inner = card->contentsRect().marginsRemoved(card->layout()->contentsMargins());
    if (notCancel) {
      ASSERT_EQ(boxes.size(), 1);
      EXPECT_NEAR(boxes[0].center().x(), inner.center().x(), 2);
    } else {
      ASSERT_EQ(boxes.size(), 2);
      const int left = boxes[0].left() - inner.left();
      // QRect::right() is left + width - 1, so the middle gap counts one extra pixel. Example:
      // with inner 0..299 and buttons 20..119 and 140..279, the gaps are 20, 21 and 20, which the
      // tolerance absorbs.
      const int middle = boxes[1].left() - boxes[0].right();
      const int right = inner.right() - boxes[1].right();
      EXPECT_NEAR(left, middle, 3);
      EXPECT_NEAR(middle, right, 3);
    }
    saveScreenshot(&frame(), notCancel ? QStringLiteral("dialog_confirm_action_alone")
                                       : QStringLiteral("dialog_confirm_action"));
    // Closing the dialog before the next iteration keeps the route count at one when the loop
    // opens its next card.
    click(buttonWithText(card, notCancel ? QStringLiteral("Đồng ý") : QStringLiteral("Huỷ")));
    awaitTask(std::move(answer));
  }
}

// The action must run while the opener is still suspended, and after the card's route is already
// gone.
TEST_F(DialogTest, TheActionRunsAfterTheDialogHasGoneAndBeforeTheOpenerResumes) {
  bool openerResumed = false;
  // These starting values fail the checks below if the action never runs: a count of -1 is not 1,
  // and true fails EXPECT_FALSE.
  int routesWhenActionRan = -1;
  bool resumedWhenActionRan = true;
  ConfirmActionOptions options;
  options.action = [&] {
    routesWhenActionRan = navigator()->routeCount();
    resumedWhenActionRan = openerResumed;
  };
  // The options are taken by value so they survive the coroutine's suspension. The flag is set
  // only after the co_await returns.
  auto opener = [](QWidget* place, ConfirmActionOptions options, bool* resumed) -> QCoro::Task<std::optional<bool>> {
    const auto answer = co_await showConfirmAction(place, QStringLiteral("Xoá?"), options);
    *resumed = true;
    co_return answer;
  };
  // The following line clicks on the top route right away, so the coroutine has opened the card
  // before returning its task.
  auto task = opener(place(), options, &openerResumed);
  click(buttonWithText(topRoute(), QStringLiteral("Đồng ý")));
  // These are checked with no spin after the click, so the action ran during the click, with one
  // route left and the opener not yet resumed.
  EXPECT_EQ(routesWhenActionRan, 1);
  EXPECT_FALSE(resumedWhenActionRan);
  // The opener resumes only when it is awaited, and then passes the answer through unchanged.
  EXPECT_EQ(awaitTask(std::move(task)), std::optional<bool>(true));
  EXPECT_TRUE(openerResumed);
}

TEST_F(DialogTest, NoDialogClosesFromATapOutsideOrTheEscapeKey) {
  struct Opening {
    const char* name;
    std::function<void()> open;
  };
  // The tasks are kept here so they can be awaited after their routes are popped. The processing
  // handle lives outside the lambda so the overlay is not closed when the lambda returns.
  std::vector<QCoro::Task<>> running;
  ProcessingHandle processing;
  // The confirm and code dialogs are wrapped in Task<> coroutines that drop their answers, so all
  // four kinds fit one vector.
  const Opening openings[] = {
      {"confirm", [&] { running.push_back([](QWidget* p) -> QCoro::Task<> { co_await showConfirmAction(p, QStringLiteral("?")); }(place())); }},
      {"message", [&] { running.push_back(showMessage(place(), QStringLiteral("Đã lưu"))); }},
      {"code", [&] { running.push_back([](QWidget* p) -> QCoro::Task<> { co_await showConfirmInputDialog(p); }(place())); }},
      {"image", [&] { running.push_back(showImageDialog(place(), QStringLiteral("assets/images/login.png"))); }},
      {"processing", [&] { processing = showProcessing(place()); }},
  };
  for (const Opening& opening : openings) {
    SCOPED_TRACE(opening.name);
    opening.open();
    QWidget* dialog = topRoute();
    // Two routes: the root page and the dialog.
    ASSERT_EQ(navigator()->routeCount(), 2);
    // The fixture's unnamedControls must report nothing for any of these dialogs.
    EXPECT_EQ(unnamedControls(dialog), QStringList());
    tryToCloseFromOutside(dialog);
    EXPECT_EQ(navigator()->routeCount(), 2);
    EXPECT_EQ(topRoute(), dialog);
    // Popping from outside is how each dialog is closed here. It also ends the tasks awaited after
    // the loop.
    navigator()->popRoute();
    spinTurns();
  }
  for (auto& task : running) awaitTask(std::move(task));
}

TEST_F(DialogTest, MessageShowsItsTextsAndCompletesOnlyWhenClosed) {
  struct Case {
    std::optional<QString> title;
    std::optional<QString> action;
    QString shownTitle;
    QString shownAction;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, QStringLiteral("Thông báo"), QStringLiteral("Xác nhận")},
      {QStringLiteral("Lỗi"), QStringLiteral("Đóng"), QStringLiteral("Lỗi"), QStringLiteral("Đóng")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shownTitle.toStdString());
    // The table sets a title and an action together or neither, so *c.action is dereferenced only
    // when a title was given.
    auto done = c.title ? showMessage(place(), QStringLiteral("Lỗi xác thực"), *c.title, *c.action)
                        : showMessage(place(), QStringLiteral("Lỗi xác thực"));
    auto* card = qobject_cast<DialogCard*>(topRoute());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->title(), c.shownTitle);
    EXPECT_EQ(buttonRow(), QStringList{c.shownAction});
    spinTurns();
    // Even after spinning, the message has not completed: only its button finishes the task.
    EXPECT_FALSE(done.isReady());
    if (!c.title) saveScreenshot(&frame(), QStringLiteral("dialog_message"));
    click(buttonWithText(card, c.shownAction));
    awaitTask(std::move(done));
    EXPECT_EQ(navigator()->routeCount(), 1);
  }
}

TEST_F(DialogTest, ProcessingReturnsAtOnceAndStaysUntilItsOpenerCloses) {
  // Unlike the other dialogs, showProcessing returns a handle rather than a task, and the overlay
  // is already the top route when it returns.
  ProcessingHandle processing = showProcessing(place());
  auto* overlay = qobject_cast<ProcessingWidget*>(topRoute());
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(processing.isOpen());
  EXPECT_EQ(overlay->message(), QStringLiteral("Đang xử lý..."));
  EXPECT_TRUE(visibleTexts(overlay).contains(QStringLiteral("Đang xử lý...")));
  saveScreenshot(&frame(), QStringLiteral("dialog_processing"));
  // Closing may be deferred, so the route count is checked only after spinning.
  processing.close();
  spinTurns();
  EXPECT_EQ(navigator()->routeCount(), 1);
  EXPECT_FALSE(processing.isOpen());

  {
    // The handle is scoped to this block: its destruction at the closing brace is what removes the
    // overlay.
    const ProcessingHandle scoped = showProcessing(place(), QStringLiteral("Đang xác thực"));
    EXPECT_EQ(qobject_cast<ProcessingWidget*>(topRoute())->message(), QStringLiteral("Đang xác thực"));
  }
  spinTurns();
  EXPECT_EQ(navigator()->routeCount(), 1) << "the overlay goes with its handle";
}

TEST_F(DialogTest, ProcessingClosesOnlyItsOwnRouteNeverTheOneAboveIt) {
  ProcessingHandle processing = showProcessing(place());
  QWidget* overlay = topRoute();
  // A question asked while the work runs opens above the overlay.
  auto question = showMessage(place(), QStringLiteral("Thử in lại?"));
  QWidget* dialog = topRoute();
  ASSERT_NE(dialog, overlay);
  // Three routes: the root, the overlay, and the message pushed above the overlay.
  ASSERT_EQ(navigator()->routeCount(), 3);

  // Closing removes the overlay from the middle of the stack. The message above it stays on top
  // and its task stays pending.
  processing.close();
  spinTurns();
  EXPECT_EQ(navigator()->routeCount(), 2);
  EXPECT_EQ(topRoute(), dialog) << "the question stays open";
  EXPECT_FALSE(question.isReady());

  // A route closed by someone else leaves the handle with nothing to close.
  ProcessingHandle second = showProcessing(place());
  navigator()->popRoute();
  spinTurns();
  EXPECT_FALSE(second.isOpen());
  // With its route already gone, close() leaves the message on top rather than popping whatever is
  // now uppermost.
  second.close();
  EXPECT_EQ(topRoute(), dialog);
  click(buttonWithText(dialog, QStringLiteral("Xác nhận")));
  awaitTask(std::move(question));
  EXPECT_EQ(navigator()->routeCount(), 1);
}

TEST_F(DialogTest, SecurityCodeAnswersTheTrimmedTextOrNothing) {
  struct Case {
    const char* name;
    QString typed;
    QString press;
    std::optional<QString> answer;
  };
  // An empty confirmation answers an empty but present QString, while cancel answers std::nullopt,
  // so the two outcomes stay distinguishable.
  const Case cases[] = {
      {"trimmed", QStringLiteral("  862937 "), QStringLiteral("Xác thực"), QStringLiteral("862937")},
      {"empty", QString(), QStringLiteral("Xác thực"), QString()},
      {"cancel", QStringLiteral("862937"), QStringLiteral("Huỷ"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto answer = showConfirmInputDialog(place());
    auto* dialog = qobject_cast<ConfirmInputDialog*>(topRoute());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Mã bảo mật"));
    QLineEdit* field = dialog->field();
    EXPECT_TRUE(field->text().isEmpty()) << "every opening starts empty";
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Nhập mã bảo mật"));
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(field->inputMethodHints() & Qt::ImhDigitsOnly);
    EXPECT_EQ(buttonRow(), (QStringList{QStringLiteral("Huỷ"), QStringLiteral("Xác thực")}));
    // keyClicks with an empty string types nothing, so the empty case confirms an untouched field.
    QTest::keyClicks(field, c.typed);
    if (QString(c.name) == QLatin1String("trimmed")) saveScreenshot(&frame(), QStringLiteral("dialog_security_code"));
    click(buttonWithText(dialog, c.press));
    EXPECT_EQ(awaitTask(std::move(answer)), c.answer);
  }
}

TEST_F(DialogTest, ImageDialogShowsTheAssetAndClosesWithItsButton) {
  auto closed = showImageDialog(place(), QStringLiteral("assets/images/login.png"));
  QWidget* dialog = topRoute();
  // The image label and the close button are found by object name rather than by text.
  auto* image = dialog->findChild<QLabel*>(QStringLiteral("image"));
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->pixmap().isNull());
  saveScreenshot(&frame(), QStringLiteral("dialog_image"));
  click(dialog->findChild<QWidget*>(QStringLiteral("closeButton")));
  awaitTask(std::move(closed));
  EXPECT_EQ(navigator()->routeCount(), 1);
}

TEST_F(DialogTest, ScreenContextOpensTheDialogsWhileItsScreenLivesAndAnswersNothingAfter) {
  // The navigator takes the screen as its root page. Replacing the root page later deletes this
  // widget.
  auto* screen = new QWidget;
  navigator()->setRootPage(screen);
  WidgetScreenContext context(screen, container());
  auto answer = context.showConfirmAction(QStringLiteral("Huỷ món?"));
  ASSERT_NE(qobject_cast<DialogCard*>(topRoute()), nullptr);
  click(buttonWithText(topRoute(), QStringLiteral("Đồng ý")));
  EXPECT_EQ(awaitTask(std::move(answer)), std::optional<bool>(true));

  auto message = context.showMessage(QStringLiteral("Lỗi"));
  click(buttonWithText(topRoute(), QStringLiteral("Xác nhận")));
  awaitTask(std::move(message));

  // Once the old screen is gone, the context must complete at once with std::nullopt and push no
  // route. That is why the await needs no click.
  navigator()->setRootPage(new QWidget);
  spinTurns();  // the old screen is deleted
  EXPECT_EQ(awaitTask(context.showConfirmAction(QStringLiteral("?"))), std::nullopt);
  EXPECT_EQ(navigator()->routeCount(), 1);
}

// The location chooser over a scripted location source: each load takes the next answer, and
// waits for the gate when one is set.
class LocationDialogTest : public DialogTest {
 protected:
  // A missing list makes the scripted load throw. A gate, when set, holds the load until the gate
  // is opened.
  struct Load {
    std::optional<QList<PrinterLocationModel>> locations;  // none: the load fails
    Gate* gate = nullptr;
  };
  // Loads are consumed from the front. loadCount counts every call, including calls made after the
  // queue has run out.
  std::deque<Load> loads;
  int loadCount = 0;

  QList<ProviderOverride> overrides() override {
    return {printerLocationProvider.overrideWith([this](ProviderRef) -> QCoro::Task<QList<PrinterLocationModel>> {
      ++loadCount;
      // An empty queue yields Load{}, which has no locations, so any extra load fails. The entry
      // is popped before the gate is awaited, so a load started meanwhile takes the next entry.
      const Load load = loads.empty() ? Load{} : loads.front();
      if (!loads.empty()) loads.pop_front();
      if (load.gate) co_await load.gate->wait();
      // The exception text is never shown to the user, as the failed-load test checks.
      if (!load.locations) throw std::runtime_error("Không kết nối được máy chủ");
      co_return *load.locations;
    })};
  }

  // The printer takes the location's name and a fixed address, with port 9100 + id; for example,
  // id 3 gives port 9103.
  static PrinterLocationModel location(qint64 id, const QString& name) {
    PrinterLocationModel l;
    l.id = id;
    l.name = name;
    l.printer.name = name;
    l.printer.ip = QStringLiteral("127.0.0.2");
    l.printer.port = 9100 + id;
    return l;
  }

  // The confirm button is found by its object name on the current top route.
  QWidget* confirm() { return topRoute()->findChild<QWidget*>(QStringLiteral("confirmButton")); }
};

TEST_F(LocationDialogTest, ASingleLocationIsChosenWithoutATap) {
  loads.push_back({QList{location(1, QStringLiteral("Bếp nóng"))}});
  auto chosen = showChoicePrinterLocationDialog(place(), container());
  // Loading is asynchronous, so the test spins until a visible radio button appears.
  ASSERT_TRUE(spinUntil([&] { return findVisible<QRadioButton>(topRoute()) != nullptr; }));
  EXPECT_EQ(static_cast<DialogCard*>(topRoute())->title(), QStringLiteral("Chọn khu vực in"));
  EXPECT_TRUE(findVisible<QRadioButton>(topRoute())->isChecked());
  click(confirm());
  const auto answer = awaitTask(std::move(chosen));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->id, 1);
}

TEST_F(LocationDialogTest, ATappedRowIsTheAnswerAndCancelAnswersNothing) {
  const QList<PrinterLocationModel> three{location(1, QStringLiteral("Bếp nóng")), location(2, QStringLiteral("Bếp lạnh")),
                                          location(3, QStringLiteral("Quầy bar"))};
  loads.push_back({three});
  auto chosen = showChoicePrinterLocationDialog(place(), container());
  // The rows are read back in findChildren order, which must match the order of the loaded list.
  ASSERT_TRUE(spinUntil([&] { return topRoute()->findChildren<QRadioButton*>().size() == 3; }));
  const auto rows = topRoute()->findChildren<QRadioButton*>();
  QStringList names;
  for (auto* row : rows) names << row->text();
  EXPECT_EQ(names, (QStringList{QStringLiteral("Bếp nóng"), QStringLiteral("Bếp lạnh"), QStringLiteral("Quầy bar")}));
  click(rows[2]);
  saveScreenshot(&frame(), QStringLiteral("dialog_choose_location"));
  click(confirm());
  // The whole chosen model must equal the third location, not just its id.
  EXPECT_EQ(awaitTask(std::move(chosen)), std::optional(three[2]));

  // A second opening queues another answer. The final count of 2 shows that the chooser does not
  // reuse the first result.
  loads.push_back({three});
  auto cancelled = showChoicePrinterLocationDialog(place(), container());
  ASSERT_TRUE(spinUntil([&] { return findVisible<QRadioButton>(topRoute()) != nullptr; }));
  click(topRoute()->findChild<QWidget*>(QStringLiteral("cancelButton")));
  EXPECT_EQ(awaitTask(std::move(cancelled)), std::nullopt);
  EXPECT_EQ(loadCount, 2) << "each opening loads afresh";
}

TEST_F(LocationDialogTest, AFailedLoadShowsTheFixedTextOffersARetryAndConfirmsNothing) {
  Gate retried;
  // The first load fails at once. The retry also fails, but only after the gate opens, which keeps
  // the spinner visible long enough to check.
  loads.push_back({std::nullopt});
  loads.push_back({std::nullopt, &retried});
  auto chosen = showChoicePrinterLocationDialog(place(), container());
  ASSERT_TRUE(spinUntil([&] { return findVisible(topRoute(), QStringLiteral("AppErrorSimpleWidget")) != nullptr; }));
  EXPECT_TRUE(visibleTexts(topRoute()).contains(QStringLiteral("Có lỗi xảy ra, vui lòng thử lại")));
  EXPECT_FALSE(visibleTexts(topRoute()).contains(QStringLiteral("Không kết nối được máy chủ")));
  click(topRoute()->findChild<QWidget*>(QStringLiteral("retryButton")));
  ASSERT_TRUE(spinUntil([&] { return findVisible(topRoute(), QStringLiteral("AppLoadingSimpleWidget")) != nullptr; }));
  EXPECT_TRUE(visibleTexts(topRoute()).contains(QStringLiteral("Đang tải dữ liệu")));
  retried.open();
  ASSERT_TRUE(spinUntil([&] { return findVisible(topRoute(), QStringLiteral("AppErrorSimpleWidget")) != nullptr; }));
  // Confirming from the error state answers std::nullopt. The count of 2 is the first load plus
  // one retry.
  click(confirm());
  EXPECT_EQ(awaitTask(std::move(chosen)), std::nullopt);
  EXPECT_EQ(loadCount, 2);
}

TEST_F(LocationDialogTest, AnEmptyListOffersAReloadThatShowsTheSpinnerAgain) {
  Gate second;
  // The first opening consumes the empty answer. The gated single row stays queued for the reload
  // in the second opening.
  loads.push_back({QList<PrinterLocationModel>{}});
  loads.push_back({QList{location(4, QStringLiteral("Bếp nướng"))}, &second});
  auto chosen = showChoicePrinterLocationDialog(place(), container());
  ASSERT_TRUE(spinUntil([&] { return findVisible(topRoute(), QStringLiteral("AppEmptyWidget")) != nullptr; }));
  EXPECT_EQ(findVisible<AppEmptyWidget>(topRoute())->message(), QStringLiteral("Không có khu vực nào"));
  click(confirm());
  EXPECT_EQ(awaitTask(std::move(chosen)), std::nullopt) << "nothing chosen in an empty list";

  // Pushed to the front, this empty answer is what the second opening loads first, so its reload
  // takes the gated single-row answer.
  loads.push_front({QList<PrinterLocationModel>{}});
  auto again = showChoicePrinterLocationDialog(place(), container());
  ASSERT_TRUE(spinUntil([&] { return buttonWithText(topRoute(), QStringLiteral("Tải lại")) != nullptr; }));
  click(buttonWithText(topRoute(), QStringLiteral("Tải lại")));
  ASSERT_TRUE(spinUntil([&] { return findVisible(topRoute(), QStringLiteral("AppLoadingSimpleWidget")) != nullptr; }));
  // Opening the gate releases the single row, so the spinner gives way to one radio button.
  second.open();
  ASSERT_TRUE(spinUntil([&] { return findVisible<QRadioButton>(topRoute()) != nullptr; }));
  click(confirm());
  const auto answer = awaitTask(std::move(again));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->name, QStringLiteral("Bếp nướng"));
}

// This uses the plain fixture, so the location provider is not overridden and the chooser fetches
// from the fake server.
TEST_F(DialogTest, TheLocationChooserLoadsFromTheServer) {
  FakePosServer server;
  server.setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/printer-location"),
                   FakeAnswer::json(DemoData::printerLocationAnswer()));
  // The API base is pointed at the fake server before the chooser opens.
  ApiConfig::changeApi(server.baseUrl());
  auto chosen = showChoicePrinterLocationDialog(place(), container());
  ASSERT_TRUE(spinUntil([&] { return topRoute()->findChildren<QRadioButton*>().size() == DemoData::kLocationIds.size(); }));
  click(topRoute()->findChild<QWidget*>(QStringLiteral("confirmButton")));
  const auto answer = awaitTask(std::move(chosen));
  ASSERT_TRUE(answer.has_value());
  // Confirming without a tap answers the location whose id is first in DemoData::kLocationIds.
  EXPECT_EQ(answer->id, DemoData::kLocationIds.first());
}

}  // namespace
