/*
 * Builds the dish-control product list from the state holder through three watches: the menu, the
 * filter (category, search text, sold-out only), and the multi-select mode with its selection. A
 * new menu lower-cases every name once into lowerNames_ and filters again. A new filter recomputes
 * shown_ and scrolls to the top. Every path ends in redraw, which either swaps in the empty view
 * or builds or updates a FixedRowListView whose rows buildRow makes on demand. A normal row asks
 * for confirmation before sending its product's new status to the holder, and a tick row reports
 * its product to the holder's selection on each click.
 */
#include "features/pages/dish_control/dish_control_products_widget.h"

#include "configs/app_colors.h"
#include "cores/services/detached_task.h"
#include "features/dialogs/app_dialogs.h"
#include "features/pages/dish_control/dish_control_notifier.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/accessible_texts.h"
#include "features/widgets/app_check_box.h"
#include "features/widgets/app_empty_widget.h"
#include "features/widgets/filled_button.h"
#include "features/widgets/fixed_row_list_view.h"
#include "features/widgets/pull_to_refresh_area.h"
#include "features/widgets/switch_box.h"
#include "utils/product_helper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qzx {

namespace {

// Height of and gap between product rows in responsive units; the list is built with this height,
// and the tick row's size hint uses the same height.
constexpr double kProductRowUnits = 66;
constexpr double kProductGapUnits = 6;
// Blue marks an on-sale dish (cart icon, status text, the "Báo hết món" button), red a sold-out
// one.
constexpr QRgb kOnSale = AppColors::blue;
constexpr QRgb kSoldOut = AppColors::red;

// The blue underlined link of a combo row.
class DishControlComboLink : public QAbstractButton {
 public:
  DishControlComboLink() {
    setObjectName(QStringLiteral("comboLink"));
    setText(QStringLiteral("Xem chi tiết món trong combo"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // A remembered style keeps the underline when a new scale sizes it again.
    AppTextStyle::apply(this, AppTextStyle::medium(QColor::fromRgba(kOnSale), 14));
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  // The text's width plus 8 units by its height plus 8 units; with the fixed size policy this is
  // the link's whole size, so the click area is a little larger than the glyphs.
  QSize sizeHint() const override {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + Responsive::w(8), metrics.height() + Responsive::w(8)};
  }

 protected:
  // Draws only the text, left-aligned and vertically centred, with no button frame, press state or
  // focus mark.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(QColor::fromRgba(kOnSale));
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, text());
  }
};

// Asks before marking one product sold out or on sale again.
QCoro::Task<> askProductStatus(QPointer<QWidget> place, ProviderContainer* container, ProductModel product) {
  // One wording serves as the dialog title (upper-cased) and in the question: a sold-out product
  // offers "Mở bán lại", any other "Báo hết món".
  const QString label = product.outOfStock ? QStringLiteral("Mở bán lại") : QStringLiteral("Báo hết món");
  ConfirmActionOptions options;
  options.title = label.toUpper();
  auto asking = showConfirmAction(place, QStringLiteral("Xác nhận ") + label + QStringLiteral(" [") + product.name +
                                             QStringLiteral("]?"),
                                  options);
  // Only an answer of true goes on; an empty answer or false ends the task below.
  const std::optional<bool> answer = co_await std::move(asking);
  // The page (and with it its holder) may have gone meanwhile.
  if (answer != true || !container->isWatched(dishControlProvider)) co_return;
  // The new status is the opposite of the one copied when the row was built; for example, a
  // product with outOfStock false is sent with true. It is sent as a one-item list.
  const QList<ProductModel> one{product};
  co_await container->notifier(dishControlProvider).onChangeProductStatus(one, !product.outOfStock);
}

// The card shared by both row kinds is a white rounded rectangle with a 1-pixel outline, inset
// half a pixel so the antialiased stroke lands fully inside the widget.
void paintProductRowCard(QWidget* row) {
  QPainter painter(row);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(row->rect()).adjusted(0.5, 0.5, -0.5, -0.5), Responsive::w(8), Responsive::w(8));
  painter.fillPath(shape, Qt::white);
  painter.setPen(QPen(QColor::fromRgba(AppColors::outline), 1));
  painter.drawPath(shape);
}

}  // namespace

// ---- Rows ----------------------------------------------------------------------------------

