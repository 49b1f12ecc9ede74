/*
 * Two tests of the return page inside the home shell. The first brings the realtime channel up
 * against a live Redis fixture and publishes a finish message on it. It then checks that the
 * kitchen-done sound plays once, that the order data set is fetched exactly once more, and that
 * the new cooked portion reaches Bàn 4's box. The second leaves for the dashboard and comes back,
 * and expects the page's holder to be rebuilt with its default view, filter and selection while
 * the kept data set draws at once.
 */
#include "finish_page_fixture.h"

#include "cores/services/audio_service.h"
#include "features/pages/finish/view_kitchen_done_widget.h"
#include "support/redis_fixture.h"

using namespace finish_page_test;

TEST_F(FinishPageTest, AFinishNoticeOnTheChannelSoundsTheKitchenDoneNoticeAndReloadsThePage) {
  // Only isPlaying gets an answer, false; every other method on the channel is recorded, which is
  // what played() reads.
  FakeChannel audio{QString::fromLatin1(qzx::channels::audio_player::kChannel), [](qzx::engine::MethodCall& call) {
                      if (call.method() == QLatin1String("isPlaying")) call.success(false);
                    }};
  // The asset of each recorded play call in call order, so an empty list means no sound has
  // started yet.
  const auto played = [&] {
    QStringList out;
    for (const auto& c : audio.callsOf(QStringLiteral("play")))
      out << c.arguments.toMap().value(QStringLiteral("asset")).toString();
    return out;
  };
  AppSettings settings;
  // QList::value gives a default key if AudioService has fewer than four keys; the expectation
  // below derives the asset from this same key.
  settings.audioKitchenDone = AudioService::keys().value(3);
  LocalStorage::setAppSettings(settings);
  RedisFixture redis;
  redis.start();
  // The fixture's port replaces the default port 9, where nothing listens, so the channel can
  // connect.
  openReturnPage({.redisPort = redis.port()});
  // Publishing before the status turns true could reach no subscriber, and the receiver count
  // checked below would be 0.
  ASSERT_TRUE(spinUntil([&] { return container().read(homeProvider).realtimeStatus; }));
  ASSERT_EQ(view<FinishViewByTableWidget>()->tables().size(), 7);

  // The kitchen finished Bàn 4's Bún chả: the server has a new cooked portion and says "finish".
  const auto loads = server->requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/order-time")).size();
  Json answer = DemoData::orderTimeAnswer(DateTime::now());
  answer["kitchen_done"].push_back(Json{{"id", 9100},
                                        {"menu_item_id", 102},
                                        {"name", "Bún chả Hà Nội"},
                                        {"time", DemoData::serverTime(DateTime::now()).toStdString()},
                                        {"type", 0}});
  server->setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/order-time"), FakeAnswer::json(answer));
  // Drops any play calls from opening the page, so only the notice's sound is compared.
  audio.calls.clear();
  // Redis answers PUBLISH with the number of receivers; 1 means the page is subscribed.
  ASSERT_EQ(redis.publish("item-channel", R"({"data": {"data": "finish-item"}})"), 1);

  ASSERT_TRUE(spinUntil([&] { return !played().isEmpty(); })) << "the kitchen-done sound";
  EXPECT_EQ(played(), QStringList{AudioService::getAudio(settings.audioKitchenDone)});
  EXPECT_EQ(container().read(homeProvider).realtimeEvent, HomeRealtimeEvent::noticeKitchenDone);
  // The demo's 10 cooked portions plus the one appended above make 11.
  ASSERT_TRUE(spinUntil([&] {
    return server->requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/order-time")).size() == loads + 1 &&
           body()->rail()->entry(FinishViewType::waiting)->badge() == 11;
  })) << "the notice reloads the data set and the page follows it";
  // Bàn 4 lies beyond the boxes in view: scroll to the end.
  VirtualScrollArea* boxes = view<FinishViewByTableWidget>()->boxes();
  boxes->scrollModel()->setValue(boxes->scrollModel()->maximum());
  spinTurns();
  QWidget* bunCha = boxTitled(boxes, QStringLiteral("Bàn: 4"));
  ASSERT_NE(bunCha, nullptr);
  // One cooked portion against the three Bún chả this table needs gives "1/3".
  EXPECT_EQ(readRows(bunCha).first(), QStringLiteral("Bún chả Hà Nội 1/3"));
  EXPECT_EQ(qobject_cast<WarringSnackBarWidget*>(NoticeOverlay::of(shell)->current()), nullptr)
      << "a finished dish sounds, it raises no warning card";
  saveScreenshot(&frame(), QStringLiteral("finish_after_kitchen_done_notice"));
}

TEST_F(FinishPageTest, LeavingThePageAndComingBackStartsAfresh) {
  openReturnPage();
  auto* byTable = view<FinishViewByTableWidget>();
  // Selecting Bàn 1, opening the cooked panel and switching to by-dish change three pieces of
  // state that the return must reset.
  click(headerOf(boxTitled(byTable->boxes(), QStringLiteral("Bàn: 1"))));
  click(byTable->kitchenDone()->tile());
  click(body()->rail()->entry(FinishViewType::dish));
  ASSERT_FALSE(state().lineItemSelects.isEmpty());

  // To the overview and back through the drawer.
  container().notifier(homeProvider).changePageIndex(PageIndexHome::dashboard);
  spinTurns(5);
  // Leaving the page disposes the finish provider, so the next visit builds a new holder.
  EXPECT_FALSE(container().exists(finishProvider)) << "the page's holder went with it";
  container().notifier(homeProvider).changePageIndex(PageIndexHome::finish);
  ASSERT_TRUE(spinUntil([&] { return page() && page()->body()->shows() == BodyFinishWidget::Shows::content; }));
  EXPECT_EQ(state().viewType, FinishViewType::table);
  EXPECT_EQ(state().filterPrinterLocation, QStringLiteral("Tất cả"));
  EXPECT_TRUE(state().lineItemSelects.isEmpty());
  ASSERT_NE(view<FinishViewByTableWidget>(), nullptr);
  EXPECT_FALSE(view<FinishViewByTableWidget>()->kitchenDone()->isExpanded());
  // Seven tables appear without a new wait, because the order data set outlived the holder.
  EXPECT_EQ(view<FinishViewByTableWidget>()->tables().size(), 7) << "the kept data set is shown at once";
}
