/*
 * Sets up the look of the whole program: it loads the bundled fonts, builds a style sheet of
 * colours and scroll-bar sizes, gives the root widget a base text style and palette, and sizes
 * check-box and radio indicators. Values that depend on the scale are set inside
 * Responsive::follow callbacks, so the style sheets are built again at a new scale. It also keeps
 * the folder that asset paths resolve against, in one static string shared by setDataFolder,
 * dataFolder and file.
 */
#include "features/theme/app_theme.h"

#include "configs/app_colors.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"

#include <QDir>
#include <QFontDatabase>
#include <QPalette>
#include <QRadioButton>
#include <QWidget>

namespace qzx {

namespace {
// A function-local static, made on first use and shared by the three AppAssets functions.
QString& dataFolderValue() {
  static QString folder;
  return folder;
}
}  // namespace

namespace AppTheme {

bool loadFonts(const QString& assetsFolder) {
  const QDir fonts(QDir(assetsFolder).filePath(QStringLiteral("fonts")));
  // Every .ttf file directly in the fonts folder is added, in name order; a file that fails to
  // load is skipped without notice.
  for (const QString& name : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
    QFontDatabase::addApplicationFont(fonts.filePath(name));
  }
  // True whenever the family is known after loading, whether it came from these files or was
  // already installed.
  return QFontDatabase::families().contains(QString::fromLatin1(AppTextStyle::kFamily));
}

QString styleSheet() {
  // Colours, and the scroll bars' thickness at the current scale; other sizes follow the
  // responsive scale and are set in code.
  const int bar = Responsive::w(8);
  // The first arg fills %1 to %4 with the four colours, then arg(bar) fills both %5 and arg(bar /
  // 2) fills %6. For example, if w(8) gives 10, the bars are 10px thick with a 5px radius, so the
  // thumb ends are fully round; integer division turns a bar of 9 into a radius of 4.
  return QStringLiteral(
             "QLineEdit { background: %1; border: none; border-radius: 6px; padding: 0 8px;"
             " color: %2; lineedit-password-character: 8226; }"
             "QAbstractScrollArea { background: transparent; border: none; }"
             "QAbstractScrollArea > QWidget#qt_scrollarea_viewport { background: transparent; }"
             "QScrollArea > QWidget > QWidget { background: transparent; }"
             "QToolTip { color: white; background: %3; border: none; padding: 4px; }"
             // One scroll bar everywhere: a thin accent thumb on a clear track, no arrow buttons.
             "QScrollBar:vertical { background: transparent; width: %5px; margin: 0; }"
             "QScrollBar:horizontal { background: transparent; height: %5px; margin: 0; }"
             "QScrollBar::handle { background: %4; border-radius: %6px; }"
             "QScrollBar::handle:vertical { min-height: 24px; }"
             "QScrollBar::handle:horizontal { min-width: 24px; }"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
             "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
      .arg(QColor::fromRgba(AppColors::inputFill).name(), QColor::fromRgba(AppColors::textDefault).name(),
           QColor::fromRgba(AppColors::grey700).name(), QColor::fromRgba(AppColors::accent).name())
      .arg(bar)
      .arg(bar / 2);
}

void apply(QWidget* root) {
  if (!root) return;
  // The window's font is a text style: it follows the scale with the others.
  AppTextStyle::apply(root, AppTextStyle::regular());
  // The palette is read after the text style was applied, so it already carries that style's text
  // colour.
  QPalette palette = root->palette();
  // White for window backgrounds and for the bases of input fields.
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::Base, Qt::white);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(role, QColor::fromRgba(AppTextStyle::defaultColor));
  }
  // Selections use the primary colour.
  palette.setColor(QPalette::Highlight, QColor::fromRgba(AppColors::primary));
  root->setPalette(palette);
  // The scroll bars' thickness follows the scale.
  Responsive::follow(root, [root] { root->setStyleSheet(styleSheet()); });
}

void setIndicatorSize(QAbstractButton* button, double units) {
  // Any button that is not a radio button is styled with the QCheckBox selector.
  const QString kind =
      qobject_cast<QRadioButton*>(button) ? QStringLiteral("QRadioButton") : QStringLiteral("QCheckBox");
  Responsive::follow(button, [button, kind, units] {
    // The button's own style sheet is replaced each time, so only the latest indicator size stays.
    button->setStyleSheet(
        QStringLiteral("%1::indicator { width: %2px; height: %2px; }").arg(kind).arg(Responsive::w(units)));
  });
}

}  // namespace AppTheme

namespace AppAssets {

void setDataFolder(const QString& folder) { dataFolderValue() = folder; }
QString dataFolder() { return dataFolderValue(); }
// QDir::filePath returns an absolute assetPath unchanged and joins a relative one onto the data
// folder.
QString file(const QString& assetPath) { return QDir(dataFolderValue()).filePath(assetPath); }

}  // namespace AppAssets

}  // namespace qzx
