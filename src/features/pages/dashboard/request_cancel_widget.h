#pragma once

#include "models/order_time_model.h"

#include <QWidget>

namespace qzx {

class DashboardHost;

// One row per cancel request of a line, each with a refuse and an accept button. Either answer,
// on whichever row, answers for the line itself after a confirmation.
class RequestCancelWidget : public QWidget {
  Q_OBJECT
 public:
  RequestCancelWidget(const DashboardHost& host, LineItemModel line, QList<LineItemModel> requests,
                      QWidget* parent = nullptr);
  const LineItemModel& line() const { return line_; }
  // What the rows of these requests read, row by row: "Yêu cầu huỷ (2)" and the request's note.
  static QStringList shownTexts(const QList<LineItemModel>& requests);
  static QString titleText(const LineItemModel& request);

 private:
  LineItemModel line_;
};

}  // namespace qzx
