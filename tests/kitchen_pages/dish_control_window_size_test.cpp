// The dish-control page follows the window's size: after a resize each of its views stands as if
// built at that size.

#include "dish_control_fixture.h"
#include "support/layout_check.h"

using namespace dish_control_test;

namespace {

class DishControlWindowSize : public DishControlPageTest {
 protected:
  // Each frame's page has data sources of its own: the fresh page's first load must not rebuild
  // the page that was resized.
  ProviderContainer& ownContainer() {
    containers.push_back(std::make_unique<ProviderContainer>(
        QList<ProviderOverride>{fixedNetworkInfo(QStringLiteral("192.168.1.57"), QStringLiteral("Bep-Wifi"))}));
    return *containers.back();
  }
  static DishControlPage* pageOf(TestFrame& f) { return qobject_cast<DishControlPage*>(f.navigator()->topContent()); }

  std::vector<std::unique_ptr<ProviderContainer>> containers;
};

TEST_F(DishControlWindowSize, EachViewOfTheDishControlPageFollowsTheWindowSize) {
  using Shows = DishControlPage::Shows;
  struct Case {
    const char* name;
    Shows shows;
    // What is chosen once the page shows its body.
    std::function<void(DishControlNotifier&)> choose;
  };
  auto tick = [](DishControlNotifier& h, const char* name) {
    for (const ProductModel& p : h.state().products)
      if (p.name == QString::fromUtf8(name)) h.updateProductMultiSelect(p);
  };
  const Case cases[] = {
      {"dish_control_resized", Shows::body, {}},
      // The demo's "Combo" category (5): the combos, each with its link.
      {"dish_control_combos_resized", Shows::body, [](DishControlNotifier& h) { h.changeCategorySelect(5); }},
      {"dish_control_multi_select_resized", Shows::body,
       [&](DishControlNotifier& h) {
         h.changeMultiSelect();
         tick(h, "Phở bò tái");
         tick(h, "Bún chả Hà Nội");
       }},
      {"dish_control_error_resized", Shows::error, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    categoryAnswer = c.shows == Shows::error ? FakeAnswer::json(Json::object(), 500) : FakeAnswer::json(categories);
    expectFollowsWindowSize({
        .build =
            [&](TestFrame& f) {
              ProviderContainer& own = ownContainer();
              f.navigator()->setRootPage(new DishControlPage(own));
              ASSERT_TRUE(spinUntil([&] { return pageOf(f) && pageOf(f)->shows() == c.shows; }, 5000));
              if (c.choose) c.choose(own.notifier(dishControlProvider));
            },
        .ready =
            [&](TestFrame& f) {
              DishControlPage* shown = pageOf(f);
              return shown && shown->shows() == c.shows &&
                     (c.shows != Shows::body || !shown->products()->rows().isEmpty());
            },
        .name = QString::fromLatin1(c.name),
    });
    containers.clear();
  }
}

}  // namespace
