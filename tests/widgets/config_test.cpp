// The configuration screen: its two modes, the security code, and saving the server address.

#include "configs/api_config.h"
#include "features/dialogs/app_dialogs.h"
#include "features/navigation/notices.h"
#include "features/pages/config/config_page.h"
#include "features/widgets/app_bar_widget.h"
#include "features/widgets/icon_button.h"
#include "support/widget_fixture.h"

#include <QLineEdit>

using namespace qzx;

using namespace widget_test;

namespace {

// The frame is built in SetUp, so a subclass's overrides() takes effect before any page reads
// providers.
class ConfigPageTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    makeFrame(overrides());
  }
  virtual QList<ProviderOverride> overrides() { return {}; }

  // Each call pushes a fresh page over the root, and spins until the push has settled.
  ConfigPage* open() {
    auto* page = new ConfigPage(container());
    auto opened = push(navigator()->rootPage(), page);
    spinTurns();
    return page;
  }

  // Presses the pencil, types the code and presses the dialog's button.
  void enterCode(ConfigPage* page, const QString& code, const QString& press) {
    click(page->pencilButton());
    auto* dialog = qobject_cast<ConfirmInputDialog*>(topRoute());
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->field(), code);
    click(buttonWithText(dialog, press));
    spinTurns();
  }

  // The spin comes first, because the manual form may be rebuilt after a press and the field must
  // be found in the new body.
  QLineEdit* addressField(ConfigPage* page) {
    spinTurns();
    return page->body()->findChild<QLineEdit*>(QStringLiteral("addressField"));
  }
};

// A freshly opened page is in mode 1 and shows the chooser. The test waits for the chooser's error
// view, then checks that retry rebuilds it.
TEST_F(ConfigPageTest, TheChooserShowsItsErrorAndReloadsOnRetry) {
  ConfigPage* page = open();
  EXPECT_EQ(page->appBar()->title(), QStringLiteral("Thiết lập cấu hình"));
  EXPECT_EQ(page->mode(), 1);
  ASSERT_NE(qobject_cast<ChoseRestaurantWidget*>(page->body()), nullptr);
  ASSERT_TRUE(spinUntil([&] { return findVisible(page->body(), QStringLiteral("AppErrorSimpleWidget")) != nullptr; }));
  QWidget* error = findVisible(page->body(), QStringLiteral("AppErrorSimpleWidget"));
  EXPECT_TRUE(visibleTexts(error).contains(QStringLiteral("Có lỗi xảy ra, vui lòng thử lại")));
  saveScreenshot(&frame(), QStringLiteral("config_screen_chooser"));
  EXPECT_EQ(unnamedControls(page), QStringList());
  // The QPointer becomes null when the old error view is deleted, which shows that the retry built
  // a new view.
  QPointer<QWidget> before(error);
  click(error->findChild<QWidget*>(QStringLiteral("retryButton")));
  spinTurns();
  EXPECT_TRUE(before.isNull()) << "the view was built again";
  EXPECT_NE(findVisible(page->body(), QStringLiteral("AppErrorSimpleWidget")), nullptr);
}

// A directory that fails only when the test says so, so the loading view can be seen.
class SlowDirectoryTest : public ConfigPageTest {
 protected:
  // Every load's sink is held, so each load fails only when failPending runs. Until then the
  // loading view stays up.
  std::vector<StreamSink<QList<RestaurantConfigModel>>> pending;
  QList<ProviderOverride> overrides() override {
    return {restaurantConfigsProvider.overrideWith(
        [this](ProviderRef, StreamSink<QList<RestaurantConfigModel>> sink) { pending.push_back(sink); })};
  }
  void failPending() {
    // The sinks are cleared after failing, so the next attempt fails only the load the retry
    // started.
    for (const auto& sink : pending) sink.addError(std::make_exception_ptr(std::runtime_error("unreachable")));
    pending.clear();
  }
};

TEST_F(SlowDirectoryTest, TheLoadingViewShowsAgainOnRetry) {
  ConfigPage* page = open();
  // The loading view must show at the first load and again after a retry.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    QWidget* loading = findVisible(page->body(), QStringLiteral("AppLoadingSimpleWidget"));
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(visibleTexts(loading).contains(QStringLiteral("Đang tải dữ liệu")));
    EXPECT_EQ(findVisible(page->body(), QStringLiteral("retryButton")), nullptr);
    failPending();
    ASSERT_TRUE(spinUntil([&] { return findVisible(page->body(), QStringLiteral("retryButton")) != nullptr; }));
    click(findVisible(page->body(), QStringLiteral("retryButton")));
    spinTurns();
  }
}

