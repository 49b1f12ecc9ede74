/*
 * Runs the live side of data sources: each element evaluates in numbered generations, holding
 * subscriptions to the sources it watched and cleanup callbacks tied to one generation. The
 * container makes an element at first use, from an override's definition when one was given, and
 * stores it under the original source. It disposes an AutoDispose element once its last listener
 * leaves, and disposes every element when it is destroyed. Subscriptions and refs hold weak
 * pointers, so using them after their element or generation is gone does nothing or throws. Faults
 * of recomputations set off by a dependency go to one process-wide reporter.
 */
#include "cores/providers/provider.h"

namespace qzx {

namespace {
std::function<void(const QString&, const QString&)>& faultReporter() {
  // A function-local static exists before its first use; until a reporter is set, faults are
  // dropped without a trace.
  static std::function<void(const QString&, const QString&)> reporter;
  return reporter;
}
}  // namespace

void setProviderFaultReporter(std::function<void(const QString& source, const QString& message)> reporter) {
  faultReporter() = std::move(reporter);
}

QString asyncErrorText(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

// ---- ProviderSubscription -----------------------------------------------------------------

void ProviderSubscription::close() {
  const auto listener = listener_.lock();
  // A closed or already deactivated registration closes again as a no-op, so closing twice is
  // harmless.
  if (!listener || !listener->active) return;
  listener->active = false;
  QObject::disconnect(listener->ownerDestroyed);
  QObject::disconnect(listener->ownerDisposed);
  // removeListener can dispose an AutoDispose element whose last listener this was.
  if (const auto element = listener->element.lock()) element->removeListener(listener.get());
}

bool ProviderSubscription::isActive() const {
  const auto listener = listener_.lock();
  return listener && listener->active;
}

// ---- ElementBase --------------------------------------------------------------------------

namespace provider_detail {

void ElementBase::rebuild() {
  if (disposed_) return;
  // Keeps the element alive while evaluate or callbacks may remove it from the container, which
  // may hold the last reference.
  const auto self = shared_from_this();
  // Raising the generation first makes refs, sinks and pending loads of the old evaluation inert
  // before its cleanup callbacks run.
  ++generation_;
  runDisposeCallbacks();
  // The old dependencies are let go only after the new evaluation subscribed again, so a
  // dependency both evaluations use is not disposed and recreated in between.
  auto previous = std::exchange(dependencies_, {});
  auto release = [&previous] {
    for (auto& dependency : previous) dependency.close();
  };
  try {
    evaluate();
  } catch (...) {
    release();
    throw;
  }
  release();
}

void ElementBase::dispose() {
  if (disposed_) return;
  const auto self = shared_from_this();
  // Set before teardown so a dependency or callback added during it is closed or run at once.
  disposed_ = true;
  ++generation_;
  runDisposeCallbacks();
  for (auto& dependency : std::exchange(dependencies_, {})) dependency.close();
  onDisposed();
  deactivateListeners();
}

void ElementBase::addDependency(ProviderSubscription subscription) {
  if (disposed_) {
    subscription.close();
    return;
  }
  dependencies_.push_back(std::move(subscription));
}

void ElementBase::addDisposeCallback(quint64 generation, std::function<void()> callback) {
  // A callback for a superseded generation (ref of generation 3 after a rebuild to 4) or a
  // disposed element runs immediately, so cleanup is never lost.
  if (disposed_ || generation != generation_) {
    callback();
    return;
  }
  disposeCallbacks_.push_back(std::move(callback));
}

void ElementBase::dependencyChanged() {
  try {
    rebuild();
  } catch (const std::exception& e) {
    // A value source that cannot be computed keeps its previous value.
    if (faultReporter()) faultReporter()(QString::fromLatin1(key_.name()), QString::fromUtf8(e.what()));
  }
}

void ElementBase::removeListener(ListenerBase* listener) {
  const auto self = shared_from_this();
  eraseListener(listener);
  --listenerCount_;
  container_.maybeDispose(*this);
}

void ElementBase::runDisposeCallbacks() {
  auto callbacks = std::exchange(disposeCallbacks_, {});
  for (auto& callback : callbacks) callback();
}

}  // namespace provider_detail

// ---- ProviderRef --------------------------------------------------------------------------

std::shared_ptr<provider_detail::ElementBase> ProviderRef::lock() const {
  auto element = element_.lock();
  // A ref whose generation no longer matches throws, even though the element itself is still
  // alive.
  if (!element || element->isDisposed() || element->generation() != generation_) throw ProviderDisposedError();
  return element;
}

bool ProviderRef::mounted() const {
  const auto element = element_.lock();
  return element && !element->isDisposed() && element->generation() == generation_;
}

ProviderContainer& ProviderRef::container() const { return lock()->container(); }

void ProviderRef::onDispose(std::function<void()> callback) const {
  const auto element = element_.lock();
  if (!element) {
    callback();
    return;
  }
  element->addDisposeCallback(generation_, std::move(callback));
}

// ---- ProviderContainer --------------------------------------------------------------------

ProviderContainer::ProviderContainer(QList<ProviderOverride> overrides, QObject* parent) : QObject(parent) {
  // A later override for the same target replaces an earlier one.
  for (auto& o : overrides) overrides_[o.target] = std::move(o.replacement);
}

ProviderContainer::~ProviderContainer() {
  destroying_ = true;
  // Iterates a copy; while destroying_ is set, maybeDispose does nothing and element() throws.
  const auto elements = elements_;
  for (const auto& [key, element] : elements) element->dispose();
  elements_.clear();
}

std::shared_ptr<provider_detail::ElementBase> ProviderContainer::element(const ProviderBase& key) {
  if (destroying_) throw std::logic_error("data source container is being destroyed");
  if (const auto it = elements_.find(&key); it != elements_.end()) return it->second;
  const ProviderBase* definition = &key;
  if (const auto o = overrides_.find(&key); o != overrides_.end()) definition = o->second.get();
  auto element = definition->createElement(*this, key);
  // Stored before evaluating so a re-entrant lookup finds this element (and typedElement rejects
  // it as unfinished) instead of making a second one.
  elements_.emplace(&key, element);
  try {
    element->rebuild();
  } catch (...) {
    // A failed first evaluation leaves nothing behind, so the next use tries afresh.
    remove(*element);
    throw;
  }
  return element;
}

void ProviderContainer::invalidate(const ProviderBase& provider) {
  const auto it = elements_.find(&provider);
  if (it == elements_.end()) return;
  const auto element = it->second;
  if (element->hasListeners())
    element->rebuild();
  else
    remove(*element);
}

void ProviderContainer::maybeDispose(provider_detail::ElementBase& element) {
  if (destroying_ || element.isDisposed() || element.hasListeners()) return;
  if (element.lifetime() == ProviderLifetime::AutoDispose) remove(element);
}

void ProviderContainer::remove(provider_detail::ElementBase& element) {
  const auto self = element.shared_from_this();
  // Erases only when the map still holds this very element, not a newer one under the same key.
  if (const auto it = elements_.find(&element.key()); it != elements_.end() && it->second == self) elements_.erase(it);
  element.dispose();
}

void ProviderContainer::tieToOwner(const std::shared_ptr<provider_detail::ListenerBase>& listener, QObject* owner) {
  if (!owner) return;
  std::weak_ptr<provider_detail::ListenerBase> weak = listener;
  auto close = [weak] { ProviderSubscription(weak).close(); };
  // Using the container as context drops the connection when the container is destroyed.
  listener->ownerDestroyed = QObject::connect(owner, &QObject::destroyed, this, close);
  if (auto* holder = qobject_cast<StateNotifierBase*>(owner))
    listener->ownerDisposed = QObject::connect(holder, &StateNotifierBase::disposed, this, close);
}

}  // namespace qzx
