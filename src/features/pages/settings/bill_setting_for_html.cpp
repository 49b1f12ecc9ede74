/*
 * Builds the HTML-bill settings panel: a left column with a reset button and the paper and font
 * lists, and a right SwitchBox that holds either a loading view or three rendered sample tickets.
 * Choosing an entry writes a new BillHtmlSetting through the settings notifier and starts a run.
 * The watched setting then refreshes setting_, selects the matching rows in both lists with their
 * signals blocked, and redraws. A run (_updateBill) renders the samples one at a time through
 * _generatorBill, which turns htmlDocument's page into PNG with HtmlToImage and answers BMP bytes
 * at the paper's dots. Each image that renders lands in images_ by Preview index, and redraw
 * rebuilds the right column from images_ and setting_.
 */
#include "features/pages/settings/bill_setting_for_html.h"

#include "configs/app_colors.h"
#include "cores/network/app_exception.h"
#include "cores/services/detached_task.h"
#include "cores/storage/local_storage.h"
#include "features/pages/settings/settings_notifier.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/app_loading_simple_widget.h"
#include "features/widgets/divider.h"
#include "features/widgets/filled_button.h"
#include "features/widgets/first_frame.h"
#include "features/widgets/flow_layout.h"
#include "features/widgets/icon_label.h"
#include "features/widgets/switch_box.h"
#include "features/widgets/virtual_scroll_area.h"
#include "utils/app_printer/app_printer_html_utils.h"
#include "utils/app_printer/html_to_image.h"

#include <QBuffer>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qzx {

namespace {

// The paper list's rows are added in this order, so a row index maps straight to an entry here,
// and the watcher finds a stored size's row with std::find over this array.
const PaperSizeSetting kBillPapers[] = {PaperSizeSetting::mm58, PaperSizeSetting::mm80, PaperSizeSetting::mm72};

// A word-wrapped, styled label; the layout it is added to takes it as a child.
QLabel* billPanelText(const QString& text, const TextStyle& style, const char* name) {
  auto* label = new AppLabel(text);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  AppTextStyle::apply(label, style);
  return label;
}

QComboBox* billPanelList(const char* name, const QString& accessible) {
  auto* list = new QComboBox;
  list->setObjectName(QString::fromLatin1(name));
  list->setAccessibleName(accessible);
  // The minimum size is set inside Responsive::follow, so 180 by 44 is given in responsive units
  // rather than raw pixels.
  Responsive::follow(list, [list] { list->setMinimumSize(Responsive::w(180), Responsive::w(44)); });
  AppTextStyle::apply(list, AppTextStyle::regular(std::nullopt, 16));
  return list;
}

// One sample ticket in a box as wide as the paper's dots, or an information icon without one.
QWidget* billPreviewBox(const std::optional<QByteArray>& bytes, int dots, const char* name) {
  auto* box = new QWidget;
  box->setObjectName(QString::fromLatin1(name));
  // The box is exactly dots pixels wide whatever it shows, so whether the three boxes fit side by
  // side depends on the paper width.
  box->setFixedWidth(dots);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 12);
  QImage image;
  // Missing bytes, or bytes that do not decode as BMP, leave the image null and fall to the icon
  // branch.
  if (bytes) image = QImage::fromData(*bytes, "BMP");
  if (image.isNull()) {
    column->addWidget(new IconLabel(AppIcon::info, QColor::fromRgba(AppColors::grey), 40), 0, Qt::AlignHCenter);
    // The "shows" property records which branch was taken, so the box's state can be read from
    // outside.
    box->setProperty("shows", QStringLiteral("icon"));
  } else {
    auto* picture = new AppLabel;
    picture->setObjectName(QStringLiteral("previewImage"));
    // An image of another paper width (a run under way) is fitted to the box.
    if (image.width() != dots) image = image.scaledToWidth(dots, Qt::SmoothTransformation);
    picture->setPixmap(QPixmap::fromImage(image));
    // The border colour comes from AppColors::outline, resolved to a "#rrggbb" name for the style
    // sheet.
    picture->setStyleSheet(QStringLiteral("QLabel#previewImage { border: 1px solid %1; }")
                               .arg(QColor::fromRgba(AppColors::outline).name()));
    column->addWidget(picture);
    box->setProperty("shows", QStringLiteral("image"));
  }
  return box;
}

}  // namespace

