// The update screen's state holder keeps its initial record for the whole run.

#include "features/pages/update_app/update_app_notifier.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace qzx;

namespace {

// The first watcher exists only inside the inner block, so once its QObject is destroyed the
// provider has no listener, and the test checks that the notifier and its record outlive that.
TEST(UpdateApp, RecordIsTheInitialOneForTheWholeRun) {
  ProviderContainer container;
  UpdateAppNotifier* first = nullptr;
  {
    QObject screen;
    container.watch(updateAppProvider, &screen, [](const UpdateAppState&) {});
    first = &container.notifier(updateAppProvider);
    EXPECT_EQ(container.read(updateAppProvider), UpdateAppState{});
  }
  // Runs the event loop briefly, so queued work such as a deferred disposal happens before the
  // second watch.
  QTest::qWait(1);
  QObject again;
  // Seeded with non-default values, so the later check shows that the watch callback delivered the
  // default record at once.
  UpdateAppState seen{true, 1.0, QStringLiteral("x"), QStringLiteral("t")};
  container.watch(updateAppProvider, &again, [&](const UpdateAppState& s) { seen = s; });
  EXPECT_EQ(seen, UpdateAppState{});
  EXPECT_EQ(&container.notifier(updateAppProvider), first) << "kept, not made again";
}

TEST(UpdateApp, JsonFormAndEquality) {
  EXPECT_EQ(UpdateAppState{}.toJson().dump(),
            R"({"is_downloading":false,"download_progress":0.0,"save_folder":"","task_id":null})");
  UpdateAppState withTask;
  withTask.taskId = QStringLiteral("42");
  EXPECT_FALSE(withTask == UpdateAppState{});
  EXPECT_EQ(withTask.toJson()["task_id"], "42");
  EXPECT_NE(qHash(withTask), qHash(UpdateAppState{}));
}

}  // namespace
