#pragma once

// What a test of the Windows program needs around it: a virtual X display of its own, the wine
// prefix of the build tree, short commands run against them (xdotool, ImageMagick's import,
// wineserver), screenshots as images, and the searches that find the program's controls in them
// by their colours.

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace qzx {

// A short command's end: its exit code (-1 when it crashed or did not end in time) and output.
struct CommandResult {
  int exitCode = -1;
  QByteArray output;
  bool ok() const { return exitCode == 0; }
};
CommandResult runCommand(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                         int timeoutMs = 20000);

// A display of its own: Xvfb picks a free number itself (-displayfd), so runs beside each other
// never race for one. No window manager runs on it.
class VirtualDisplay {
 public:
  VirtualDisplay(int width, int height);
  ~VirtualDisplay();
  bool isRunning() const { return !name_.isEmpty(); }
  QString name() const { return name_; }  // ":3"
  QSize size() const { return size_; }
  QProcessEnvironment environment() const;

  // The whole screen, or none when it cannot be read.
  std::optional<QImage> screenshot() const;
  // The visible top-level window with exactly this title: its frame on the screen.
  std::optional<QRect> windowFrame(const QString& title) const;
  bool click(QPoint at) const;
  // Types the text with key events of the display's keyboard, into the window that has the focus.
  bool type(const QString& text) const;
  bool key(const QString& keys) const;

 private:
  QSize size_;
  QProcess server_;
  QString name_;
};

// Rectangles of the screen painted in one colour, found along a line of pixels. The controls of
// the program are found this way, so the test does not depend on their exact place.
namespace colour_search {
// The first band of rows of `area`, from the top, at least minHeight high, in which each row holds
// at least minPixels pixels of the colour (text drawn on a coloured block leaves gaps): the
// rectangle those pixels span, or none.
std::optional<QRect> band(const QImage& image, const QRect& area, QRgb colour, int minPixels, int minHeight);
// The bands of the colour that a vertical line at x crosses, from the top, each at least
// minHeight high, with their extent along that line only (x to x).
QList<QRect> bandsAlong(const QImage& image, int x, int top, int bottom, QRgb colour, int minHeight);
}  // namespace colour_search

}  // namespace qzx
