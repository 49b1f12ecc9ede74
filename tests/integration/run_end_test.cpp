// The end of a run, in the process that made it: the REST client's network manager, the shared
// network access of the profile pictures, the browser of the HTML bill and the gestures of a drag
// on a scroll area all end in RunScope::end, before the QApplication goes, so that no thread but
// the main one runs while the application and the static destructors go.

#include "cores/network/rest_client.h"
#include "cores/services/run_scope.h"
#include "cores/storage/local_storage.h"
#include "features/pages/home/home_page.h"
#include "features/widgets/virtual_scroll_area.h"
#include "support/await_task.h"
#include "support/fake_pos_server.h"
#include "support/run_leftovers.h"
#include "utils/app_printer/html_to_image.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace qzx;

namespace {

QByteArray pictureBytes() {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Drags the content of a scroll area that scrolls by dragging, then lets the area go.
void dragAScrollArea() {
  auto* content = new QWidget;
  content->setMinimumSize(200, 2000);
  std::unique_ptr<QScrollArea> area(scrollAreaFor(content, QStringLiteral("dragged")));
  enableDragScrolling(area.get());
  area->resize(200, 300);
  area->show();
  QWidget* viewport = area->viewport();
  QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(100, 250));
  for (int y = 240; y >= 50; y -= 10) QTest::mouseMove(viewport, QPoint(100, y), 5);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(100, 50));
}

TEST(RunEnd, EndsWhatTheRunMadeBeforeTheApplicationGoes) {
  QTemporaryDir settings;
  ASSERT_TRUE(settings.isValid());
  LocalStorage::initialize(settings.path());
  FakePosServer server;
  server.setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/printer-main"),
                   FakeAnswer::json(Json{{"data", Json::array()}}));
  server.setAnswer(QStringLiteral("GET"), QStringLiteral("/avatar.png"),
                   FakeAnswer::raw(pictureBytes(), 200, QByteArray("image/png")));
  const QString address = server.baseUrl() + QStringLiteral("/v1/printer-main");

  EXPECT_EQ(test_support::awaitTask(restClient().get(address)).statusCode, 200);
  {
    ProfilePictureWidget picture(server.baseUrl() + QStringLiteral("/avatar.png"));
    QSignalSpy settled(&picture, &ProfilePictureWidget::settled);
    ASSERT_TRUE(settled.wait(10000));
    EXPECT_EQ(picture.shows(), ProfilePictureWidget::Shows::picture);
  }
  dragAScrollArea();
  qint64 browser = 0;
  if (!HtmlToImage::findBrowser().isEmpty()) {
    EXPECT_FALSE(test_support::awaitTask(HtmlToImage::instance().render(QStringLiteral("<p>Bếp</p>"))).isEmpty());
    browser = HtmlToImage::instance().browserProcessId();
    EXPECT_NE(browser, 0);
  }
  const RunLeftovers during = runLeftovers();
  EXPECT_FALSE(during.threads.isEmpty()) << "the network managers run Qt's network threads";

  RunScope::end();
  const RunLeftovers left = runLeftovers();
  EXPECT_TRUE(left.empty()) << left.text().toStdString();
  if (browser) {
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(browser))) << "the browser still runs";
  }

  // What is asked for afterwards starts a new run, which ends the same way.
  EXPECT_EQ(test_support::awaitTask(restClient().get(address)).statusCode, 200);
  RunScope::end();
  const RunLeftovers again = runLeftovers();
  EXPECT_TRUE(again.empty()) << again.text().toStdString();
}

}  // namespace
