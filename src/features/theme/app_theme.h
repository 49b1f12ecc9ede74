#pragma once

#include <QColor>
#include <QString>

class QAbstractButton;
class QWidget;

namespace qzx {

// The application theme: Open Sans, white pages, the green title bar with white bold titles,
// regular text everywhere, input fields filled in light grey without a border line.
namespace AppTheme {

// Registers the Open Sans faces found in <assets>/fonts; answers whether the family is available.
bool loadFonts(const QString& assetsFolder);
// Font, palette and style sheet for everything below root; font and style sheet follow the scale.
void apply(QWidget* root);
QString styleSheet();
// The box or circle of a check box or radio button, `units` square at every scale (a size a finger
// finds); the button's own style sheet holds it.
void setIndicatorSize(QAbstractButton* button, double units);

}  // namespace AppTheme

// Where the assets live: "assets/images/empty.png" is <data folder>/assets/images/empty.png.
namespace AppAssets {

void setDataFolder(const QString& folder);
QString dataFolder();
// The file of an asset named by its path in the data folder ("assets/icons/cooking.png").
QString file(const QString& assetPath);

}  // namespace AppAssets

}  // namespace qzx
