#pragma once

// The data source layer. A data source is a constant definition (a name, a lifetime and a
// factory); its live state is held by a ProviderContainer, which main creates and hands down
// (tests make their own, with overrides).
//
//   const ValueProvider<int> answerProvider{"answerProvider", ProviderLifetime::Keep,
//                                           [](ProviderRef) { return 42; }};
//   container.watch(answerProvider, widget, [widget](int v) { ... });            // now and on every change
//   container.listen(answerProvider, holder, [](int previous, int next) { ... }); // later changes only
//   container.listen(dashboardProvider.select(&DashboardState::event), page, ...);  // when that part changes
//   container.read(p); container.refresh(p); container.invalidate(p); container.notifier(holderProvider);
//   ProviderContainer test({orderTimeRepositoryProvider.overrideWithValue(fake)});
//
// Kinds: ValueProvider<T> (computed on read), FutureProvider<T> (a QCoro::Task<T> factory, seen as
// AsyncValue<T>), StreamProvider<T> (pushes through a StreamSink<T>), NotifierProvider<N> (a
// StateNotifier; seen as its state). Lifetimes: Keep (from first use to the end of the container)
// or AutoDispose (gone with its last subscription, created afresh at its next use).
//
// Subscriptions end when their owner QObject is destroyed (a state holder's also when it is
// disposed) or when closed. Callbacks run synchronously from the call that changed the source,
// so a callback that tears down the widget that caused the change must defer it (deleteLater).

#include "cores/providers/async_value.h"
#include "cores/providers/state_notifier.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qzx {

enum class ProviderLifetime { Keep, AutoDispose };

class ProviderBase;
class ProviderContainer;

// Told when a value source cannot be recomputed and keeps its previous value (nothing is written
// to the console); the application hands it to its diagnostic records.
void setProviderFaultReporter(std::function<void(const QString& source, const QString& message)> reporter);

class ProviderRef;

// Thrown by a ProviderRef whose evaluation was superseded or whose source was disposed.
class ProviderDisposedError : public std::logic_error {
 public:
  ProviderDisposedError() : std::logic_error("data source used after it was disposed or recomputed") {}
};

namespace provider_detail {

class ElementBase;

struct ListenerBase {
  virtual ~ListenerBase() = default;
  bool active = true;
  std::weak_ptr<ElementBase> element;
  QMetaObject::Connection ownerDestroyed;
  QMetaObject::Connection ownerDisposed;
};

}  // namespace provider_detail

// A watch or listen registration. Copies refer to the same registration.
class ProviderSubscription {
 public:
  ProviderSubscription() = default;
  explicit ProviderSubscription(std::weak_ptr<provider_detail::ListenerBase> listener)
      : listener_(std::move(listener)) {}

  // Ends the registration; an AutoDispose source without other subscriptions is disposed.
  void close();
  bool isActive() const;

 private:
  std::weak_ptr<provider_detail::ListenerBase> listener_;
};

namespace provider_detail {

// The live state of one data source inside one container.
class ElementBase : public std::enable_shared_from_this<ElementBase> {
 public:
  ElementBase(ProviderContainer& container, const ProviderBase& key, ProviderLifetime lifetime)
      : container_(container), key_(key), lifetime_(lifetime) {}
  virtual ~ElementBase() = default;
  ElementBase(const ElementBase&) = delete;
  ElementBase& operator=(const ElementBase&) = delete;

  ProviderContainer& container() const { return container_; }
  const ProviderBase& key() const { return key_; }
  ProviderLifetime lifetime() const { return lifetime_; }
  bool isDisposed() const { return disposed_; }
  quint64 generation() const { return generation_; }
  bool hasListeners() const { return listenerCount_ > 0; }

  // Computes the value afresh in a new generation; work of earlier generations is dropped.
  void rebuild();
  void dispose();

