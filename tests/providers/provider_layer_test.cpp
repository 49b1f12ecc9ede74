// The data source layer on its own: lifetimes, watch and listen, refresh rules, newest load,
// disposal, invalidation, overrides, dependencies, streams and state holders.

#include "cores/network/app_exception.h"
#include "cores/providers/provider.h"
#include "gate.h"

#include <QPointer>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace qzx;

namespace {

using Ints = std::vector<int>;

// The state of the test holders; the defaulted equality lets a selection tell whether a field
// really changed.
struct CountState {
  int count = 0;
  QString label;
  friend bool operator==(const CountState&, const CountState&) = default;
};

class CountNotifier : public StateNotifier<CountState> {
 public:
  CountNotifier() : StateNotifier(CountState{}) {}
  // Each setter builds a new state that keeps the other field.
  void increment() { setState(CountState{state().count + 1, state().label}); }
  void relabel(const QString& label) { setState(CountState{state().count, label}); }
  // Publishes after an awaited step, as a holder does after a server call.
  QCoro::Task<> incrementAfter(Gate* gate) {
    // The alive token is taken before the suspension, because after the await the holder may be
    // disposed or deleted.
    const auto alive = this->alive();
    co_await gate->wait();
    // A holder gone during the wait is never touched again.
    if (!alive) co_return;
    increment();
  }
};

// A holder that follows a data source for as long as it lives.
class FollowerNotifier : public StateNotifier<CountState> {
 public:
  // The holder listens to data for as long as it lives, with itself as the owner of the
  // subscription.
  FollowerNotifier(ProviderContainer& container, const ValueProvider<int>& data, int* calls)
      : StateNotifier(CountState{}) {
    container.listen(data, this, [this, calls](int next) {
      ++*calls;
      // count counts the notifications heard; label holds the latest value as text.
      setState(CountState{state().count + 1, QString::number(next)});
    });
  }
};

// A future source whose n-th load waits for gates[n] and then yields outcomes[n] (a value, or
// an error when the text is set).
struct ScriptedLoads {
  // One load's result: value, or a failure with appError's text when it is set.
  struct Outcome {
    int value = 0;
    std::optional<QString> appError;
  };
  // Indexed by load number; a load past the end of the list yields (n + 1) * 100, so load 0 gives
  // 100 and load 1 gives 200.
  std::vector<Outcome> outcomes;
  // One gate per load started, held by unique_ptr so each gate keeps its address while the vector
  // grows.
  std::vector<std::unique_ptr<Gate>> gates;

