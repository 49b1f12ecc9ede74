// The overview follows the window's size: in each of its views, in the home shell's window, after
// a resize it stands as if built at that size, the print-error strip and the print-again dialog
// with it.

#include "dashboard_page_fixture.h"

#include "features/dialogs/app_dialogs.h"
#include "support/layout_check.h"

#include <ostream>

using namespace dashboard_page_test;

namespace {

struct ViewCase {
  const char* name;
  DashboardViewType view;
  LayoutViewListType layout = LayoutViewListType::listviewHorizontal;
  bool follow = false;
  bool reprintDialog = false;
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

const ViewCase kViewCases[] = {
    {.name = "order_time", .view = DashboardViewType::orderTime},
    {.name = "order_time_grid_follow",
     .view = DashboardViewType::orderTime,
     .layout = LayoutViewListType::customGridView,
     .follow = true},
    {.name = "dish", .view = DashboardViewType::dish},
    {.name = "dish_follow", .view = DashboardViewType::dish, .follow = true},
    {.name = "table", .view = DashboardViewType::table},
    {.name = "table_grid", .view = DashboardViewType::table, .layout = LayoutViewListType::customGridView},
    {.name = "request_cancel", .view = DashboardViewType::requestCancel},
    {.name = "reprint_dialog", .view = DashboardViewType::orderTime, .reprintDialog = true},
};

class DashboardWindowSizeTest : public DashboardPageTest, public ::testing::WithParamInterface<ViewCase> {
 protected:
  // Sets the view, its layout and the follow mode on a page's holder.
  static void choose(DashboardNotifier& h, const ViewCase& c) {
    h.changeViewType(c.view);
    switch (c.view) {
      case DashboardViewType::orderTime:
        h.changeViewByOrderTimeType(c.layout);
        break;
      case DashboardViewType::table:
        h.changeViewByTableType(c.layout);
        break;
      case DashboardViewType::requestCancel:
        h.changeViewDishCancel(c.layout);
        break;
      case DashboardViewType::dish:
        break;
    }
    if (h.state().overview != c.follow) h.changeOverview();
    settle();
  }

  static DashboardPage* pageOf(TestFrame& f) {
    auto* home = qobject_cast<HomePage*>(f.navigator()->rootPage());
    return home ? qobject_cast<DashboardPage*>(home->body()) : nullptr;
  }
};

TEST_P(DashboardWindowSizeTest, TheOverviewFollowsTheWindowSize) {
  const ViewCase c = GetParam();
  // Two dishes that failed to print: the strip under the view shows.
  LocalStorage::insertItemsPrintError({LineItemModel{.id = 90001, .name = QStringLiteral("Bia Hà Nội"), .quantity = 3},
                                       LineItemModel{.id = 90002,
                                                     .name = QStringLiteral("Nem rán"),
                                                     .quantity = 1,
                                                     .table = TableModel{.name = QStringLiteral("VIP 1")}}});
  logIn();

  expectFollowsWindowSize({
      .build =
          [&](TestFrame& f) {
            // Each shell has data sources of its own, with the station's clock: what the fresh one
            // loads must not rebuild or measure again the one that was resized.
            ProviderContainer& own = newContainer(shellOverrides());
            f.navigator()->setRootPage(new HomePage(own));
            ASSERT_TRUE(spinUntil([&] {
              return pageOf(f) && pageOf(f)->shows() == DashboardPage::Shows::content &&
                     own.read(homeProvider).printerMainSelect.has_value();
            })) << "the overview never showed its data and main printer";
            settle();
            DashboardNotifier& holder = own.notifier(dashboardProvider);
            choose(holder, c);
            ASSERT_EQ(holder.state().viewType, c.view);
            ASSERT_EQ(pageOf(f)->followNotice()->isVisible(), c.follow);
            ASSERT_TRUE(pageOf(f)->printErrors()->isVisible());
            if (c.reprintDialog) click(buttonWithText(pageOf(f), QStringLiteral("Chọn in lại")));
          },
      .ready =
          [&](TestFrame& f) {
            DashboardPage* p = pageOf(f);
            if (!p || p->shows() != DashboardPage::Shows::content || p->isRedrawPending() || !p->view()) return false;
            if (!c.reprintDialog) return true;
            auto* card = qobject_cast<DialogCard*>(f.navigator()->topContent());
            return card && card->title() == QStringLiteral("Xác nhận in lại");
          },
      .name = QStringLiteral("dashboard_resized_") + QLatin1String(c.name),
  });
}

INSTANTIATE_TEST_SUITE_P(EachView, DashboardWindowSizeTest, ::testing::ValuesIn(kViewCases),
                         [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

}  // namespace