  void addDependency(ProviderSubscription subscription);
  void addDisposeCallback(quint64 generation, std::function<void()> callback);
  void dependencyChanged();
  void removeListener(ListenerBase* listener);

 protected:
  virtual void evaluate() = 0;
  virtual void onDisposed() {}
  virtual void eraseListener(ListenerBase* listener) = 0;
  virtual void deactivateListeners() = 0;

  int listenerCount_ = 0;

 private:
  void runDisposeCallbacks();

  ProviderContainer& container_;
  const ProviderBase& key_;
  ProviderLifetime lifetime_;
  bool disposed_ = false;
  quint64 generation_ = 0;
  std::vector<ProviderSubscription> dependencies_;
  std::vector<std::function<void()>> disposeCallbacks_;
};

// An element whose watchers see values of type V.
template <class V>
class Element : public ElementBase {
 public:
  using ElementBase::ElementBase;
  using Callback = std::function<void(const V& previous, const V& next)>;
  struct Listener : ListenerBase {
    Callback callback;
  };

  std::shared_ptr<const V> current() const { return value_; }

  std::shared_ptr<Listener> addListener(Callback callback) {
    auto listener = std::make_shared<Listener>();
    listener->element = weak_from_this();
    listener->callback = std::move(callback);
    listeners_.push_back(listener);
    ++listenerCount_;
    return listener;
  }

  // Stores the value and tells every listener; nothing once disposed.
  void publish(V next) {
    if (isDisposed()) return;
    auto self = shared_from_this();
    const std::shared_ptr<const V> previous = value_;
    const auto now = std::make_shared<const V>(std::move(next));
    value_ = now;
    const quint64 sequence = ++publishCount_;
    const auto snapshot = listeners_;
    for (const auto& listener : snapshot) {
      if (!listener->active) continue;
      listener->callback(previous ? *previous : *now, *now);
      // A listener changed the source again: the others have already been told the newer value.
      if (isDisposed() || sequence != publishCount_) break;
    }
  }

 protected:
  void eraseListener(ListenerBase* listener) override {
    std::erase_if(listeners_, [listener](const auto& l) { return l.get() == listener; });
  }
  void deactivateListeners() override {
    for (const auto& listener : listeners_) {
      listener->active = false;
      QObject::disconnect(listener->ownerDestroyed);
      QObject::disconnect(listener->ownerDisposed);
    }
    listeners_.clear();
    listenerCount_ = 0;
  }

 private:
  std::shared_ptr<const V> value_;
  std::vector<std::shared_ptr<Listener>> listeners_;
  quint64 publishCount_ = 0;
};

}  // namespace provider_detail

// Handed to a factory: reads other sources, makes this one depend on them, registers cleanup.
// A coroutine factory checks mounted() after each co_await before touching shared things.
class ProviderRef {
 public:
  ProviderRef(std::weak_ptr<provider_detail::ElementBase> element, quint64 generation)
      : element_(std::move(element)), generation_(generation) {}

  // This evaluation is still the current one of a live source.
  bool mounted() const;
  ProviderContainer& container() const;

  template <class P>
  typename P::Value read(const P& provider) const;
  // Reads and recomputes this source whenever that one changes.
  template <class P>
  typename P::Value watch(const P& provider) const;
  // Runs when this evaluation ends (recomputed or disposed); at once when it already has.
  void onDispose(std::function<void()> callback) const;

 private:
  std::shared_ptr<provider_detail::ElementBase> lock() const;

  std::weak_ptr<provider_detail::ElementBase> element_;
  quint64 generation_ = 0;
};

// A replacement factory for one data source, given to a container at construction.
struct ProviderOverride {
  const ProviderBase* target = nullptr;
  std::shared_ptr<const ProviderBase> replacement;
};

class ProviderBase {
 public:
  ProviderBase(const char* name, ProviderLifetime lifetime) : name_(name), lifetime_(lifetime) {}
  virtual ~ProviderBase() = default;
  ProviderBase(const ProviderBase&) = delete;
  ProviderBase& operator=(const ProviderBase&) = delete;

