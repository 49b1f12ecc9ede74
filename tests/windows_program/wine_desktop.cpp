/*
 * Runs short outside commands with a deadline and uses them to drive a private Xvfb display. The
 * VirtualDisplay constructor starts the server and reads back its display number. environment()
 * points DISPLAY at that display, and screenshot, windowFrame, click, type and key each run import
 * or xdotool in that environment through runCommand. name_ stays empty when the server did not
 * start or gave no number, and every later command then gets an empty DISPLAY. The colour_search
 * functions scan a screenshot, row by row or down one column, for runs of a single colour,
 * ignoring alpha.
 */
#include "wine_desktop.h"

#include <QRegularExpression>

namespace qzx {

// The result keeps exitCode -1 in three cases: the program does not start within 5 s, it overruns
// timeoutMs (then it is killed and waited for), or it crashes. Only stdout is collected, because
// stderr goes straight to the caller's own stderr.
CommandResult runCommand(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                         int timeoutMs) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, arguments);
  CommandResult result;
  if (!process.waitForStarted(5000)) return result;
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished(5000);
    return result;
  }
  result.output = process.readAllStandardOutput();
  // exitCode() means nothing after a crash, so a crashed command keeps -1 and ok() is false.
  if (process.exitStatus() == QProcess::NormalExit) result.exitCode = process.exitCode();
  return result;
}

VirtualDisplay::VirtualDisplay(int width, int height) : size_(width, height) {
  server_.setProcessChannelMode(QProcess::SeparateChannels);
  // stdout stays a separate channel because -displayfd 1 makes the server write its display number
  // there.
  server_.setStandardErrorFile(QProcess::nullDevice());
  server_.start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                 QStringLiteral("%1x%2x24").arg(width).arg(height), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                 // Without it the server resets whenever its last client
                 // leaves, and a client that connects meanwhile is refused:
                 // wine's first window, while only short-lived xdotool calls
                 // come and go.
                 QStringLiteral("-noreset")});
  // A server that never starts leaves name_ empty, so isRunning() reports false.
  if (!server_.waitForStarted(5000)) return;
  // The number arrives once the server accepts clients.
  QByteArray said;
  while (!said.contains('\n') && server_.waitForReadyRead(10000)) said += server_.readAllStandardOutput();
  bool ok = false;
  // For output "3\n" this gives 3 and the name ":3". A read that times out ends the loop, and text
  // that is not a number leaves name_ empty.
  const int number = said.trimmed().toInt(&ok);
  if (ok) name_ = QStringLiteral(":%1").arg(number);
}

VirtualDisplay::~VirtualDisplay() {
  // There is nothing to stop when the server never started or has already exited.
  if (server_.state() == QProcess::NotRunning) return;
  server_.terminate();
  if (!server_.waitForFinished(5000)) {
    server_.kill();
    server_.waitForFinished(5000);
  }
}

// WAYLAND_DISPLAY is removed so that toolkits preferring Wayland connect to this X display
// instead.
QProcessEnvironment VirtualDisplay::environment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), name_);
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  return environment;
}

// import writes the root window as PNG to stdout ("png:-"). The conversion to RGB32 matters
// because colour_search::band reads scanlines as QRgb words.
std::optional<QImage> VirtualDisplay::screenshot() const {
  const CommandResult shot = runCommand(
      QStringLiteral("import"),
      {QStringLiteral("-display"), name_, QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")},
      environment());
  QImage image;
  if (!shot.ok() || !image.loadFromData(shot.output, "PNG")) return std::nullopt;
  return image.convertToFormat(QImage::Format_RGB32);
}

std::optional<QRect> VirtualDisplay::windowFrame(const QString& title) const {
  // Escaping and anchoring make xdotool match only this exact title. Characters such as
  // parentheses are taken literally, and a longer title that contains this one does not match.
  const QString exactTitle = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
  const CommandResult found = runCommand(
      QStringLiteral("xdotool"),
      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), exactTitle}, environment());
  if (!found.ok()) return std::nullopt;
  // Helper windows of the toolkit may carry the title too: the largest one is the main window.
  std::optional<QRect> largest;
  // One window id per line; the empty piece after the final newline is skipped.
  for (const QByteArray& id : found.output.split('\n')) {
    if (id.trimmed().isEmpty()) continue;
    const CommandResult geometry =
        runCommand(QStringLiteral("xdotool"),
                   {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::fromLatin1(id.trimmed())},
                   environment());
    if (!geometry.ok()) continue;
    QHash<QString, int> values;
    // --shell prints lines such as "X=10" and "WIDTH=640". A key that is missing reads as 0.
    for (const QByteArray& line : geometry.output.split('\n')) {
      const QList<QByteArray> pair = line.split('=');
      if (pair.size() == 2) values.insert(QString::fromLatin1(pair[0]), pair[1].toInt());
    }
    const QRect frame(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                      values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
    // Areas are compared, and on a tie the window found first is kept.
    if (!largest || frame.width() * frame.height() > largest->width() * largest->height()) largest = frame;
  }
  return largest;
}

