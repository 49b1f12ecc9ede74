#pragma once

#include "models/app_settings.h"
#include "models/order_time_model.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QDateTime>
#include <QWidget>

#include <optional>

class QComboBox;

namespace qzx {

class ProviderContainer;
class SwitchBox;

// The HTML bill's paper size and font size, with three sample tickets rendered through the same
// browser the printed bill uses: a return bill, a single-line ticket and a cancel ticket. A run
// renders them one after the other without holding the screen; the loading view stands in their
// place meanwhile.
class BillSettingForHtml : public QWidget {
  Q_OBJECT
 public:
  enum class Preview { returnBill, singleTicket, cancelTicket };

  explicit BillSettingForHtml(ProviderContainer& container, QWidget* parent = nullptr);

  bool isLoading() const { return loading_; }
  // How many preview runs have ended.
  int runsEnded() const { return runsEnded_; }
  std::optional<QByteArray> image(Preview preview) const;
  QComboBox* paperList() const { return paper_; }
  QComboBox* fontList() const { return font_; }
  // The right column: the loading view, or the reload button and the previews.
  QWidget* previews() const;
  // Starts a preview run.
  void reloadPreviews();

  // The three order lines the samples print.
  static QList<LineItemModel> sampleLines();
  // The rows of a sample: name; quantity left ("-" first on a cancel ticket); unit on a
  // single-line ticket, else "#" and the call number.
  static QString _generatorItemsBillNormal(const QList<LineItemModel>& lines, bool single, bool cancel);
  static QString htmlDocument(const QList<LineItemModel>& lines, qint64 fontSize, bool single, bool cancel,
                              const std::optional<QString>& title, const QDateTime& now);
  // Renders a sample with the stored settings and answers it as BMP bytes at the paper's width;
  // none when it cannot be rendered.
  static QCoro::Task<std::optional<QByteArray>> _generatorBill(QList<LineItemModel> lines, bool single = false,
                                                               bool cancel = false,
                                                               std::optional<QString> title = std::nullopt);

 private:
  QCoro::Task<> _updateBill();
  void redraw();
  void changeBill(std::optional<PaperSizeSetting> paper, std::optional<qint64> fontSize);

  ProviderContainer& container_;
  BillHtmlSetting setting_;
  QComboBox* paper_ = nullptr;
  QComboBox* font_ = nullptr;
  SwitchBox* right_ = nullptr;
  bool loading_ = false;
  int runsEnded_ = 0;
  std::optional<QByteArray> images_[3];
};

}  // namespace qzx