  const char* name() const { return name_; }
  ProviderLifetime lifetime() const { return lifetime_; }

  // The live state of this definition, stored under key (the overridden source for an override).
  virtual std::shared_ptr<provider_detail::ElementBase> createElement(ProviderContainer& container,
                                                                      const ProviderBase& key) const = 0;

 private:
  const char* name_;
  ProviderLifetime lifetime_;
};

// A part of a source's value; its watchers are told only when that part changes (by ==).
template <class P, class F>
struct ProviderSelection {
  const P& provider;
  F selector;
  using Value = std::decay_t<std::invoke_result_t<const F&, const typename P::Value&>>;
};

// Gives every kind of source `select`: appSettingsProvider.select(&AppSettings::boxSizeView).
template <class Self>
struct Selectable {
  template <class F>
  ProviderSelection<Self, std::decay_t<F>> select(F&& selector) const {
    return {static_cast<const Self&>(*this), std::forward<F>(selector)};
  }
};

template <class N>
class NotifierProvider;

class ProviderContainer : public QObject {
 public:
  explicit ProviderContainer(QList<ProviderOverride> overrides = {}, QObject* parent = nullptr);
  ~ProviderContainer() override;

  // The current value; an AutoDispose source nobody subscribes to is computed and disposed again.
  template <class P>
  typename P::Value read(const P& provider) {
    auto element = typedElement(provider);
    const auto value = element->current();
    maybeDispose(*element);
    return *value;
  }
  template <class P, class F>
  typename ProviderSelection<P, F>::Value read(const ProviderSelection<P, F>& selection) {
    return std::invoke(selection.selector, read(selection.provider));
  }

  // Calls back now with the current value and then on every change, until owner is destroyed.
  // The callback takes (const V& next) or (const V& previous, const V& next).
  template <class P, class F>
  ProviderSubscription watch(const P& provider, QObject* owner, F&& callback) {
    return subscribe(provider, owner, std::forward<F>(callback), true);
  }
  // Calls back on every later change only (the current value is not replayed).
  template <class P, class F>
  ProviderSubscription listen(const P& provider, QObject* owner, F&& callback) {
    return subscribe(provider, owner, std::forward<F>(callback), false);
  }

  // Computes the source again now (creating it when absent). A future keeps its value, refreshing.
  template <class P>
  void refresh(const P& provider) {
    const bool existed = exists(provider);
    auto element = typedElement(provider);
    if (existed) element->rebuild();
    maybeDispose(*element);
  }
  // Drops the value: a watched source is computed again at once, an unwatched one at its next use.
  void invalidate(const ProviderBase& provider);

  // The state holder of a holder source. An AutoDispose source must be watched while its holder
  // is asked for (std::logic_error otherwise).
  template <class N>
  N& notifier(const NotifierProvider<N>& provider);

  // Whether the source currently lives in this container.
  bool exists(const ProviderBase& provider) const { return elements_.count(&provider) > 0; }
  // Whether it lives and something watches or listens to it.
  bool isWatched(const ProviderBase& provider) const {
    const auto it = elements_.find(&provider);
    return it != elements_.end() && it->second->hasListeners();
  }

 private:
  friend class provider_detail::ElementBase;
  friend class ProviderRef;

  std::shared_ptr<provider_detail::ElementBase> element(const ProviderBase& key);
  template <class P>
  std::shared_ptr<provider_detail::Element<typename P::Value>> typedElement(const P& provider) {
    auto element = std::static_pointer_cast<provider_detail::Element<typename P::Value>>(this->element(provider));
    if (!element->current()) throw std::logic_error(std::string("data source read while it is being created: ") +
                                                    provider.name());
    return element;
  }
  void maybeDispose(provider_detail::ElementBase& element);
  void remove(provider_detail::ElementBase& element);
  void tieToOwner(const std::shared_ptr<provider_detail::ListenerBase>& listener, QObject* owner);

