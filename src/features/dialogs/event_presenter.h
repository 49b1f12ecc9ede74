#pragma once

// How a screen shows its state holder's events. The screen declares, once, a table from event
// values to what the user sees; the presenter follows the holder's event and plays the table:
//
//   EventPresenter::present(container, loginProvider, &LoginState::event, this, {
//       {LoginEvent::processing, show::overlay(QStringLiteral("Đang xác thực"))},
//       {LoginEvent::error, show::message(&LoginState::errorMessage)},
//       {LoginEvent::success, show::nothing().then([source] { source->refresh(checkLoginProvider); })},
//   });
//
// An overlay entry opens the processing overlay (closing one the presenter had open). Every other
// entry first closes the presenter's own overlay (never another route), then shows its notice or
// message, then runs its follow-up with the state of that moment. Values not in the table change
// nothing. The presenter lives as long as the screen; its overlay closes with it.

#include "cores/providers/provider.h"
#include "features/dialogs/app_dialogs.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace qzx {

// What the user sees for one event value.
struct EventFeedback {
  enum class Kind { nothing, overlay, notice, message };
  Kind kind = Kind::nothing;
  QString text;                                 // the overlay's or the notice's text
  QString title = QStringLiteral("Thông báo");  // the message dialog's title
};

// A reaction whose follow-up (if any) is still to be fitted to the screen's state type: a
// follow-up may take the state or nothing.
template <class F = std::nullptr_t>
struct PlainReaction {
  EventFeedback feedback;
  F after{};

  template <class G>
  PlainReaction<G> then(G followUp) && {
    return {std::move(feedback), std::move(followUp)};
  }
};

// A reaction that reads the state: the message's text, a follow-up.
template <class S>
struct Reaction {
  EventFeedback feedback;
  std::function<std::optional<QString>(const S&)> messageOf;  // none: no dialog this time
  std::function<void(const S&)> after;

  Reaction() = default;
  template <class F>
  Reaction(PlainReaction<F> plain) : feedback(std::move(plain.feedback)) {  // NOLINT: tables convert
    if constexpr (std::is_invocable_v<F&, const S&>)
      after = std::move(plain.after);
    else if constexpr (std::is_invocable_v<F&>)
      after = [f = std::move(plain.after)](const S&) mutable { f(); };
  }
  template <class F>
  Reaction then(F followUp) && {
    if constexpr (std::is_invocable_v<F&, const S&>)
      after = std::move(followUp);
    else
      after = [f = std::move(followUp)](const S&) mutable { f(); };
    return std::move(*this);
  }
};

template <class S, class E>
struct EventEntry {
  E event;
  Reaction<S> reaction;
};

namespace show {

inline PlainReaction<> nothing() { return {}; }
inline PlainReaction<> overlay(QString text = QStringLiteral("Đang xử lý...")) {
  return {{EventFeedback::Kind::overlay, std::move(text)}};
}
inline PlainReaction<> notice(QString text = QStringLiteral("Thành công!")) {
  return {{EventFeedback::Kind::notice, std::move(text)}};
}
// A message dialog with the text a state member holds.
template <class S>
Reaction<S> message(QString S::*text, QString title = QStringLiteral("Thông báo")) {
  Reaction<S> r;
  r.feedback = {EventFeedback::Kind::message, {}, std::move(title)};
  r.messageOf = [text](const S& state) -> std::optional<QString> { return state.*text; };
  return r;
}
// A message dialog whose text a rule makes of the state; a rule answering none shows nothing.
template <class S, class F>
  requires std::is_invocable_v<const F&, const S&>
Reaction<S> message(F rule, QString title = QStringLiteral("Thông báo")) {
  Reaction<S> r;
  r.feedback = {EventFeedback::Kind::message, {}, std::move(title)};
  r.messageOf = [rule = std::move(rule)](const S& state) -> std::optional<QString> { return rule(state); };
  return r;
}

}  // namespace show

class EventPresenter : public QObject {
  Q_OBJECT
 public:
  template <class P, class S, class E>
  static EventPresenter* present(ProviderContainer& container, const P& provider, E S::*event, QWidget* place,
                                 std::type_identity_t<QList<EventEntry<S, E>>> table) {
    static_assert(std::is_same_v<typename P::Value, S>, "the event is a member of the source's state");
    auto* presenter = new EventPresenter(place);
    ProviderContainer* source = &container;
    container.listen(provider.select(event), presenter,
                     [presenter, source, &provider, table = std::move(table)](E, E next) {
                       for (const EventEntry<S, E>& entry : table) {
                         if (entry.event != next) continue;
                         const S state = source->read(provider);
                         const Reaction<S>& reaction = entry.reaction;
                         std::optional<QString> text;
                         if (reaction.messageOf) text = reaction.messageOf(state);
                         presenter->play(reaction.feedback, text);
                         if (reaction.after) reaction.after(state);
                         return;
                       }
                     });
    return presenter;
  }

  bool isOverlayOpen() const { return overlay_.isOpen(); }

 private:
  explicit EventPresenter(QWidget* place);
  void play(const EventFeedback& feedback, const std::optional<QString>& messageText);

  QPointer<QWidget> place_;
  ProcessingHandle overlay_;
};

}  // namespace qzx