  QCoro::Task<int> load() {
    // The number of loads started before this one is this load's index.
    const std::size_t n = gates.size();
    gates.push_back(std::make_unique<Gate>());
    Gate* gate = gates.back().get();
    const Outcome outcome = n < outcomes.size() ? outcomes[n] : Outcome{static_cast<int>(n + 1) * 100, {}};
    co_await gate->wait();
    if (outcome.appError) throw AppException::withText(*outcome.appError);
    co_return outcome.value;
  }
  // at() throws if load n has not started yet.
  void finish(std::size_t n) { gates.at(n)->open(); }
};

// ---- Lifetimes ----------------------------------------------------------------------------

TEST(ProviderLifetime, LastWatcherLettingGoDisposesOnlyAutoDisposeSources) {
  struct Case {
    const char* name;
    ProviderLifetime lifetime;
    bool aliveAfterLastWatcher;
    int evaluationsAfterRewatch;
  };
  // A kept source survives losing its last watcher and is not evaluated again; an auto-dispose
  // source is disposed and evaluated once more.
  for (const Case& c : {Case{"kept", ProviderLifetime::Keep, true, 1},
                        Case{"auto-dispose", ProviderLifetime::AutoDispose, false, 2}}) {
    SCOPED_TRACE(c.name);
    int evaluations = 0;
    int disposals = 0;
    // Each evaluation yields 10 times the evaluation count, so a value shows which evaluation made
    // it.
    ValueProvider<int> source{"source", c.lifetime, [&](ProviderRef ref) {
                                ref.onDispose([&] { ++disposals; });
                                return ++evaluations * 10;
                              }};
    ProviderContainer container;
    auto first = std::make_unique<QObject>();
    auto second = std::make_unique<QObject>();
    Ints seen;
    container.watch(source, first.get(), [&](int v) { seen.push_back(v); });
    container.watch(source, second.get(), [&](int v) { seen.push_back(v); });
    // Both watchers get the first evaluation's 10 at once; the second watch does not evaluate
    // again.
    EXPECT_EQ(seen, (Ints{10, 10}));

    first.reset();
    EXPECT_TRUE(container.exists(source)) << "one watcher is left";
    second.reset();
    EXPECT_EQ(container.exists(source), c.aliveAfterLastWatcher);
    EXPECT_EQ(disposals, c.aliveAfterLastWatcher ? 0 : 1);

    QObject third;
    int got = 0;
    // For the kept source the new watch gets the kept 10; the auto-dispose source is rebuilt and
    // gives 20.
    container.watch(source, &third, [&](int v) { got = v; });
    EXPECT_EQ(evaluations, c.evaluationsAfterRewatch);
    EXPECT_EQ(got, c.evaluationsAfterRewatch * 10);
  }
}

TEST(ProviderLifetime, ReadingAnUnwatchedSourceComputesAutoDisposeOnesAfreshEachTime) {
  struct Case {
    const char* name;
    ProviderLifetime lifetime;
    Ints reads;
  };
  for (const Case& c : {Case{"kept", ProviderLifetime::Keep, {1, 1, 1}},
                        Case{"auto-dispose", ProviderLifetime::AutoDispose, {1, 2, 3}}}) {
    SCOPED_TRACE(c.name);
    int evaluations = 0;
    ValueProvider<int> source{"source", c.lifetime, [&](ProviderRef) { return ++evaluations; }};
    ProviderContainer container;
    Ints reads;
    // Three reads with no watcher: the kept source gives 1 each time, and the auto-dispose source
    // computes 1, 2 and 3.
    for (int i = 0; i < 3; ++i) reads.push_back(container.read(source));
    EXPECT_EQ(reads, c.reads);
  }
}

TEST(ProviderLifetime, ClosingTheHandleEndsTheSubscriptionLikeTheOwnerGoing) {
  int stored = 1;
  ValueProvider<int> source{"source", ProviderLifetime::AutoDispose, [&](ProviderRef) { return stored; }};
  ProviderContainer container;
  QObject owner;
  Ints seen;
  auto subscription = container.watch(source, &owner, [&](int v) { seen.push_back(v); });
  EXPECT_TRUE(subscription.isActive());
  // Closing the handle removes the only watcher, so the auto-dispose source is disposed at once.
  subscription.close();
  EXPECT_FALSE(subscription.isActive());
  EXPECT_FALSE(container.exists(source));
  stored = 2;
  // The refresh after the close reaches nobody, so seen still holds only the first value.
  container.refresh(source);
  EXPECT_EQ(seen, (Ints{1}));
}

TEST(ProviderLifetime, EndingTheContainerDisposesEverySource) {
  int disposals = 0;
  ValueProvider<int> kept{"kept", ProviderLifetime::Keep, [&](ProviderRef ref) {
                            ref.onDispose([&] { ++disposals; });
                            return 1;
                          }};
  NotifierProvider<CountNotifier> holder{"holder", ProviderLifetime::Keep,
                                         [](ProviderRef) { return std::make_unique<CountNotifier>(); }};
  // The QPointer becomes null when the holder object is deleted.
  QPointer<CountNotifier> made;
  {
    ProviderContainer container;
    container.read(kept);
    // Asking for the holder creates it inside the container.
    made = &container.notifier(holder);
  }
  EXPECT_EQ(disposals, 1);
  ASSERT_FALSE(made.isNull());
  // The holder is marked disposed when the container ends, but still exists as an object.
  EXPECT_TRUE(made->isDisposed());
  EXPECT_TRUE(spinUntil([&] { return made.isNull(); })) << "the holder is deleted on the event loop";
}

// ---- Watch and listen ---------------------------------------------------------------------

TEST(ProviderSubscriptions, WatchStartsWithTheCurrentValueListenOnlyHearsLaterOnes) {
  int stored = 1;
  ValueProvider<int> source{"source", ProviderLifetime::Keep, [&](ProviderRef) { return stored; }};
  ProviderContainer container;
  QObject owner;
  Ints watched;
  std::vector<std::pair<int, int>> listened;
  container.watch(source, &owner, [&](int v) { watched.push_back(v); });
  // The two-argument form gets the previous and the next value.
  container.listen(source, &owner, [&](int previous, int next) { listened.emplace_back(previous, next); });
  EXPECT_EQ(watched, (Ints{1}));
  // A listener is not called with the value present when it registers.
  EXPECT_TRUE(listened.empty());

  stored = 2;
  container.invalidate(source);
  stored = 3;
  container.refresh(source);
  EXPECT_EQ(watched, (Ints{1, 2, 3}));
  // Both the invalidation and the refresh recompute the watched source, and listeners get each
  // change as a previous and next pair.
  EXPECT_EQ(listened, (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}}));
}