  template <class V, class F>
  static typename provider_detail::Element<V>::Callback adapt(F&& callback) {
    if constexpr (std::is_invocable_v<std::decay_t<F>&, const V&, const V&>) {
      return std::forward<F>(callback);
    } else {
      static_assert(std::is_invocable_v<std::decay_t<F>&, const V&>, "callback takes (next) or (previous, next)");
      return [f = std::forward<F>(callback)](const V&, const V& next) mutable { f(next); };
    }
  }

  template <class P, class F>
  ProviderSubscription subscribe(const P& provider, QObject* owner, F&& callback, bool fireNow) {
    using V = typename P::Value;
    auto element = typedElement(provider);
    auto listener = element->addListener(adapt<V>(std::forward<F>(callback)));
    tieToOwner(listener, owner);
    if (fireNow) {
      const auto value = element->current();
      listener->callback(*value, *value);
    }
    return ProviderSubscription(listener);
  }

  template <class P, class Sel, class F>
  ProviderSubscription subscribe(const ProviderSelection<P, Sel>& selection, QObject* owner, F&& callback,
                                 bool fireNow) {
    using S = typename ProviderSelection<P, Sel>::Value;
    auto last = std::make_shared<std::optional<S>>();
    auto user = adapt<S>(std::forward<F>(callback));
    auto filtered = [last, user, selector = selection.selector](const typename P::Value&,
                                                                const typename P::Value& next) {
      S part = std::invoke(selector, next);
      if (*last && **last == part) return;
      const S previous = *last ? **last : part;
      *last = part;
      user(previous, part);
    };
    auto subscription = subscribe(selection.provider, owner, std::move(filtered), fireNow);
    if (!fireNow) *last = std::invoke(selection.selector, read(selection.provider));
    return subscription;
  }

  std::unordered_map<const ProviderBase*, std::shared_ptr<const ProviderBase>> overrides_;
  std::unordered_map<const ProviderBase*, std::shared_ptr<provider_detail::ElementBase>> elements_;
  bool destroying_ = false;
};

namespace provider_detail {

// The live state of a source that holds V and runs its definition's factory F.
template <class V, class F>
class FactoryElement : public Element<V> {
 public:
  using Factory = F;
  FactoryElement(ProviderContainer& c, const ProviderBase& key, ProviderLifetime lifetime,
                 std::shared_ptr<const Factory> factory)
      : Element<V>(c, key, lifetime), factory_(std::move(factory)) {}

 protected:
  std::shared_ptr<const Factory> factory_;
};

}  // namespace provider_detail

// ---- Value sources ------------------------------------------------------------------------

namespace provider_detail {

template <class T>
class ValueElement : public FactoryElement<T, std::function<T(ProviderRef)>> {
 public:
  using FactoryElement<T, std::function<T(ProviderRef)>>::FactoryElement;

 protected:
  void evaluate() override {
    this->publish((*this->factory_)(ProviderRef(this->weak_from_this(), this->generation())));
  }
};

}  // namespace provider_detail

// What every kind of source shares: its name, lifetime and the factory its live state runs.
template <class Self, class ElementT>
class SourceProvider : public ProviderBase, public Selectable<Self> {
 public:
  using Factory = typename ElementT::Factory;

  SourceProvider(const char* name, ProviderLifetime lifetime, Factory factory)
      : ProviderBase(name, lifetime), factory_(std::make_shared<const Factory>(std::move(factory))) {}

  ProviderOverride overrideWith(Factory factory) const {
    return {this, std::make_shared<Self>(name(), lifetime(), std::move(factory))};
  }

  std::shared_ptr<provider_detail::ElementBase> createElement(ProviderContainer& container,
                                                              const ProviderBase& key) const override {
    return std::make_shared<ElementT>(container, key, lifetime(), factory_);
  }