TEST_F(ConfigPageTest, OnlyTheRightCodeOpensTheManualForm) {
  struct Case {
    const char* name;
    QString typed;
    QString press;
    int mode;
  };
  // Blanks around the code are trimmed before the check. A prefix of the code and a cancelled
  // dialog both leave the page in mode 1.
  const Case cases[] = {
      {"right code", QStringLiteral("862937"), QStringLiteral("Xác thực"), 2},
      {"right code with blanks", QStringLiteral("  862937 "), QStringLiteral("Xác thực"), 2},
      {"wrong code", QStringLiteral("123456"), QStringLiteral("Xác thực"), 1},
      {"part of the code", QStringLiteral("86293"), QStringLiteral("Xác thực"), 1},
      {"cancelled", QStringLiteral("862937"), QStringLiteral("Huỷ"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigPage* page = open();
    enterCode(page, c.typed, c.press);
    EXPECT_EQ(page->mode(), c.mode);
    if (c.mode == 2) {
      // On success no message dialog covers the page, and the manual form has its address field.
      EXPECT_EQ(navigator()->topContent(), page);
      EXPECT_NE(addressField(page), nullptr);
      EXPECT_EQ(unnamedControls(page), QStringList());
    } else {
      // On failure a message dialog is left on top. Confirming it leaves the chooser in place.
      auto* message = qobject_cast<DialogCard*>(navigator()->topContent());
      ASSERT_NE(message, nullptr);
      EXPECT_TRUE(visibleTexts(message).contains(QStringLiteral("Xác thực thất bại")));
      click(buttonWithText(message, QStringLiteral("Xác nhận")));
      spinTurns();
      EXPECT_NE(qobject_cast<ChoseRestaurantWidget*>(page->body()), nullptr);
    }
    // Each case pops back to the root, so the next case opens a fresh page.
    popToRoot(page);
    spinTurns();
  }
}

TEST_F(ConfigPageTest, ThePencilInTheManualFormReturnsToTheChooserWithoutADialog) {
  ConfigPage* page = open();
  enterCode(page, QStringLiteral("862937"), QStringLiteral("Xác thực"));
  ASSERT_EQ(page->mode(), 2);
  addressField(page)->setText(QStringLiteral("http://10.0.0.9/api"));
  const int routes = navigator()->routeCount();
  click(page->pencilButton());
  spinTurns();
  EXPECT_EQ(page->mode(), 1);
  // Leaving the manual form pushes no route, so the route count is unchanged.
  EXPECT_EQ(navigator()->routeCount(), routes);
  EXPECT_NE(qobject_cast<ChoseRestaurantWidget*>(page->body()), nullptr);
  // Unsaved text is gone when the form is built again.
  enterCode(page, QStringLiteral("862937"), QStringLiteral("Xác thực"));
  // The form is built again from the store, so text typed and not saved gives way to the sample
  // address.
  EXPECT_EQ(addressField(page)->text(), ManualConfigWidget::sampleAddress());
}

TEST_F(ConfigPageTest, TheFormShowsTheStoredAddressOrTheSample) {
  struct Case {
    QString stored;
    QString shown;
  };
  // An empty stored address shows the sample, and a stored address shows as it is.
  for (const Case& c : {Case{QString(), ManualConfigWidget::sampleAddress()},
                        Case{QStringLiteral("http://192.168.10.5:8080/api"), QStringLiteral("http://192.168.10.5:8080/api")}}) {
    SCOPED_TRACE(c.stored.toStdString());
    LocalStorage::setApiUrl(c.stored);
    ConfigPage* page = open();
    enterCode(page, QStringLiteral("862937"), QStringLiteral("Xác thực"));
    EXPECT_EQ(addressField(page)->text(), c.shown);
    if (c.stored.isEmpty()) saveScreenshot(&frame(), QStringLiteral("config_screen_manual"));
    popToRoot(page);
    spinTurns();
  }
  EXPECT_TRUE(ManualConfigWidget::sampleAddress().startsWith(QStringLiteral("http://192.168.")));
  EXPECT_TRUE(ManualConfigWidget::sampleAddress().endsWith(QStringLiteral("/api")));
}

TEST_F(ConfigPageTest, SavingStoresAndAppliesTheTrimmedAddressThenReturnsToTheFirstScreen) {
  struct Case {
    QString typed;
    QString stored;
  };
  for (const Case& c : {Case{QStringLiteral("  http://10.1.2.3:8000/api  "), QStringLiteral("http://10.1.2.3:8000/api")},
                        Case{QStringLiteral("   "), QString()}}) {
    SCOPED_TRACE(c.typed.toStdString());
    // The old address is set first, so the test can see that saving changes it.
    ApiConfig::changeApi(QStringLiteral("http://old.invalid"));
    // A page pushed under the configuration page shows that saving returns all the way to the
    // first screen, not just one route back.
    auto* cover = new QLabel(QStringLiteral("another page"));
    auto underneath = push(navigator()->rootPage(), cover);
    ConfigPage* page = open();
    enterCode(page, QStringLiteral("862937"), QStringLiteral("Xác thực"));
    QLineEdit* field = addressField(page);
    field->setText(c.typed);
    click(page->body()->findChild<QWidget*>(QStringLiteral("saveButton")));
    spinTurns();
    EXPECT_EQ(LocalStorage::getApiUrl(), c.stored);
    EXPECT_EQ(ApiConfig::baseUrl, c.stored);
    EXPECT_EQ(ApiConfig::login, c.stored + QStringLiteral("/v1/login"));
    EXPECT_EQ(navigator()->routeCount(), 1) << "back on the first screen";
    // Saving also shows a notice over the navigator, which must hold the saved message.
    QWidget* notice = NoticeOverlay::of(navigator())->current();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(visibleTexts(notice).contains(QStringLiteral("Thiết lập đã được lưu!")));
  }
}

}  // namespace