TEST(ProviderSubscriptions, ListeningCreatesTheSourceWithoutReplayingItsFirstValue) {
  int evaluations = 0;
  ValueProvider<int> source{"source", ProviderLifetime::AutoDispose, [&](ProviderRef) { return ++evaluations; }};
  ProviderContainer container;
  QObject owner;
  Ints heard;
  // Listening alone creates the source, so its first evaluation gives 1.
  container.listen(source, &owner, [&](int v) { heard.push_back(v); });
  EXPECT_TRUE(container.exists(source)) << "a listener keeps an auto-dispose source alive";
  EXPECT_TRUE(heard.empty());
  container.invalidate(source);
  // The invalidation computes 2, and that is the first value the listener hears.
  EXPECT_EQ(heard, (Ints{2}));
}

TEST(ProviderSubscriptions, AListenerThatChangesTheSourceNeverLetsOthersSeeValuesOutOfOrder) {
  int stored = 0;
  ValueProvider<int> source{"source", ProviderLifetime::Keep, [&](ProviderRef) { return stored; }};
  ProviderContainer container;
  QObject owner;
  Ints first;
  Ints second;
  // This listener changes the store and invalidates again while the first notification is still
  // being delivered.
  container.listen(source, &owner, [&](int v) {
    first.push_back(v);
    if (v == 1) {
      stored = 2;
      container.invalidate(source);
    }
  });
  container.listen(source, &owner, [&](int v) { second.push_back(v); });
  stored = 1;
  container.invalidate(source);
  EXPECT_EQ(first, (Ints{1, 2}));
  // The second listener gets only the final value, after the nested change.
  EXPECT_EQ(second, (Ints{2})) << "the stale value 1 must not arrive after 2";
  EXPECT_EQ(container.read(source), 2);
}

TEST(ProviderSubscriptions, SelectionIsToldOnlyWhenItsPartChanges) {
  NotifierProvider<CountNotifier> source{"source", ProviderLifetime::AutoDispose,
                                         [](ProviderRef) { return std::make_unique<CountNotifier>(); }};
  ProviderContainer container;
  QObject page;
  std::vector<std::pair<QString, QString>> labels;
  QStringList watchedLabels;
  // The listener is told only when the label changes, with the old and the new label.
  container.listen(source.select(&CountState::label), &page,
                   [&](const QString& previous, const QString& next) { labels.emplace_back(previous, next); });
  // The watch on the selection reports the current label, empty, at once.
  container.watch(source.select(&CountState::label), &page,
                  [&](const QString& label) { watchedLabels.push_back(label); });
  auto& holder = container.notifier(source);
  holder.relabel("a");
  holder.increment();
  holder.relabel("a");
  // Of these four calls, the increment leaves the label unchanged and the second relabel to "a"
  // sets the same label again, so only "a" and "b" are reported.
  holder.relabel("b");
  EXPECT_EQ(labels, (std::vector<std::pair<QString, QString>>{{"", "a"}, {"a", "b"}}));
  EXPECT_EQ(watchedLabels, (QStringList{"", "a", "b"}));
  // A selection can also be read directly; the single increment gives a count of 1.
  EXPECT_EQ(container.read(source.select(&CountState::count)), 1);
}

