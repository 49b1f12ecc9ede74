// Opens the store in a folder, then, with the size of the files it may write limited (the shell's
// `ulimit -f`) and SIGXFSZ ignored, so that a write past the limit is cut short as on a full
// disk, adds dishes to the print-error list. It reports on standard output, one JSON object a
// line, what the store said; then waits for a line on standard input, lifts the limit, sets the
// token and reports again. The storage test reads the file in between.
//
//   qzx_storage_save_helper <folder> <limit in bytes> <dishes>

#include "cores/storage/local_storage.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include <sys/resource.h>

using namespace qzx;

namespace {

void say(const Json& report) {
  std::cout << report.dump() << '\n';
  std::cout.flush();
}

Json texts(const QStringList& list) {
  Json out = Json::array();
  for (const QString& text : list) out.push_back(text.toStdString());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: qzx_storage_save_helper <folder> <limit in bytes> <dishes>\n";
    return 2;
  }
  std::signal(SIGXFSZ, SIG_IGN);
  QCoreApplication app(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const rlim_t limit = std::stoull(argv[2]);
  const int dishes = std::stoi(argv[3]);

  Json problems = Json::array();
  LocalStorage::setProblemListener([&problems](const StorageProblem& problem) {
    problems.push_back(
        {{"notSaved", problem.kind == StorageProblem::Kind::notSaved}, {"reason", problem.reason.toStdString()}});
  });
  LocalStorage::initialize(folder);

  rlimit before{};
  if (::getrlimit(RLIMIT_FSIZE, &before) != 0) return 3;
  const rlimit limited{limit, before.rlim_max};
  if (::setrlimit(RLIMIT_FSIZE, &limited) != 0) return 3;

  QList<LineItemModel> lines;
  for (int i = 1; i <= dishes; ++i) {
    LineItemModel line;
    line.id = i;
    line.itemId = 500 + i;
    line.name = QStringLiteral("Gà nướng mật ong %1").arg(i);
    line.quantity = 1;
    line.status = 1;
    line.notes = QStringLiteral("Ít cay, thêm rau thơm");
    lines << line;
  }
  LocalStorage::insertItemsPrintError(lines);
  Json held = Json::array();
  for (const LineItemModel& line : LocalStorage::getItemsPrintError()) held.push_back(line.id);
  say({{"saved", LocalStorage::isSaved()},
       {"problems", problems},
       {"notices", texts(StorageNotices::instance().take())},
       {"held", held}});

  std::string line;
  std::getline(std::cin, line);  // the test has read the file
  if (::setrlimit(RLIMIT_FSIZE, &before) != 0) return 3;
  LocalStorage::setToken(QStringLiteral("tok-after"));
  say({{"saved", LocalStorage::isSaved()}, {"problems", problems.size()}});
  return 0;
}