 private:
  std::shared_ptr<const Factory> factory_;
};

template <class T>
class ValueProvider : public SourceProvider<ValueProvider<T>, provider_detail::ValueElement<T>> {
 public:
  using Value = T;
  using SourceProvider<ValueProvider<T>, provider_detail::ValueElement<T>>::SourceProvider;

  ProviderOverride overrideWithValue(T value) const {
    return this->overrideWith([value](ProviderRef) { return value; });
  }
};

// ---- Future sources -----------------------------------------------------------------------

namespace provider_detail {

template <class T>
class FutureElement : public FactoryElement<AsyncValue<T>, std::function<QCoro::Task<T>(ProviderRef)>> {
  using Base = FactoryElement<AsyncValue<T>, std::function<QCoro::Task<T>(ProviderRef)>>;

 public:
  using typename Base::Factory;
  using Base::Base;

 protected:
  void evaluate() override {
    const quint64 generation = this->generation();
    const auto held = this->current();
    this->publish(held ? held->refreshing() : AsyncValue<T>::loading());
    if (this->isDisposed() || this->generation() != generation) return;  // a watcher already asked again
    auto self = std::static_pointer_cast<FutureElement>(this->shared_from_this());
    auto running = load(self, generation, this->factory_);  // runs on by itself; its outcome is published
  }

 private:
  // Only the load of the current generation publishes; a disposed source publishes nothing.
  static QCoro::Task<> load(std::weak_ptr<FutureElement> weak, quint64 generation,
                            std::shared_ptr<const Factory> factory) {
    std::optional<T> result;
    std::exception_ptr error;
    try {
      auto task = (*factory)(ProviderRef(weak, generation));
      result.emplace(co_await task);
    } catch (...) {
      error = std::current_exception();
    }
    const auto self = weak.lock();
    if (!self || self->isDisposed() || self->generation() != generation) co_return;
    if (error)
      self->publish(self->current()->failed(error));
    else
      self->publish(AsyncValue<T>::data(std::move(*result)));
  }
};

}  // namespace provider_detail

template <class T>
class FutureProvider : public SourceProvider<FutureProvider<T>, provider_detail::FutureElement<T>> {
 public:
  using Value = AsyncValue<T>;
  using SourceProvider<FutureProvider<T>, provider_detail::FutureElement<T>>::SourceProvider;
};

// ---- Stream sources -----------------------------------------------------------------------

namespace provider_detail {
template <class T>
class StreamElement;
}

// Where a stream factory pushes its values; inert once its evaluation is superseded or disposed.
template <class T>
class StreamSink {
 public:
  StreamSink(std::weak_ptr<provider_detail::StreamElement<T>> element, quint64 generation)
      : element_(std::move(element)), generation_(generation) {}

  bool isActive() const {
    const auto e = element_.lock();
    return e && !e->isDisposed() && e->generation() == generation_;
  }
  void add(T value) const {
    if (isActive()) element_.lock()->publish(AsyncValue<T>::data(std::move(value)));
  }
  void addError(std::exception_ptr error) const {
    if (isActive()) {
      const auto e = element_.lock();
      e->publish(e->current()->failed(std::move(error)));
    }
  }

 private:
  std::weak_ptr<provider_detail::StreamElement<T>> element_;
  quint64 generation_ = 0;
};

namespace provider_detail {

template <class T>
class StreamElement : public FactoryElement<AsyncValue<T>, std::function<void(ProviderRef, StreamSink<T>)>> {
 public:
  using FactoryElement<AsyncValue<T>, std::function<void(ProviderRef, StreamSink<T>)>>::FactoryElement;