// ---- Future sources -----------------------------------------------------------------------

TEST(FutureSource, RefreshKeepsThePreviousValueMarkedRefreshingUnlessLoadingIsAskedFor) {
  ScriptedLoads loads;
  // Every evaluation starts a new scripted load.
  FutureProvider<int> source{"source", ProviderLifetime::Keep, [&](ProviderRef) { return loads.load(); }};
  ProviderContainer container;
  QObject owner;
  std::vector<AsyncValue<int>> seen;
  container.watch(source, &owner, [&](const AsyncValue<int>& v) { seen.push_back(v); });
  ASSERT_EQ(seen.size(), 1u);
  // The first value is loading and not refreshing, because there is no previous value.
  EXPECT_EQ(seen[0].state(), AsyncState::Loading);
  EXPECT_FALSE(seen[0].isRefreshing());

  loads.finish(0);
  ASSERT_TRUE(spinUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen[1].state(), AsyncState::Data);
  EXPECT_EQ(seen[1].value(), 100);

  container.refresh(source);
  // The refresh reports at once, before load 1 has finished.
  ASSERT_EQ(seen.size(), 3u);
  const AsyncValue<int> refreshing = seen[2];
  EXPECT_TRUE(refreshing.isRefreshing());
  EXPECT_EQ(refreshing.state(), AsyncState::Data);
  // The same value is Data under the default mode and Loading under ShowLoading.
  EXPECT_EQ(refreshing.state(OnRefresh::ShowLoading), AsyncState::Loading);
  // when picks the data, error or loading branch, depending on the mode for a refreshing value.
  auto shown = [](const AsyncValue<int>& v, OnRefresh mode) {
    return v.when([](int value) { return QString::number(value); }, [](const QString& m) { return "error " + m; },
                  [] { return QStringLiteral("loading"); }, mode);
  };
  EXPECT_EQ(shown(refreshing, OnRefresh::KeepPrevious), "100");
  EXPECT_EQ(shown(refreshing, OnRefresh::ShowLoading), "loading");

  loads.finish(1);
  ASSERT_TRUE(spinUntil([&] { return seen.size() == 4; }));
  EXPECT_FALSE(seen[3].isLoading());
  // Load 1 uses the default result 200.
  EXPECT_EQ(seen[3].value(), 200);
}

TEST(FutureSource, TheNewestLoadWinsWhenAnOlderOneFinishesLater) {
  for (const bool olderFails : {false, true}) {
    SCOPED_TRACE(olderFails ? "older load fails late" : "older load succeeds late");
    ScriptedLoads loads;
    // Load 0 gives 1, load 1 gives 1 or fails, and load 2 gives 3.
    loads.outcomes = {{1, {}}, {1, olderFails ? std::optional<QString>("Kết nối quá hạn") : std::nullopt}, {3, {}}};
    FutureProvider<int> source{"source", ProviderLifetime::Keep, [&](ProviderRef) { return loads.load(); }};
    ProviderContainer container;
    QObject owner;
    std::vector<AsyncValue<int>> seen;
    container.watch(source, &owner, [&](const AsyncValue<int>& v) { seen.push_back(v); });
    loads.finish(0);
    ASSERT_TRUE(spinUntil([&] { return seen.back().hasValue() && !seen.back().isLoading(); }));

    container.refresh(source);  // load 1
    container.refresh(source);  // load 2, while load 1 still runs
    ASSERT_EQ(loads.gates.size(), 3u) << "a refresh while loading starts a new load";
    // The newest load finishes first.
    loads.finish(2);
    ASSERT_TRUE(spinUntil([&] { return !seen.back().isLoading(); }));
    EXPECT_EQ(seen.back().value(), 3);
    const std::size_t told = seen.size();

    // The older load ends after the newer one has been shown.
    loads.finish(1);
    // Pending events run, so a late publication would have been delivered by now.
    spinFor();
    EXPECT_EQ(seen.size(), told) << "the late older load must not reach the watchers";
    const auto kept = container.read(source);
    // Even a late failure of the older load is not recorded.
    EXPECT_FALSE(kept.hasError());
    EXPECT_EQ(kept.value(), 3);
  }
}

