// The help screen's sections for each list it is given and its inert samples; the update screen
// in each state of the update source, its message port, and the start-up check that opens it.

#include "app/start_gates.h"
#include "cores/services/background_downloader.h"
#include "cores/services/detached_task.h"
#include "features/pages/help/help_page.h"
#include "features/pages/update_app/update_app_notifier.h"
#include "features/pages/update_app/update_app_page.h"
#include "features/widgets/app_bar_widget.h"
#include "features/widgets/filled_button.h"
#include "support/widget_fixture.h"

#include <QComboBox>
#include <QScrollArea>

using namespace qzx;

using namespace widget_test;

namespace {

// Fixture for the help screen: openHelp builds a fresh HelpPage for a key list and pushes it,
// while page is a QPointer, so it reads null once the page is destroyed elsewhere.
class HelpScreen : public WidgetTest {
 protected:
  // The page is deleted and queued events are spun off before the base teardown runs, so the help
  // widgets go away while the frame they sit in still exists.
  void TearDown() override {
    delete page.data();
    spinTurns(3);
    WidgetTest::TearDown();
  }
  // The frame is made only on the first call, so the cases in a loop share one window and
  // navigator. Each call replaces the held page with a new one built from the given keys, then
  // spins so it lays out.
  HelpPage* openHelp(QList<MenuHomeKey> keys) {
    if (!container_) makeFrame();
    // Deleting the previous page first means each loop case checks only the page it just opened,
    // not one stacked over an older one.
    delete page.data();
    page = new HelpPage(keys);
    startTask(push(navigator(), page), "Mở trợ giúp");
    spinTurns();
    return page;
  }
  // The titles of the section title bars, top to bottom.
  QStringList titles() {
    QStringList out;
    for (auto* label : page->findChildren<QLabel*>(QStringLiteral("helpTitle"))) out << label->text();
    return out;
  }
  QPointer<HelpPage> page;
};

// Whatever order the keys come in, the sections come out as common first, then dashboard, cooking
// and finish for the keys present. A repeated key adds its section once, and an empty list leaves
// the common section alone.
TEST_F(HelpScreen, SectionsFollowTheFixedOrderWhateverTheListHolds) {
  using K = MenuHomeKey;
  struct Case {
    const char* what;
    QList<MenuHomeKey> keys;
    QStringList sections;
    QStringList titles;
  };
  const QString common = QStringLiteral("CommonHelpWidget"), dashboard = QStringLiteral("DashboardHelpWidget"),
                cooking = QStringLiteral("CookingHelpWidget"), finish = QStringLiteral("FinishHelpWidget");
  // The reversed case gives no titles, so the check at the title bars is skipped for it and only
  // the section names are compared.
  const Case cases[] = {
      {"the drawer's list",
       {K::dashboard, K::cooking, K::finish},
       {common, dashboard, cooking, finish},
       {QStringLiteral("Chung"), QStringLiteral("Quản lý chung"), QStringLiteral("Bếp"), QStringLiteral("Trả đồ")}},
      {"reversed", {K::finish, K::cooking, K::dashboard}, {common, dashboard, cooking, finish}, {}},
      {"empty: the common section alone", {}, {common}, {QStringLiteral("Chung")}},
      {"return and overview",
       {K::finish, K::dashboard},
       {common, dashboard, finish},
       {QStringLiteral("Chung"), QStringLiteral("Quản lý chung"), QStringLiteral("Trả đồ")}},
      {"kitchen twice", {K::cooking, K::cooking}, {common, cooking}, {QStringLiteral("Chung"), QStringLiteral("Bếp")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openHelp(c.keys);
    EXPECT_EQ(page->sectionNames(), c.sections);
    if (!c.titles.isEmpty()) {
      EXPECT_EQ(titles(), c.titles);
    }
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Trợ giúp"));
    // For each of the four section names, a child object with that name must exist exactly when
    // the case lists that section.
    for (const QString& name : {common, dashboard, cooking, finish})
      EXPECT_EQ(page->findChild<QWidget*>(name) != nullptr, c.sections.contains(name)) << name.toStdString();
  }
}

// All three keys are given so every section exists; each section's explanation labels are then
// read in child order and compared with the expected texts.
TEST_F(HelpScreen, EachSectionExplainsItsSamples) {
  openHelp({MenuHomeKey::dashboard, MenuHomeKey::cooking, MenuHomeKey::finish});
  // Looks a section up by object name and collects its helpExplanation labels. A missing section
  // would be dereferenced as null, which the full key list above rules out.
  auto explanations = [&](const char* section) {
    QStringList out;
    for (auto* label : page->findChild<QWidget*>(QString::fromLatin1(section))
                           ->findChildren<QLabel*>(QStringLiteral("helpExplanation")))
      out << label->text();
    return out;
  };
  EXPECT_EQ(explanations("CommonHelpWidget"),
            (QStringList{QStringLiteral("Mới gọi"), QStringLiteral("Đã gửi xuống bếp nhưng chưa nấu"),
                         QStringLiteral("Đang nấu"), QStringLiteral("Đã nấu xong")}));
  EXPECT_EQ(explanations("DashboardHelpWidget"),
            (QStringList{QStringLiteral("Món mới được gọi 3 phút trước"),
                         QStringLiteral("Thời gian làm món chậm hơn 5 phút so với mong muốn"),
                         QStringLiteral("Yêu cầu huỷ món trong đơn."), QStringLiteral("X - Từ chối huỷ"),
                         QStringLiteral("V - Chấp nhận huỷ")}));
  EXPECT_EQ(explanations("CookingHelpWidget"),
            (QStringList{QStringLiteral("Nhấn để bắt đầu nấu 1 món riêng"),
                         QStringLiteral("Nhấn để xác nhận đã nấu xong món"),
                         QStringLiteral("Nhấn để bắt đầu nấu tất cả các món trong danh sách"),
                         QStringLiteral("Nhấn để xác nhận đã nấu xong tất cả các món trong danh sách")}));
  EXPECT_EQ(explanations("FinishHelpWidget"),
            (QStringList{QStringLiteral("Lựa chọn máy in để in bill trả đồ"),
                         QStringLiteral("Số lượng món đã nấu xong / tổng số món trong bếp"),
                         QStringLiteral("Đủ món -> Có thể trả đồ"), QStringLiteral("Thiếu món -> Không thể trả đồ")}));

  // The four status icons are the line-status pictures, drawn.
  QStringList assets;
  // Each status icon carries its asset path as a property, and a null pixmap would mean the
  // picture was not loaded.
  for (auto* icon : page->findChildren<QLabel*>(QStringLiteral("statusIcon"))) {
    assets << icon->property("asset").toString();
    EXPECT_FALSE(icon->pixmap().isNull()) << icon->property("asset").toString().toStdString();
  }
  EXPECT_EQ(
      assets,
      (QStringList{QStringLiteral("assets/icons/new_order.png"), QStringLiteral("assets/icons/sent_to_kitchen.png"),
                   QStringLiteral("assets/icons/cooking.png"), QStringLiteral("assets/icons/cook_done.png")}));
  // The sample buttons: the time chips in their colours and the kitchen's list buttons.
  QStringList buttons;
  for (auto* button : page->findChildren<FilledButton*>()) buttons << button->text();
  EXPECT_EQ(buttons, (QStringList{QStringLiteral("3 phút"), QStringLiteral("-5 phút"), QStringLiteral("Bắt đầu"),
                                  QStringLiteral("Hoàn thành")}));
  // The two time chips take their fill from the AppColors constants, read as ARGB through
  // QColor::fromRgba.
  EXPECT_EQ(static_cast<FilledButton*>(buttonWithText(page, QStringLiteral("3 phút")))->background(),
            QColor::fromRgba(AppColors::titleOrderTimeNewColor));
  EXPECT_EQ(static_cast<FilledButton*>(buttonWithText(page, QStringLiteral("-5 phút")))->background(),
            QColor::fromRgba(AppColors::titleOrderTimeDelayColor));
  QStringList chips;
  // Count chips expose their text through a plainText property rather than QLabel::text, and three
  // are expected in child order.
  for (auto* chip : page->findChildren<QLabel*>(QStringLiteral("countChip")))
    chips << chip->property("plainText").toString();
  EXPECT_EQ(chips, (QStringList{QStringLiteral("0/2"), QStringLiteral("2/2"), QStringLiteral("1/2")}));
  EXPECT_EQ(unnamedControls(page), QStringList());

  // The whole guide, as tall as it is.
  QWidget* content = page->scrollArea()->widget();
  // The content is grown to at least its size hint for the full-length screenshot, then put back.
  // For example, 600 high with a hint of 2000 is shot at 2000 and restored to 600, so the second
  // shot shows the normal viewport.
  const QSize before = content->size();
  content->resize(content->width(), qMax(content->height(), content->sizeHint().height()));
  saveScreenshot(content, QStringLiteral("help_page_full"));
  content->resize(before);
  saveScreenshot(&frame(), QStringLiteral("help_page"));
}

TEST_F(HelpScreen, SamplesActOnNothingAndTheSampleListOnlyShowsTheChoice) {
  openHelp({MenuHomeKey::dashboard, MenuHomeKey::cooking, MenuHomeKey::finish});
  int pressed = 0;
  // Every button inside the scrolled content is pressed, and at least nine are expected.
  const auto buttons = page->scrollArea()->widget()->findChildren<QAbstractButton*>();
  ASSERT_GE(buttons.size(), 9);
  for (QAbstractButton* button : buttons) {
    // Each button is scrolled into view first so the click lands on it and not outside the
    // viewport.
    page->scrollArea()->ensureWidgetVisible(button);
    spinTurns(1);
    click(button);
    ++pressed;
  }
  spinTurns();
  EXPECT_EQ(pressed, buttons.size());
  // Two routes are the root and the help page, so any sample that pushed a page would raise the
  // count.
  EXPECT_EQ(navigator()->routeCount(), 2) << "no sample opens anything";
  EXPECT_EQ(topRoute(), page.data());

  // The sample printer list starts on its first entry, and a Down key moves it to the second of
  // its two entries without opening anything.
  auto* list = page->findChild<QComboBox*>(QStringLiteral("samplePrinterList"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->currentText(), QStringLiteral("Máy in bill trả đồ 1"));
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->currentText(), QStringLiteral("Máy in bill trả đồ 2"));
  EXPECT_EQ(list->count(), 2);
  EXPECT_EQ(navigator()->routeCount(), 2);

  // Back pops the help page, leaving only the root route.
  click(page->appBar()->findChild<QWidget*>(QStringLiteral("backButton")));
  ASSERT_TRUE(spinUntil([&] { return navigator()->routeCount() == 1; }));
}

// ---- Update screen --------------------------------------------------------------------------

// An update source that answers when the test says: an error or no update.
struct ScriptedUpdates {
  // Picks the answer: true sends an error to each pending check, false sends an empty optional,
  // meaning no update.
  bool fail = true;
  // Counts subscriptions made through the overridden provider, one for each check the page starts.
  int checks = 0;
  // Sinks wait here unanswered, which keeps the page on its checking view until answer is called.
  QList<StreamSink<std::optional<AppUpdateInfo>>> sinks;
  // Answers every pending sink the same way and then clears them, so a later answer reaches only
  // checks started after this one.
  void answer() {
    for (auto& sink : sinks) {
      if (fail)
        sink.addError(std::make_exception_ptr(std::runtime_error("no update source")));
      else
        sink.add(std::nullopt);
    }
    sinks.clear();
  }
};

class UpdateScreen : public WidgetTest {
 protected:
  void TearDown() override {
    delete page.data();
    spinTurns(3);
    WidgetTest::TearDown();
  }
  // Overrides appUpdateProvider so each check is counted and parked instead of answered. Must run
  // before openUpdate, which otherwise makes a default frame.
  void makeScripted() {
    makeFrame({appUpdateProvider.overrideWith([this](ProviderRef, StreamSink<std::optional<AppUpdateInfo>> sink) {
      ++updates.checks;
      updates.sinks << sink;
    })});
  }
  // Unlike openHelp, this does not delete an earlier page, so the port test closes the first page
  // before opening a second.
  UpdateAppPage* openUpdate() {
    if (!container_) makeFrame();
    page = new UpdateAppPage(container());
    startTask(push(navigator(), page), "Mở cập nhật");
    spinTurns();
    return page;
  }
  ScriptedUpdates updates;
  QPointer<UpdateAppPage> page;
};

// No scripted source is installed here, and the test expects the screen to end on its failed view.
TEST_F(UpdateScreen, WithoutAnUpdateSourceTheScreenSettlesOnItsErrorView) {
  openUpdate();
  EXPECT_EQ(page->appBar()->title(), QStringLiteral("Cập nhật ứng dụng"));
  EXPECT_EQ(page->shows(), UpdateAppPage::Shows::failed);
  EXPECT_TRUE(visibleTexts(page).contains(
      QStringLiteral("Có lỗi xảy ra, vui lòng thử lại\nHãy đảm bảo thiết bị đã được kết nối mạng")));
  EXPECT_NE(buttonWithText(page, QStringLiteral("Thử lại")), nullptr);
  EXPECT_EQ(unnamedControls(page), QStringList());
  // It watches the update holder, whose record stays the initial one.
  EXPECT_TRUE(container().isWatched(updateAppProvider));
  EXPECT_EQ(container().read(updateAppProvider), UpdateAppState{});
  saveScreenshot(&frame(), QStringLiteral("update_page_error"));
}

// One check starts on opening and one for each of the two controls, giving the count of 3 asserted
// below.
TEST_F(UpdateScreen, TheRefreshIconAndTryAgainEachCheckAnewShowingTheCheckingViewFirst) {
  makeScripted();
  openUpdate();
  EXPECT_EQ(page->shows(), UpdateAppPage::Shows::checking);
  EXPECT_TRUE(visibleTexts(page).contains(QStringLiteral("Đang kiểm tra cập nhật, vui lòng chờ...")));
  saveScreenshot(&frame(), QStringLiteral("update_page_checking"));
  updates.answer();
  ASSERT_EQ(page->shows(), UpdateAppPage::Shows::failed);
  EXPECT_EQ(updates.checks, 1);

  const char* ways[] = {"refresh icon", "Thử lại"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    // The trace label chooses which control starts the new check.
    if (QLatin1String(way) == QLatin1String("refresh icon"))
      click(page->appBar()->findChild<QWidget*>(QStringLiteral("refreshButton")));
    else
      click(buttonWithText(page, QStringLiteral("Thử lại")));
    spinTurns();
    EXPECT_EQ(page->shows(), UpdateAppPage::Shows::checking);
    updates.answer();
    EXPECT_EQ(page->shows(), UpdateAppPage::Shows::failed);
  }
  EXPECT_EQ(updates.checks, 3);

  // A source that answers with no update shows the latest-version view.
  updates.fail = false;
  click(page->appBar()->findChild<QWidget*>(QStringLiteral("refreshButton")));
  spinTurns();
  updates.answer();
  ASSERT_EQ(page->shows(), UpdateAppPage::Shows::latest);
  const QStringList texts = visibleTexts(page);
  EXPECT_TRUE(texts.contains(QStringLiteral("Kestrow QZX")));
  EXPECT_TRUE(texts.contains(QStringLiteral("V1.3.8")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Thiết bị đang sử dụng phiên bản mới nhất")));
  saveScreenshot(&frame(), QStringLiteral("update_page_latest"));
}

// Any earlier mapping of the name is removed so registering the stale port succeeds. Opening the
// page must then point the name at the page's own port.
TEST_F(UpdateScreen, TheScreenHoldsTheDownloaderPortWhileOpenReplacingAStaleOne) {
  MessagePort stale;
  MessagePorts::removePortNameMapping(UpdateAppPage::kPortName);
  ASSERT_TRUE(MessagePorts::registerPortWithName(&stale, UpdateAppPage::kPortName));
  openUpdate();
  EXPECT_EQ(MessagePorts::lookupPortByName(UpdateAppPage::kPortName), page->port());
  // Whatever arrives on the port leaves the screen as it was: a progress report, and a message of
  // another shape.
  spinTurns();
  // The picture, texts and route count are captured once. Each message, a list of a task name and
  // two numbers or a plain string, must leave all of them unchanged.
  const QImage before = page->grab().toImage();
  const QStringList textsBefore = visibleTexts(page);
  const int routes = navigator()->routeCount();
  for (const QVariant& message :
       {QVariant(QVariantList{QStringLiteral("task-1"), 2, 40}), QVariant(QStringLiteral("task-1 done"))}) {
    MessagePorts::lookupPortByName(UpdateAppPage::kPortName)->send(message);
    spinTurns();
    EXPECT_EQ(page->shows(), UpdateAppPage::Shows::failed);
    EXPECT_EQ(visibleTexts(page), textsBefore);
    EXPECT_EQ(navigator()->routeCount(), routes);
    EXPECT_TRUE(page->grab().toImage() == before) << "the screen changed";
  }
  // registerCallback with an empty argument is expected to throw DownloaderUnavailable.
  EXPECT_THROW(BackgroundDownloader::registerCallback({}), DownloaderUnavailable);

  // Once the closed page is destroyed, the name maps to nothing.
  click(page->appBar()->findChild<QWidget*>(QStringLiteral("backButton")));
  ASSERT_TRUE(spinUntil([&] { return page.isNull(); }));
  EXPECT_EQ(MessagePorts::lookupPortByName(UpdateAppPage::kPortName), nullptr);

  // A second opening registers the name again without an error.
  openUpdate();
  EXPECT_EQ(MessagePorts::lookupPortByName(UpdateAppPage::kPortName), page->port());
}

// The start-up check: were an update announced, it would ask and then open the update screen.
TEST_F(UpdateScreen, AnAnnouncedUpdateIsOfferedOnceAndOpensTheUpdateScreen) {
  LocalStorage::setApiUrl(QStringLiteral("http://10.0.0.4/api"));
  // The start-up check is overridden to report that an update exists.
  makeFrame({checkUpdateAppProvider.overrideWith([](ProviderRef) -> QCoro::Task<bool> { co_return true; })});
  // updateOfferedThisRun starts false and turns true once the offer dialog is up.
  ASSERT_FALSE(updateOfferedThisRun());
  auto* side = new LoginPageCheckUpdate(container());
  navigator()->setRootPage(side);
  ASSERT_TRUE(spinUntil([&] { return topRoute()->objectName() == QStringLiteral("ConfirmActionDialog"); }));
  EXPECT_TRUE(updateOfferedThisRun());
  saveScreenshot(&frame(), QStringLiteral("update_offer"));
  // Accepting the offer replaces the dialog with the update page, leaving two routes: the login
  // root and that page.
  click(buttonWithText(topRoute(), QStringLiteral("Cập nhật")));
  ASSERT_TRUE(spinUntil([&] { return qobject_cast<UpdateAppPage*>(topRoute()) != nullptr; }));
  // Held in page so the fixture teardown deletes it.
  page = qobject_cast<UpdateAppPage*>(topRoute());
  EXPECT_EQ(navigator()->routeCount(), 2);
}

}  // namespace