bool VirtualDisplay::click(QPoint at) const {
  // --sync waits until the pointer has arrived before button 1 is clicked.
  return runCommand(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                     QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")},
                    environment())
      .ok();
}

bool VirtualDisplay::type(const QString& text) const {
  // Each keystroke is followed by a 40 ms pause.
  return runCommand(QStringLiteral("xdotool"),
                    {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text}, environment())
      .ok();
}

bool VirtualDisplay::key(const QString& keys) const {
  return runCommand(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}, environment()).ok();
}

namespace colour_search {

// Rows run one past the bottom, so a band reaching the last row is still closed and checked.
std::optional<QRect> band(const QImage& image, const QRect& area, QRgb colour, int minPixels, int minHeight) {
  // Clipping keeps every scanline and x index inside the image. An area that misses the image
  // gives none.
  const QRect inside = area.intersected(image.rect());
  QRect current;
  for (int y = inside.top(); y <= inside.bottom() + 1; ++y) {
    // The pixels of the colour in this row: how many, and from where to where.
    int count = 0;
    // first starts at the right edge and last at the left, so the min/max below narrow them to the
    // pixels actually found.
    int first = inside.right();
    int last = inside.left();
    if (y <= inside.bottom()) {
      const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = inside.left(); x <= inside.right(); ++x) {
        // Only RGB is compared; the alpha byte is masked off.
        if ((row[x] & 0xFFFFFF) != (colour & 0xFFFFFF)) continue;
        ++count;
        first = qMin(first, x);
        last = qMax(last, x);
      }
    }
    if (count >= minPixels) {
      // Row spans are united. For example, rows covering x 10..50 and 12..60 give a band 51 pixels
      // wide, from 10 to 60.
      const QRect line(first, y, last - first + 1, 1);
      current = current.isNull() ? line : current.united(line);
      continue;
    }
    // A run of rows that is too short is dropped and the search goes on. With minHeight 3,
    // matching rows 5 and 6 followed by a miss at row 7 are discarded.
    if (!current.isNull() && current.height() >= minHeight) return current;
    current = QRect();
  }
  return std::nullopt;
}

QList<QRect> bandsAlong(const QImage& image, int x, int top, int bottom, QRgb colour, int minHeight) {
  QList<QRect> out;
  // An x outside the image gives an empty list; top and bottom are clamped to the image.
  if (x < 0 || x >= image.width()) return out;
  top = qMax(top, 0);
  bottom = qMin(bottom, image.height() - 1);
  int start = -1;
  // Going one past bottom closes a run that touches the last row.
  for (int y = top; y <= bottom + 1; ++y) {
    const bool inColour = y <= bottom && (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    if (inColour && start < 0) start = y;
    if (!inColour && start >= 0) {
      // With minHeight 4, a run over y 10..13 ends at y 14. Since 14 - 10 = 4, it yields QRect(x,
      // 10, 1, 4).
      if (y - start >= minHeight) out << QRect(x, start, 1, y - start);
      start = -1;
    }
  }
  return out;
}

}  // namespace colour_search

}  // namespace qzx