TEST(FutureSource, AFailureAfterASuccessShowsTheErrorAndARefreshKeepsShowingIt) {
  ScriptedLoads loads;
  // Load 0 gives 5, load 1 fails, and load 2 gives 7.
  loads.outcomes = {{5, {}}, {0, QStringLiteral("Kết nối quá hạn")}, {7, {}}};
  FutureProvider<int> source{"source", ProviderLifetime::Keep, [&](ProviderRef) { return loads.load(); }};
  ProviderContainer container;
  QObject owner;
  std::optional<AsyncValue<int>> last;
  container.watch(source, &owner, [&](const AsyncValue<int>& v) { last = v; });
  loads.finish(0);
  ASSERT_TRUE(spinUntil([&] { return last->state() == AsyncState::Data; }));

  container.refresh(source);
  loads.finish(1);
  ASSERT_TRUE(spinUntil([&] { return !last->isLoading(); }));
  EXPECT_EQ(last->state(), AsyncState::Error);
  EXPECT_EQ(last->errorText(), "Kết nối quá hạn");
  EXPECT_EQ(last->valueOrNone(), 5) << "the last data stays available beside the error";
  // value() throws the stored error, while valueOrNone gives the last data.
  EXPECT_THROW(last->value(), AppException);

  container.invalidate(source);  // watched: loads again at once
  // While the new load runs, the default state still shows the error.
  EXPECT_TRUE(last->isRefreshing());
  EXPECT_EQ(last->state(), AsyncState::Error);
  EXPECT_EQ(last->state(OnRefresh::ShowLoading), AsyncState::Loading);
  loads.finish(2);
  ASSERT_TRUE(spinUntil([&] { return !last->isLoading(); }));
  EXPECT_EQ(last->state(), AsyncState::Data);
  // The successful load clears the error.
  EXPECT_FALSE(last->hasError());
  EXPECT_EQ(last->value(), 7);
}

TEST(FutureSource, ErrorTextsOfCaughtExceptions) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    QString text;
  };
  const std::vector<Case> cases = {
      {"app exception", [] { throw AppException::withText("Lỗi phân tích dữ liệu"); }, "Lỗi phân tích dữ liệu"},
      {"other exception", [] { throw std::runtime_error("socket closed"); }, "socket closed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The body throws before its first suspension, so the failure is in the task by the time the
    // read returns.
    FutureProvider<int> source{"source", ProviderLifetime::AutoDispose, [&](ProviderRef) -> QCoro::Task<int> {
                                 c.fail();
                                 co_return 0;
                               }};
    ProviderContainer container;
    const auto value = container.read(source);
    EXPECT_EQ(value.state(), AsyncState::Error);
    EXPECT_EQ(value.errorText(), c.text);
  }
}

TEST(FutureSource, ADisposedSourceDropsItsLoadsInFlightAndStartsAfresh) {
  ScriptedLoads loads;
  FutureProvider<int> source{"source", ProviderLifetime::AutoDispose, [&](ProviderRef) { return loads.load(); }};
  // The container is on the heap so it can be ended in the middle of the test.
  auto container = std::make_unique<ProviderContainer>();
  auto dialog = std::make_unique<QObject>();
  int told = 0;
  container->watch(source, dialog.get(), [&](const AsyncValue<int>&) { ++told; });
  // The only value so far is loading.
  EXPECT_EQ(told, 1);
  // The dialog was the only watcher, so the auto-dispose source is disposed while load 0 is still
  // pending.
  dialog.reset();
  EXPECT_FALSE(container->exists(source));
  loads.finish(0);
  spinFor();
  EXPECT_EQ(told, 1) << "the dropped load must not publish";
  EXPECT_FALSE(container->exists(source));

  QObject again;
  std::optional<AsyncValue<int>> fresh;
  container->watch(source, &again, [&](const AsyncValue<int>& v) { fresh = v; });
  // The new watch starts a second load.
  ASSERT_EQ(loads.gates.size(), 2u);
  EXPECT_EQ(fresh->state(), AsyncState::Loading);
  EXPECT_FALSE(fresh->isRefreshing()) << "a new source knows nothing of the old one";

  // A load still running when the container ends is dropped as well.
  container.reset();
  loads.finish(1);
  spinFor();
  // Load 1 finishes after the container has ended, and nothing is published.
  EXPECT_EQ(fresh->state(), AsyncState::Loading);
}

