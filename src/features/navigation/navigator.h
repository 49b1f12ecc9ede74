#pragma once

// One navigator per window: a stack of routes over a first page. A page route covers the
// navigator; a dialog route lays a barrier over the routes below (a tap on it does nothing) and
// centres its content; an overlay route is a dialog with a faint barrier, for the processing box.
// Pushing answers a task that completes with the result the route was closed with (an invalid
// QVariant for none), on a later turn of the event loop.

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <coroutine>
#include <memory>
#include <vector>

namespace qzx {

enum class RouteKind { page, dialog, overlay };

struct RouteSpec {
  QWidget* content = nullptr;  // taken over by the navigator
  RouteKind kind = RouteKind::page;
  // A dialog that a tap on its barrier closes with no result (none closes so unless asked).
  bool barrierDismissible = false;
};

// A page route with the standard page transition (none on the desktop) whose content is the page.
RouteSpec defaultPage(QWidget* page);

class Navigator : public QWidget {
  Q_OBJECT
 public:
  explicit Navigator(QWidget* parent = nullptr);
  // Closes every open route with no result.
  ~Navigator() override;

  // The navigator that holds `place` (itself when place is one); the application's navigator
  // when place sits in none.
  static Navigator* of(QWidget* place);
  // The application's navigator, registered by the root application.
  static Navigator* root();
  static void setRoot(Navigator* navigator);

  // The first route. Replacing it closes nothing above it.
  void setRootPage(QWidget* page);
  QWidget* rootPage() const;

  QCoro::Task<QVariant> pushRoute(RouteSpec route);
  // Closes the top route with the result; the first page is never closed.
  void popRoute(QVariant result = {});
  // Closes routes until the first page is on top.
  void popToRootRoute();
  // Closes the route that shows `content`, wherever it stands; the routes above it stay. False
  // when no route (other than the first page) shows it.
  bool closeRoute(QWidget* content, QVariant result = {});

  int routeCount() const { return int(routes_.size()); }
  // The content of the top route and of the route at index i (0 is the first page).
  QWidget* topContent() const;
  QWidget* contentAt(int index) const;
  RouteKind kindAt(int index) const;

 signals:
  void routesChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Completion;
  struct Route {
    QPointer<QWidget> frame;
    QPointer<QWidget> content;
    RouteKind kind = RouteKind::page;
    std::shared_ptr<Completion> completion;
    QPointer<QWidget> focusBeforeCover;
  };
  class RouteAwaiter;

  std::shared_ptr<Completion> addRoute(RouteSpec request);
  void closeAt(std::size_t index, const QVariant& result);
  void updateVisibility();
  void focusTop();

  std::vector<Route> routes_;
};

// The helpers every screen uses; each acts on the navigator that holds `place`.
QCoro::Task<QVariant> push(QWidget* place, QWidget* page);
QCoro::Task<QVariant> pushRoute(QWidget* place, RouteSpec route);
void pop(QWidget* place, QVariant result = {});
void popToRoot(QWidget* place);

}  // namespace qzx