// Each of the three lines has quantity 1, nothing cancelled, call number 1 and table "101", the
// same table name that htmlDocument prints in the header.
QList<LineItemModel> BillSettingForHtml::sampleLines() {
  QList<LineItemModel> lines;
  for (const char* name : {"Cá Trắm Giòn hấp gừng", "Súp Lơ Xanh", "Há cảo Ngọc Bích nhân tôm"}) {
    LineItemModel line;
    line.name = QString::fromUtf8(name);
    line.quantity = 1;
    line.quantityCancel = 0;
    line.unit = QStringLiteral("Phần");
    line.timesOrder = 1;
    line.table = TableModel{0, QStringLiteral("101"), std::nullopt, std::nullopt};
    lines << line;
  }
  return lines;
}

// Builds one table row per line, in order; an empty list gives an empty string. Names and units
// are HTML-escaped; the quantity and call number are numbers and need no escaping. Example: on a
// cancel ticket that is not single, a line whose quantityFinal is 1 gives the cells name, "-1",
// "#1".
QString BillSettingForHtml::_generatorItemsBillNormal(const QList<LineItemModel>& lines, bool single, bool cancel) {
  QString rows;
  for (const LineItemModel& line : lines) {
    const QString quantity = (cancel ? QStringLiteral("-") : QString()) + QString::number(line.quantityFinal());
    const QString last = single ? line.unit.toHtmlEscaped() : QStringLiteral("#") + QString::number(line.timesOrder);
    rows += QStringLiteral("<tr><td class=\"text-left\">") + line.name.toHtmlEscaped() +
            QStringLiteral("</td><td class=\"text-center\">") + quantity +
            QStringLiteral("</td><td class=\"text-center\">") + last + QStringLiteral("</td></tr>\n");
  }
  return rows;
}

// Fills a ReceiptPage and leaves the markup to AppPrinterHtmlUtils::receiptPage. The time is a
// parameter, so _generatorBill passes the current time and any other caller can pass a fixed one.
QString BillSettingForHtml::htmlDocument(const QList<LineItemModel>& lines, qint64 fontSize, bool single, bool cancel,
                                         const std::optional<QString>& title, const QDateTime& now) {
  AppPrinterHtmlUtils::ReceiptPage page;
  page.fontSize = fontSize;
  page.whiteBackground = true;
  page.title = title;
  page.tableName = QStringLiteral("101");
  // The last column's header matches what _generatorItemsBillNormal puts in it: the unit header
  // for a single-line ticket, the call-number header otherwise.
  page.lastColumn = single ? QStringLiteral("ĐVT") : QStringLiteral("LƯỢT");
  page.rows = _generatorItemsBillNormal(lines, single, cancel);
  page.now = now;
  return AppPrinterHtmlUtils::receiptPage(page);
}