// ---- Invalidation, overrides, dependencies ------------------------------------------------

TEST(ProviderInvalidate, AWatchedSourceRecomputesAtOnceAnUnwatchedOneAtItsNextRead) {
  int stored = 1;
  int evaluations = 0;
  ValueProvider<int> kept{"kept", ProviderLifetime::Keep, [&](ProviderRef) {
                            ++evaluations;
                            return stored;
                          }};
  ProviderContainer container;
  EXPECT_EQ(container.read(kept), 1);
  stored = 2;
  EXPECT_EQ(container.read(kept), 1) << "a kept value does not follow the store by itself";
  // The invalidation of an unwatched source does not evaluate it; evaluations stays 1.
  container.invalidate(kept);
  EXPECT_EQ(evaluations, 1);
  // The next read computes the new value.
  EXPECT_EQ(container.read(kept), 2);
  EXPECT_EQ(evaluations, 2);

  QObject owner;
  Ints seen;
  // The watch gets the kept value 2 without evaluating again.
  container.watch(kept, &owner, [&](int v) { seen.push_back(v); });
  stored = 3;
  // A watched source is recomputed at once on invalidation: evaluations becomes 3.
  container.invalidate(kept);
  EXPECT_EQ(seen, (Ints{2, 3}));
  EXPECT_EQ(evaluations, 3);
}

TEST(ProviderOverrides, AnOverrideReplacesASourceInItsOwnContainerOnly) {
  ValueProvider<QString> name{"name", ProviderLifetime::Keep, [](ProviderRef) { return QStringLiteral("real"); }};
  FutureProvider<QString> greeting{"greeting", ProviderLifetime::AutoDispose,
                                   [&name](ProviderRef ref) -> QCoro::Task<QString> {
                                     // greeting reads name through its reference, so it sees
                                     // whatever name the container holds, override or not.
                                     co_return QStringLiteral("hello ") + ref.read(name);
                                   }};
  ProviderContainer overridden({name.overrideWithValue(QStringLiteral("fake"))});
  ProviderContainer plain;
  // The coroutine never suspends, so the read already holds the value.
  EXPECT_EQ(overridden.read(greeting).value(), "hello fake");
  EXPECT_EQ(plain.read(greeting).value(), "hello real");

  // Overriding the future source replaces its body, and name is never read.
  ProviderContainer futureOverridden({greeting.overrideWith(
      [](ProviderRef) -> QCoro::Task<QString> { co_return QStringLiteral("scripted"); })});
  EXPECT_EQ(futureOverridden.read(greeting).value(), "scripted");
}

TEST(ProviderDependencies, ADependentFollowsItsDependencyAndKeepsItAlive) {
  int stored = 1;
  int baseEvaluations = 0;
  ValueProvider<int> base{"base", ProviderLifetime::AutoDispose, [&](ProviderRef) {
                            ++baseEvaluations;
                            return stored;
                          }};
  ValueProvider<int> doubled{"doubled", ProviderLifetime::AutoDispose,
                             [&](ProviderRef ref) { return ref.watch(base) * 2; }};
  ProviderContainer container;
  auto owner = std::make_unique<QObject>();
  Ints seen;
  container.watch(doubled, owner.get(), [&](int v) { seen.push_back(v); });
  // The watch on the dependent creates the dependency too.
  EXPECT_TRUE(container.exists(base));

  stored = 5;
  container.invalidate(base);
  // The invalidation of base reaches the dependent: 5 doubled gives 10.
  EXPECT_EQ(seen, (Ints{2, 10}));
  EXPECT_EQ(baseEvaluations, 2) << "the dependency must not be disposed and rebuilt while the dependent recomputes";

  owner.reset();
  EXPECT_FALSE(container.exists(doubled));
  // Dropping the last watcher of doubled also disposes base, which no one else uses.
  EXPECT_FALSE(container.exists(base));
}

