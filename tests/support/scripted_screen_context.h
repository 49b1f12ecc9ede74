#pragma once

// A screen context for tests: records every dialog it is asked to open and answers from a script.

#include "features/dialogs/screen_context.h"

#include <QList>

#include <coroutine>
#include <deque>
#include <vector>

namespace qzx {

class ScriptedScreenContext : public ScreenContext {
  Q_OBJECT
 public:
  enum class Kind { message, confirmAction, choicePrinterLocation };

  struct Dialog {
    Kind kind = Kind::message;
    QString message;       // empty for the location choice
    QString title;         // the title shown ("Xác nhận" when the caller gave none)
    QString actionTitle;   // message: its button; confirm: its action button ("Đồng ý" when none)
    bool notCancel = false;
    bool closed = false;
  };

  using ScreenContext::ScreenContext;
  ~ScriptedScreenContext() override;

  // Answers, used in order; a dialog that finds its queue empty fails the test and answers none.
  std::deque<std::optional<bool>> confirmAnswers;
  std::deque<std::optional<PrinterLocationModel>> locationAnswers;

  // While set, message dialogs stay open until releaseMessages() closes them (at once, in order).
  void holdMessages(bool hold) { holdMessages_ = hold; }
  void releaseMessages();

  const QList<Dialog>& dialogs() const { return dialogs_; }
  QList<Dialog> dialogsOf(Kind kind) const;
  QStringList messages() const;  // the texts of the message dialogs, in order
  qsizetype openDialogCount() const;
  void clear() { dialogs_.clear(); }

  QCoro::Task<> showMessage(QString message, QString title = QStringLiteral("Thông báo"),
                            QString textAction = QStringLiteral("Xác nhận")) override;
  QCoro::Task<std::optional<bool>> showConfirmAction(QString message, ConfirmActionOptions options = {}) override;
  QCoro::Task<std::optional<PrinterLocationModel>> showChoicePrinterLocationDialog() override;

 signals:
  void dialogOpened(int index);

 private:
  qsizetype open(Dialog dialog);

  struct Hold;

  QList<Dialog> dialogs_;
  bool holdMessages_ = false;
  std::vector<std::coroutine_handle<>> held_;
};

}  // namespace qzx