 protected:
  void evaluate() override {
    const quint64 generation = this->generation();
    const auto held = this->current();
    this->publish(held ? held->refreshing() : AsyncValue<T>::loading());
    if (this->isDisposed() || this->generation() != generation) return;  // a watcher already asked again
    auto self = std::static_pointer_cast<StreamElement>(this->shared_from_this());
    StreamSink<T> sink(self, generation);
    try {
      (*this->factory_)(ProviderRef(self, generation), sink);
    } catch (...) {
      sink.addError(std::current_exception());
    }
  }
};

}  // namespace provider_detail

// Its factory starts the stream: pushes into the sink (now or later); stops it in ref.onDispose.
template <class T>
class StreamProvider : public SourceProvider<StreamProvider<T>, provider_detail::StreamElement<T>> {
 public:
  using Value = AsyncValue<T>;
  using SourceProvider<StreamProvider<T>, provider_detail::StreamElement<T>>::SourceProvider;
};

// ---- State-holder sources -----------------------------------------------------------------

namespace provider_detail {

template <class N>
class NotifierElement : public FactoryElement<typename N::State, std::function<std::unique_ptr<N>(ProviderRef)>> {
 public:
  using FactoryElement<typename N::State, std::function<std::unique_ptr<N>(ProviderRef)>>::FactoryElement;
  ~NotifierElement() override { release(); }

  N& notifier() const { return *notifier_; }

 protected:
  void evaluate() override {
    release();
    auto self = std::static_pointer_cast<NotifierElement>(this->shared_from_this());
    N* made = (*this->factory_)(ProviderRef(self, this->generation())).release();
    notifier_ = made;
    std::weak_ptr<NotifierElement> weak = self;
    QObject::connect(made, &StateNotifierBase::stateChanged, made, [weak, made] {
      const auto element = weak.lock();
      if (element && element->notifier_ == made) element->publish(made->state());
    });
    this->publish(made->state());
  }
  void onDisposed() override { release(); }

 private:
  // The holder is disposed at once and deleted on the event loop, so a caller up the stack
  // (or a holder's own running code) never touches freed memory.
  void release() {
    if (!notifier_) return;
    N* old = std::exchange(notifier_, nullptr);
    old->dispose();
    old->deleteLater();
  }

  N* notifier_ = nullptr;
};

}  // namespace provider_detail

template <class N>
class NotifierProvider : public SourceProvider<NotifierProvider<N>, provider_detail::NotifierElement<N>> {
  static_assert(std::is_base_of_v<StateNotifierBase, N>, "a holder source makes a StateNotifier");

 public:
  using Value = typename N::State;
  using SourceProvider<NotifierProvider<N>, provider_detail::NotifierElement<N>>::SourceProvider;
};

// ---- Definitions that need the complete types ---------------------------------------------

template <class N>
N& ProviderContainer::notifier(const NotifierProvider<N>& provider) {
  // The holder of an AutoDispose source nobody watches would be made and disposed at once (a
  // home holder would open and drop its Redis connection): a caller error, said loudly.
  if (provider.lifetime() == ProviderLifetime::AutoDispose && !isWatched(provider))
    throw std::logic_error(std::string("state holder asked while nothing watches its source: ") + provider.name());
  auto element = std::static_pointer_cast<provider_detail::NotifierElement<N>>(this->element(provider));
  N& holder = element->notifier();
  maybeDispose(*element);
  return holder;
}

template <class P>
typename P::Value ProviderRef::read(const P& provider) const {
  return container().read(provider);
}

template <class P>
typename P::Value ProviderRef::watch(const P& provider) const {
  const auto self = lock();
  std::weak_ptr<provider_detail::ElementBase> weak = self;
  const quint64 generation = generation_;
  auto subscription = self->container().listen(provider, nullptr, [weak, generation](const auto&, const auto&) {
    const auto element = weak.lock();
    if (element && !element->isDisposed() && element->generation() == generation) element->dependencyChanged();
  });
  self->addDependency(subscription);
  return self->container().read(provider);
}

}  // namespace qzx