TEST(ProviderDependencies, ADependentOnAPartRecomputesOnlyWhenThatPartChanges) {
  NotifierProvider<CountNotifier> holder{"holder", ProviderLifetime::Keep,
                                         [](ProviderRef) { return std::make_unique<CountNotifier>(); }};
  int evaluations = 0;
  ValueProvider<QString> title{"title", ProviderLifetime::AutoDispose, [&](ProviderRef ref) {
                                 ++evaluations;
                                 // title depends only on the label part of the holder.
                                 return "#" + ref.watch(holder.select(&CountState::label));
                               }};
  ProviderContainer container;
  QObject owner;
  QStringList seen;
  container.watch(title, &owner, [&](const QString& t) { seen << t; });
  // Only the count changes here, so title is not recomputed.
  container.notifier(holder).increment();
  container.notifier(holder).relabel("Bếp");
  EXPECT_EQ(seen, (QStringList{"#", "#Bếp"}));
  // Two evaluations: the first watch and the relabel.
  EXPECT_EQ(evaluations, 2);
}

// ---- Stream sources -----------------------------------------------------------------------

TEST(StreamSource, PushesValuesAndErrorsUntilItIsDisposed) {
  std::optional<StreamSink<int>> sink;
  int stops = 0;
  StreamProvider<int> source{"stream", ProviderLifetime::AutoDispose, [&](ProviderRef ref, StreamSink<int> s) {
                               // The sink is kept so the test can push values from outside the
                               // body.
                               sink = s;
                               ref.onDispose([&] { ++stops; });
                             }};
  ProviderContainer container;
  auto owner = std::make_unique<QObject>();
  std::vector<AsyncValue<int>> seen;
  container.watch(source, owner.get(), [&](const AsyncValue<int>& v) { seen.push_back(v); });
  ASSERT_TRUE(sink);
  // The stream is loading until its first value is added.
  EXPECT_EQ(seen.back().state(), AsyncState::Loading);
  sink->add(1);
  sink->add(2);
  EXPECT_EQ(seen.back().value(), 2);
  sink->addError(std::make_exception_ptr(std::runtime_error("stream lost")));
  EXPECT_EQ(seen.back().state(), AsyncState::Error);
  EXPECT_EQ(seen.back().errorText(), "stream lost");
  // Four values were reported: loading, 1, 2 and the error.
  EXPECT_EQ(seen.size(), 4u);

  owner.reset();
  // Disposal runs the body's onDispose once and makes the sink inactive.
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(sink->isActive());
  sink->add(3);
  // A value added after disposal is dropped.
  EXPECT_EQ(seen.size(), 4u);
}

TEST(StreamSource, ARefreshRestartsTheStreamAndSilencesTheOldSink) {
  std::vector<StreamSink<int>> sinks;
  int stops = 0;
  StreamProvider<int> source{"stream", ProviderLifetime::Keep, [&](ProviderRef ref, StreamSink<int> s) {
                               sinks.push_back(s);
                               ref.onDispose([&] { ++stops; });
                             }};
  ProviderContainer container;
  QObject owner;
  std::optional<AsyncValue<int>> last;
  container.watch(source, &owner, [&](const AsyncValue<int>& v) { last = v; });
  sinks[0].add(1);
  // The refresh disposes the old stream, then runs the body again with a new sink.
  container.refresh(source);
  ASSERT_EQ(sinks.size(), 2u);
  EXPECT_EQ(stops, 1);
  // Until the new stream adds a value, the old value 1 stays, marked refreshing.
  EXPECT_TRUE(last->isRefreshing());
  sinks[0].add(99);
  EXPECT_TRUE(last->isRefreshing()) << "the old stream is silenced";
  sinks[1].add(2);
  // The new sink's value replaces the old one.
  EXPECT_EQ(last->value(), 2);
}

// ---- State-holder sources -----------------------------------------------------------------