// The parameters are taken by value, so the coroutine frame owns its own copies across the
// co_await.
QCoro::Task<std::optional<QByteArray>> BillSettingForHtml::_generatorBill(QList<LineItemModel> lines, bool single,
                                                                          bool cancel, std::optional<QString> title) {
  QByteArray png;
  // dots stays 0 only if the first try throws, and in that case the function returns before dots
  // is used.
  int dots = 0;
  try {
    // The settings are read when each sample renders, not passed in, so every sample uses whatever
    // is stored at that moment.
    const BillHtmlSetting setting = LocalStorage::getAppSettings().billHtmlSetting;
    dots = AppPrinterHtmlUtils::paperDots(setting.paperSize);
    const QString html = htmlDocument(lines, setting.fontSize, single, cancel, title, QDateTime::currentDateTime());
    // The coroutine suspends until the renderer answers. A std::exception from reading settings,
    // building markup or rendering ends the call with no image.
    png = co_await HtmlToImage::instance().render(html);
  } catch (const std::exception&) {
    // Nothing is shown or logged: the preview keeps what it showed.
    co_return std::nullopt;
  }
  try {
    // No format is given, so Qt detects the format from the bytes.
    const QImage image = QImage::fromData(png);
    // The exception thrown here is caught just below, giving the same empty result as any other
    // failure.
    if (image.isNull() || image.width() <= 0) throw AppException::withText(QStringLiteral("Lỗi tải ảnh bill"));
    // Whatever width the renderer produced, the image is scaled to exactly dots wide with its
    // height in proportion; for example, 800 by 1600 with dots of 400 gives 400 by 800.
    const QImage scaled = image.scaledToWidth(dots, Qt::SmoothTransformation);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // BMP is the format that billPreviewBox decodes.
    if (!scaled.save(&buffer, "BMP")) co_return std::nullopt;
    co_return buffer.data();
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
}

BillSettingForHtml::BillSettingForHtml(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("BillSettingForHtml"));
  auto* columns = new QHBoxLayout(this);
  columns->setContentsMargins(0, 0, 0, 0);
  Responsive::setSpacing(columns, 24);

  auto* controls = new QWidget;
  auto* left = new QVBoxLayout(controls);
  Responsive::setMargins(left, 0, 0, 8, 0);
  Responsive::setSpacing(left, 10);
  auto* reset =
      new FilledButton(QStringLiteral("Đặt lại"), QColor(Qt::transparent), QColor::fromRgba(AppColors::primary));
  reset->setObjectName(QStringLiteral("resetButton"));
  reset->setTextStyle(AppTextStyle::semiBold());
  reset->setAction([this] {
    // Writes a default-constructed BillHtmlSetting and starts a run; the watcher below moves the
    // lists to the new values.
    container_.notifier(settingsProvider).onChangeSetting({.billHtmlSetting = BillHtmlSetting{}});
    reloadPreviews();
  });
  left->addWidget(reset, 0, Qt::AlignLeft);
  left->addWidget(billPanelText(QStringLiteral("Khổ giấy"), AppTextStyle::medium(std::nullopt, 16), "paperLabel"));
  paper_ = billPanelList("paperList", QStringLiteral("Khổ giấy"));
  // Each row is labelled with the enum's name, in kBillPapers order.
  for (PaperSizeSetting paper : kBillPapers) paper_->addItem(rec::enumName(paper));
  // activated fires only when the user picks a row, not on setCurrentIndex, so the watcher's own
  // selection never writes a setting back. The bound 3 is the size of kBillPapers.
  connect(paper_, &QComboBox::activated, this, [this](int index) {
    if (index >= 0 && index < 3) changeBill(kBillPapers[index], std::nullopt);
  });
  left->addWidget(paper_);
  left->addWidget(billPanelText(QStringLiteral("Khổ giấy mặc định thường là 80mm"),
                                AppTextStyle::regular(std::nullopt, 13), "paperNote"));
  Responsive::addSpacing(left, 6);
  left->addWidget(billPanelText(QStringLiteral("Cỡ chữ"), AppTextStyle::medium(std::nullopt, 16), "fontLabel"));
  font_ = billPanelList("fontList", QStringLiteral("Cỡ chữ"));
  // Each row stores its size as item data, which is read back on activation and located with
  // findData in the watcher.
  for (int size : fontSizeBillHtml()) font_->addItem(QString::number(size) + QStringLiteral(" px"), size);
  connect(font_, &QComboBox::activated, this, [this](int index) {
    // No paper is passed, so changeBill keeps the current paper and changes only the font size.
    if (index >= 0) changeBill(std::nullopt, font_->itemData(index).toLongLong());
  });
  left->addWidget(font_);
  Responsive::addSpacing(left, 6);
  left->addWidget(new Divider(Qt::Horizontal));
  auto* notice = AppLabel::rich(
      QStringLiteral("<span style=\"color:%1; font-weight:700\">CHÚ Ý:</span><br>"
                     "<span style=\"font-weight:600\">- Nếu in có dấu xảy ra lỗi, vui lòng tắt bỏ và quay trở "
                     "lại bill không dấu.<br>- Bill có dấu hiện chỉ áp dụng với bill trả đồ.</span>")
          .arg(QColor::fromRgba(AppColors::red700).name()));
  notice->setObjectName(QStringLiteral("htmlNotice"));
  notice->setWordWrap(true);
  AppTextStyle::apply(notice, AppTextStyle::regular(std::nullopt, 14));
  left->addWidget(notice);
  left->addStretch(1);
  // The controls scroll on their own inside a column of fixed responsive width.
  auto* leftScroll = scrollAreaFor(controls, QStringLiteral("htmlControls"));
  Responsive::setFixedWidth(leftScroll, 300);
  columns->addWidget(leftScroll);

  right_ = new SwitchBox;
  right_->setObjectName(QStringLiteral("htmlPreviews"));
  columns->addWidget(right_, 1);

  // Runs when the selected BillHtmlSetting changes. It keeps setting_ current for changeBill and
  // redraw, and mirrors the stored values in the two lists.
  container.watch(
      settingsProvider.select([](const SettingsState& s) { return s.appSettings.billHtmlSetting; }), this,
      [this](const BillHtmlSetting& setting) {
        setting_ = setting;
        // The blockers last until the lambda returns, so the index changes below emit no signals.
        const QSignalBlocker quietPaper(paper_);
        const QSignalBlocker quietFont(font_);
        paper_->setCurrentIndex(int(std::find(std::begin(kBillPapers), std::end(kBillPapers), setting.paperSize) -
                                    std::begin(kBillPapers)));
        // A stored font size that is not in the list makes findData return -1, which leaves the
        // list with no row selected.
        font_->setCurrentIndex(font_->findData(setting.fontSize));
        // The boxes take the width of the new paper at once; images from the old paper are scaled
        // to it until a run replaces them.
        redraw();
      });
  // The first run is deferred until the widget's first frame.
  afterFirstFrame(this, [this] { reloadPreviews(); });
}