DishControlProductLineNormal::DishControlProductLineNormal(ProviderContainer& container, ProductModel product,
                                                           QWidget* parent)
    : QWidget(parent), product_(std::move(product)) {
  setObjectName(QStringLiteral("DishControlProductLineNormal"));
  auto* cells = new QHBoxLayout(this);
  Responsive::setMargins(cells, 14, 4, 12, 4);
  Responsive::setSpacing(cells, 14);
  auto* icon = new AppLabel;
  icon->setObjectName(product_.outOfStock ? QStringLiteral("cartOff") : QStringLiteral("cart"));
  // The icon follows the status: a red crossed-out cart for a sold-out product, a blue cart
  // otherwise.
  if (product_.outOfStock)
    AppIcons::setPixmap(icon, AppIcon::cartOff, QColor::fromRgba(kSoldOut), 28);
  else
    AppIcons::setPixmap(icon, AppIcon::cart, QColor::fromRgba(kOnSale), 28);
  cells->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addStretch(1);
  auto* name = new AppLabel(product_.name);
  name->setObjectName(QStringLiteral("productName"));
  AppTextStyle::apply(name, AppTextStyle::medium(std::nullopt, 17));
  texts->addWidget(name);
  // The container is captured by pointer, so the action's closure holds a copyable handle rather
  // than a reference member.
  ProviderContainer* source = &container;
  // The link is added only when the helper returns combo items. Its message is joined here, one
  // line per item such as "2 - " followed by the item's name, so a click only has to show it.
  if (const auto parts = ProductHelper::getComboDescription(product_)) {
    auto* link = new DishControlComboLink;
    QStringList lines;
    for (const ComboItemModel& part : *parts) lines << QString::number(part.quantity) + QStringLiteral(" - ") + part.name;
    // The connection is bound to this row, so it ends with the row, and the dialog uses the row's
    // product name as its title.
    connect(link, &QAbstractButton::clicked, this, [this, message = lines.join(QLatin1Char('\n'))] {
      startTask(showMessage(this, message, product_.name, QStringLiteral("Đóng")), "Chi tiết combo");
    });
    comboLink_ = link;
    // Under the name as wide as its text: the column keeps the row's width, as in every row.
    texts->addWidget(link, 0, Qt::AlignLeft);
  }
  texts->addStretch(1);
  cells->addLayout(texts, 1);
  // The button offers the opposite of the current status: a sold-out row gets a red "Mở bán lại"
  // with an open lock, an on-sale row a blue "Báo hết món" with a closed lock.
  const bool soldOut = product_.outOfStock;
  action_ = new FilledButton(soldOut ? QStringLiteral("Mở bán lại") : QStringLiteral("Báo hết món"),
                             QColor::fromRgba(soldOut ? kSoldOut : kOnSale), Qt::white);
  action_->setObjectName(QStringLiteral("productAction"));
  action_->setIconGlyph(soldOut ? AppIcon::lockOpen : AppIcon::lock);
  action_->setTextStyle(AppTextStyle::medium(Qt::white, 16));
  action_->setButtonHeight(48);
  action_->setMinimumButtonWidth(170);
  // The action holds a guarded pointer and a copy of the product, because the confirmation runs as
  // a detached task. The task never reads this row's members, and the dialog's parent turns null
  // rather than dangling if a redraw deletes the row meanwhile.
  QPointer<QWidget> self(this);
  action_->setAction([self, source, product = product_] {
    startTask(askProductStatus(self, source, product), "Trạng thái món");
  });
  cells->addWidget(action_);
}

void DishControlProductLineNormal::paintEvent(QPaintEvent*) { paintProductRowCard(this); }

DishControlProductLineMultiSelect::DishControlProductLineMultiSelect(ProductModel product, bool selected,
                                                                     QWidget* parent)
    : QAbstractButton(parent), product_(std::move(product)) {
  setObjectName(QStringLiteral("DishControlProductLineMultiSelect"));
  setPlainButtonText(this, product_.name);
  // Screen readers get the name with statusText as the description; what is seen is drawn in
  // paintEvent.
  setAccessibleTexts(this, product_.name, {statusText()});
  setCheckable(true);
  // The tick comes from the holder's selection. A click toggles it on the button and also reports
  // to the holder (see buildRow), and redraw keeps the row only while this tick matches the
  // selection.
  setChecked(selected);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  // WA_Hover makes entering and leaving repaint the row, so the underMouse shade in paintEvent
  // appears and goes.
  setAttribute(Qt::WA_Hover);
}