TEST(NotifierSource, AHolderLivesWithItsWatchersAndTheNextWatchStartsFresh) {
  NotifierProvider<CountNotifier> source{"countProvider", ProviderLifetime::AutoDispose,
                                         [](ProviderRef) { return std::make_unique<CountNotifier>(); }};
  ProviderContainer container;
  auto page = std::make_unique<QObject>();
  Ints seen;
  container.watch(source, page.get(), [&](const CountState& s) { seen.push_back(s.count); });
  auto& holder = container.notifier(source);
  holder.increment();
  holder.increment();
  // The watch reports 0, then one value for each increment.
  EXPECT_EQ(seen, (Ints{0, 1, 2}));

  Gate gate;
  QPointer<CountNotifier> old = &holder;
  // The task stays suspended on the gate until it is opened.
  auto pending = holder.incrementAfter(&gate);
  // The page was the only watcher, so the holder is disposed.
  page.reset();
  EXPECT_FALSE(container.exists(source));
  ASSERT_FALSE(old.isNull());
  EXPECT_TRUE(old->isDisposed());
  // The increment on the disposed holder neither publishes nor changes its state.
  old->increment();
  EXPECT_EQ(old->state().count, 2) << "a disposed holder never publishes";
  // The holder object is deleted later, by the event loop.
  ASSERT_TRUE(spinUntil([&] { return old.isNull(); }));
  gate.open();  // its pending work resumes after the holder is gone and must not touch it
  spinFor();
  EXPECT_EQ(seen, (Ints{0, 1, 2}));

  QObject again;
  int fresh = -1;
  // A new holder starts from the initial state, 0.
  container.watch(source, &again, [&](const CountState& s) { fresh = s.count; });
  EXPECT_EQ(fresh, 0);
}

TEST(NotifierSource, AKeptHolderSurvivesItsWatchersAndInvalidateReplacesIt) {
  NotifierProvider<CountNotifier> source{"loginLike", ProviderLifetime::Keep,
                                         [](ProviderRef) { return std::make_unique<CountNotifier>(); }};
  ProviderContainer container;
  {
    QObject screen;
    container.watch(source, &screen, [](const CountState&) {});
    container.notifier(source).increment();
  }
  // The kept holder survives its watcher, with its count of 1.
  EXPECT_EQ(container.read(source).count, 1);

  QObject screen;
  Ints seen;
  // The new watch reports the kept count 1.
  container.watch(source, &screen, [&](const CountState& s) { seen.push_back(s.count); });
  QPointer<CountNotifier> before = &container.notifier(source);
  // The invalidation disposes the holder and creates a new one, whose initial 0 reaches the
  // watcher.
  container.invalidate(source);
  EXPECT_TRUE(before->isDisposed());
  EXPECT_NE(&container.notifier(source), before.data());
  EXPECT_EQ(seen, (Ints{1, 0}));
  container.notifier(source).increment();
  // The new holder publishes to the same watcher.
  EXPECT_EQ(seen, (Ints{1, 0, 1}));
}

TEST(NotifierSource, AHolderListensWithoutReplayAndLetsGoWhenDisposed) {
  int stored = 1;
  int calls = 0;
  ValueProvider<int> data{"data", ProviderLifetime::AutoDispose, [&](ProviderRef) { return stored; }};
  NotifierProvider<FollowerNotifier> follower{"follower", ProviderLifetime::AutoDispose, [&](ProviderRef ref) {
                                                // The holder receives the container from its
                                                // reference, so it can listen to data inside the
                                                // same container.
                                                return std::make_unique<FollowerNotifier>(ref.container(), data,
                                                                                          &calls);
                                              }};
  ProviderContainer container;
  auto page = std::make_unique<QObject>();
  std::optional<CountState> shown;
  container.watch(follower, page.get(), [&](const CountState& s) { shown = s; });
  EXPECT_EQ(shown->count, 0) << "the value present at registration is not replayed";
  EXPECT_TRUE(container.exists(data)) << "the holder's listener keeps the data source alive";

  stored = 2;
  container.invalidate(data);
  // The invalidation reaches the holder's listener once: count becomes 1 and the label "2".
  EXPECT_EQ(shown, (CountState{1, "2"}));

  page.reset();
  EXPECT_FALSE(container.exists(follower));
  EXPECT_FALSE(container.exists(data)) << "the disposed holder let go before being deleted";
  stored = 3;
  // A read after disposal computes data again without notifying the gone holder, so calls stays 1.
  container.read(data);
  EXPECT_EQ(calls, 1);
}

}  // namespace
