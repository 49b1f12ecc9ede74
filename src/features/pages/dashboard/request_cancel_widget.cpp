/*
 * Shows one line's cancel requests, one row each, with a quantity title, an optional note, and
 * refuse and accept buttons. Either button starts a detached task. The task asks for confirmation
 * and, on yes, passes the line itself, not the tapped request, with the answer to the holder's
 * confirmCancel. titleText and shownTexts are static, so the texts the rows show can be computed
 * without building the widget.
 */
#include "features/pages/dashboard/request_cancel_widget.h"

#include "configs/app_colors.h"
#include "cores/services/detached_task.h"
#include "features/dialogs/app_dialogs.h"
#include "features/pages/dashboard/dashboard_look.h"
#include "features/pages/dashboard/dashboard_notifier.h"
#include "features/theme/responsive.h"
#include "features/widgets/icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qzx {

namespace {

// Asks first; "Đồng ý" answers the request for the line, "Huỷ" does nothing.
QCoro::Task<> answerCancelRequest(const DashboardHost* host, QPointer<QWidget> page, LineItemModel line, bool accept) {
  // For accept the question reads "Chấp nhận yêu cầu huỷ món?", for refuse "Từ chối yêu cầu huỷ
  // món?".
  const QString question = (accept ? QStringLiteral("Chấp nhận") : QStringLiteral("Từ chối")) +
                           QStringLiteral(" yêu cầu huỷ món?");
  auto asking = showConfirmAction(page, question);
  const std::optional<bool> answer = co_await std::move(asking);
  // The host lives as long as the page.
  if (!page || answer != true) co_return;
  ScreenContext* screen = host->screen();
  // The whole line goes with the answer, whichever request row was tapped.
  auto answering = host->holder().confirmCancel(line, accept, screen);
  co_await std::move(answering);
}

}  // namespace

QString RequestCancelWidget::titleText(const LineItemModel& request) {
  return QStringLiteral("Yêu cầu huỷ (") + QString::number(request.quantity) + QLatin1Char(')');
}

QStringList RequestCancelWidget::shownTexts(const QList<LineItemModel>& requests) {
  QStringList out;
  // Each request gives two entries, title then note, even when the note is empty; the constructor
  // adds no note label in that case. For example, quantity 2 with no note gives "Yêu cầu huỷ (2)"
  // and "".
  for (const LineItemModel& request : requests) out << titleText(request) << request.noteOrderTime;
  return out;
}

RequestCancelWidget::RequestCancelWidget(const DashboardHost& host, LineItemModel line, QList<LineItemModel> requests,
                                         QWidget* parent)
    : QWidget(parent), line_(std::move(line)) {
  setObjectName(QStringLiteral("RequestCancelWidget"));
  auto* column = new QVBoxLayout(this);
  Responsive::setMargins(column, 4, 0, 4, 4);
  Responsive::setSpacing(column, 2);
  const QColor red = QColor::fromRgba(AppColors::red700);
  // The host is captured by pointer in the button lambdas, because the widget keeps no host
  // member.
  const DashboardHost* source = &host;
  for (const LineItemModel& request : requests) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("requestCancelRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    Responsive::setSpacing(line, 6);
    auto* refuse = new IconButton(AppIcon::cancelCircleSolid, red, QStringLiteral("Từ chối yêu cầu huỷ"), 28);
    refuse->setObjectName(QStringLiteral("refuseCancelButton"));
    auto* accept = new IconButton(AppIcon::checkCircleSolid, QColor::fromRgba(AppColors::primary),
                                  QStringLiteral("Chấp nhận yêu cầu huỷ"), 28);
    accept->setObjectName(QStringLiteral("acceptCancelButton"));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = dashboard_look::label(titleText(request), 700, 13, red);
    title->setObjectName(QStringLiteral("requestCancelTitle"));
    texts->addWidget(title);
    if (!request.noteOrderTime.isEmpty()) {
      auto* note = dashboard_look::label(request.noteOrderTime, 400, 13, QColor::fromRgba(AppColors::textDefault), true);
      note->setObjectName(QStringLiteral("requestCancelNote"));
      texts->addWidget(note);
    }
    line->addWidget(refuse, 0, Qt::AlignVCenter);
    line->addLayout(texts, 1);
    line->addWidget(accept, 0, Qt::AlignVCenter);
    column->addWidget(row);
    // The pairs wire refuse to false and accept to true; the init-capture copies each pair's flag
    // into its lambda.
    for (auto [button, yes] : {std::pair{refuse, false}, std::pair{accept, true}}) {
      connect(button, &QToolButton::clicked, this, [this, source, yes = yes] {
        // The page is read when clicked and wrapped in a QPointer so the task can see it vanish.
        // line_ is copied into the coroutine.
        startTask(answerCancelRequest(source, QPointer<QWidget>(source->page()), line_, yes), "Trả lời yêu cầu huỷ");
      });
    }
  }
}

}  // namespace qzx