// The height is kProductRowUnits, the same row height the list is built with.
QSize DishControlProductLineMultiSelect::sizeHint() const {
  return {Responsive::w(400), Responsive::w(kProductRowUnits)};
}

void DishControlProductLineMultiSelect::paintEvent(QPaintEvent*) {
  paintProductRowCard(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The hover shade covers the card inside its 1-pixel outline.
  if (underMouse()) painter.fillRect(rect().adjusted(1, 1, -1, -1), QColor::fromRgba(AppColors::lineHoverShade));
  const int side = AppCheckBox::boxSide();
  const int left = Responsive::w(14);
  // The tick box is vertically centred 14 units from the left, and the text starts 16 units to its
  // right.
  AppCheckBox::paintBox(painter, QRect(left, (height() - side) / 2, side, side), isChecked(), devicePixelRatioF());
  const int textLeft = left + side + Responsive::w(16);
  const QFont nameFont = AppTextStyle::font(AppTextStyle::medium(std::nullopt, 17));
  const QFont statusFont = AppTextStyle::font(AppTextStyle::medium(std::nullopt, 14));
  const int nameHeight = QFontMetrics(nameFont).height();
  const int statusHeight = QFontMetrics(statusFont).height();
  // Name and status form one block centred vertically; for example, a height of 66 with line
  // heights 23 and 19 puts the name at y 12 and the status at y 35. Both texts end 14 units short
  // of the right edge, mirroring the left margin.
  const int top = (height() - nameHeight - statusHeight) / 2;
  painter.setFont(nameFont);
  painter.setPen(QColor::fromRgba(AppColors::textDefault));
  painter.drawText(QRect(textLeft, top, width() - textLeft - left, nameHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   product_.name);
  painter.setFont(statusFont);
  // The status colour follows the product: red for sold out, blue otherwise.
  painter.setPen(QColor::fromRgba(product_.outOfStock ? kSoldOut : kOnSale));
  painter.drawText(QRect(textLeft, top + nameHeight, width() - textLeft - left, statusHeight),
                   Qt::AlignVCenter | Qt::AlignLeft, statusText());
}

QString DishControlProductLineMultiSelect::statusText() const {
  return product_.outOfStock ? QStringLiteral("Đang khoá bán") : QStringLiteral("Đang bán");
}

// ---- List ----------------------------------------------------------------------------------

QList<ProductModel> DishControlProductsWidget::shownProducts(const QList<ProductModel>& products, const Filter& filter,
                                                             const QStringList* lowerNames) {
  // A category id of -1 means no category is chosen, so every category passes.
  const bool byCategory = filter.categoryIdSelect != -1;
  // The key and the names are both lower-cased, so the match ignores case; for example, the key
  // "SỮA" finds "Trà sữa". An empty key lets every name pass.
  const QString key = filter.keySearch.toLower();
  // The cached names are indexed by the same position as products, so they are used only when
  // their count matches; otherwise each name is lower-cased on the spot.
  const bool useNames = lowerNames && lowerNames->size() == products.size();
  QList<ProductModel> out;
  for (qsizetype i = 0; i < products.size(); ++i) {
    const ProductModel& product = products[i];
    if (byCategory && product.categoryId != filter.categoryIdSelect) continue;
    if (!key.isEmpty() && !(useNames ? (*lowerNames)[i] : product.name.toLower()).contains(key)) continue;
    // With the sold-out filter on, only out-of-stock products pass.
    if (filter.filterProductLocked && !product.outOfStock) continue;
    out << product;
  }
  return out;
}

DishControlProductsWidget::DishControlProductsWidget(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("DishControlProductsWidget"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Pulling the list (or the empty view) down loads the menu again; that load draws a new body.
  pull_ = new PullToRefreshArea;
  body_ = new SwitchBox;
  pull_->setContent(body_);
  ProviderContainer* source = &container;
  // Starts the holder's initialize as a detached task, and only while the holder is watched; the
  // new menu then comes back through the products watch.
  pull_->setOnRefresh([source] {
    if (source->isWatched(dishControlProvider))
      startTask(source->notifier(dishControlProvider).initialize(), "Tải thực đơn");
  });
  layout->addWidget(pull_);

  // Three watches, each on its own slice of the state: the menu rebuilds the names and filters,
  // the filter only filters, and the mode or selection only redraws.
  container.watch(dishControlProvider.select(&DishControlState::products), this,
                  [this](const QList<ProductModel>& products) { setProducts(products); });
  container.watch(dishControlProvider.select([](const DishControlState& s) {
                    return Filter{s.categoryIdSelect, s.keySearch, s.filterProductLocked};
                  }),
                  this, [this](const Filter& filter) {
                    filter_ = filter;
                    applyFilter();
                  });
  container.watch(dishControlProvider.select([](const DishControlState& s) {
                    return std::pair{s.enableMultiSelect, s.productMultiSelects};
                  }),
                  this, [this](const std::pair<bool, QList<ProductModel>>& multi) {
                    multiSelect_ = multi.first;
                    selection_ = multi.second;
                    redraw();
                  });
}

void DishControlProductsWidget::setProducts(const QList<ProductModel>& products) {
  products_ = products;
  // Lower-cased once per menu, not at every keystroke.
  lowerNames_.clear();
  lowerNames_.reserve(products.size());
  for (const auto& product : products) lowerNames_ << product.name.toLower();
  // Filtering runs after the cache is rebuilt: a stale cache of the same size would be matched
  // position by position against old names.
  applyFilter();
}

void DishControlProductsWidget::applyFilter() {
  shown_ = shownProducts(products_, filter_, &lowerNames_);
  // A new filter shows its list from the top.
  if (list_) list_->scrollModel()->setValue(0);
  redraw();
}

void DishControlProductsWidget::redraw() {
  if (shown_.isEmpty()) {
    // The empty view is set once per run of empty results. list_ is dropped so the next non-empty
    // result builds a new list instead of updating a replaced one.
    if (!showsEmpty_) {
      body_->setContent(new AppEmptyWidget);
      showsEmpty_ = true;
      list_ = nullptr;
    }
    return;
  }
  showsEmpty_ = false;
  // A new list gets the count and makes each row lazily through buildRow by index into shown_.
  if (!list_) {
    list_ = new FixedRowListView(int(shown_.size()), kProductRowUnits, kProductGapUnits,
                                 [this](int index) { return buildRow(index); });
    body_->setContent(list_);
  } else {
    // Rows that still show their product as it should be drawn stay.
    list_->updateItems(int(shown_.size()), [this](int index) {
      const ProductModel& product = shown_[index];
      QWidget* item = list_->itemAt(index);
      // In multi-select mode a row is kept only if it is a tick row for the same product with the
      // tick matching the selection; otherwise it must be a normal row for the same product.
      // Switching mode therefore rebuilds every built row.
      if (multiSelect_) {
        auto* row = qobject_cast<DishControlProductLineMultiSelect*>(item);
        return row && row->product() == product && row->isChecked() == selection_.contains(product);
      }
      auto* row = qobject_cast<DishControlProductLineNormal*>(item);
      return row && row->product() == product;
    });
  }
}

QWidget* DishControlProductsWidget::buildRow(int index) {
  // An index outside shown_ yields no row.
  if (index < 0 || index >= shown_.size()) return nullptr;
  const ProductModel& product = shown_[index];
  // A normal row gets the container so its action button can reach the holder itself.
  if (!multiSelect_) return new DishControlProductLineNormal(container_, product);
  auto* row = new DishControlProductLineMultiSelect(product, selection_.contains(product));
  ProviderContainer* source = &container_;
  // The click reports the product to the holder. The button has already toggled its own tick, and
  // the holder's new selection returns through the watch, where redraw keeps the row if the two
  // agree.
  connect(row, &QAbstractButton::clicked, this,
          [source, product] { source->notifier(dishControlProvider).updateProductMultiSelect(product); });
  return row;
}

QList<QWidget*> DishControlProductsWidget::rows() const {
  QList<QWidget*> out;
  // While the empty view is shown there is no list and so no rows; otherwise only the rows built
  // so far are returned, in builtIndexes order.
  if (!list_) return out;
  for (int index : list_->builtIndexes())
    if (QWidget* row = list_->itemAt(index)) out << row;
  return out;
}

}  // namespace qzx