// images_ is indexed by the Preview value; an entry stays empty until that sample renders
// successfully once.
std::optional<QByteArray> BillSettingForHtml::image(Preview preview) const { return images_[int(preview)]; }

QWidget* BillSettingForHtml::previews() const { return right_->content(); }

void BillSettingForHtml::changeBill(std::optional<PaperSizeSetting> paper, std::optional<qint64> fontSize) {
  // The current setting with one part chosen; the message is kept as it is.
  BillHtmlSetting next = setting_;
  if (paper) next.paperSize = *paper;
  if (fontSize) next.fontSize = *fontSize;
  // After the write, the watcher updates setting_ and the lists; the run then renders with the
  // stored values.
  container_.notifier(settingsProvider).onChangeSetting({.billHtmlSetting = next});
  reloadPreviews();
}

// Each call starts its own detached task, labelled for the task runner.
void BillSettingForHtml::reloadPreviews() { startTask(_updateBill(), "Tải hình ảnh mẫu"); }

QCoro::Task<> BillSettingForHtml::_updateBill() {
  // The QPointer becomes null if the panel is destroyed while suspended, which is why it is
  // checked after every co_await.
  QPointer<BillSettingForHtml> self(this);
  const QList<LineItemModel> lines = sampleLines();
  // The loading view replaces the previews before the first render begins.
  loading_ = true;
  redraw();
  const std::optional<QByteArray> returnBill =
      co_await _generatorBill(lines, false, false, QStringLiteral("BILL TRẢ ĐỒ"));
  // A panel discarded meanwhile is left alone.
  if (!self) co_return;
  // A sample that fails to render keeps its previous image, if it had one.
  if (returnBill) images_[int(Preview::returnBill)] = returnBill;
  const QList<LineItemModel> first{lines.first()};
  // The single-line ticket prints only the first sample line, with the default flags and no title.
  const std::optional<QByteArray> single = co_await _generatorBill(first);
  if (!self) co_return;
  if (single) images_[int(Preview::singleTicket)] = single;
  const QList<LineItemModel> last{lines.last()};
  // The cancel ticket prints the last sample line, with its quantity marked as cancelled.
  const std::optional<QByteArray> cancel = co_await _generatorBill(last, false, true, QStringLiteral("BILL HUỶ MÓN"));
  if (!self) co_return;
  if (cancel) images_[int(Preview::cancelTicket)] = cancel;
  // This point is reached only when all three renders returned while the panel still existed;
  // runsEnded_ counts exactly these runs.
  loading_ = false;
  ++runsEnded_;
  redraw();
}

void BillSettingForHtml::redraw() {
  if (loading_) {
    // While loading, the reload button and previews are not built, so no new run can be started
    // from this column.
    right_->setContent(new AppLoadingSimpleWidget(QStringLiteral("Đang tải hình ảnh mẫu")));
    return;
  }
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* reload = new FilledButton(QStringLiteral("Tải lại mẫu"), QColor::fromRgba(AppColors::primary), Qt::white);
  reload->setObjectName(QStringLiteral("reloadPreviews"));
  reload->setIconGlyph(AppIcon::refresh);
  reload->setButtonHeight(44);
  // The reload button starts a new run with the stored settings; it does not change them.
  reload->setAction([this] { reloadPreviews(); });
  column->addWidget(reload, 0, Qt::AlignLeft);
  Responsive::addSpacing(column, 12);
  // The width of the boxes comes from setting_, which the watcher keeps equal to the stored paper
  // size.
  const int dots = AppPrinterHtmlUtils::paperDots(setting_.paperSize);
  // Side by side where the paper is narrow enough, one under the other otherwise.
  auto* samples = new QWidget;
  auto* flow = new FlowLayout(samples);
  Responsive::setSpacing(flow, 16);
  // The indexes 0, 1 and 2 follow the Preview order: return bill, single ticket, cancel ticket.
  flow->addWidget(billPreviewBox(images_[0], dots, "returnBillPreview"));
  flow->addWidget(billPreviewBox(images_[1], dots, "singleTicketPreview"));
  flow->addWidget(billPreviewBox(images_[2], dots, "cancelTicketPreview"));
  column->addWidget(samples);
  column->addStretch(1);
  right_->setContent(scrollAreaFor(content, QStringLiteral("previewScroll")));
}

}  // namespace qzx
