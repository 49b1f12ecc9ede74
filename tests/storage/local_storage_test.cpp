#include "cores/storage/local_storage.h"
#include "cores/storage/settings_folder.h"
#include "support/deep_json.h"
#include "support/read_only_folder.h"
#include "utils/order_time_util.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace qzx;

namespace {

LineItemModel line(qint64 id) {
  LineItemModel l;
  l.id = id;
  l.itemId = 100 + id;
  l.name = QStringLiteral("Món %1").arg(id);
  l.quantity = 1;
  l.status = 4;
  return l;
}

QList<qint64> ids(const QList<LineItemModel>& lines) {
  QList<qint64> out;
  for (const auto& l : lines) out << l.id;
  return out;
}

class LocalStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    LocalStorage::setProblemListener([this](const StorageProblem& p) { problems << p; });
    LocalStorage::initialize(dir.path());
  }
  void TearDown() override { LocalStorage::setProblemListener(nullptr); }
  QList<StorageProblem::Kind> problemKinds() const {
    QList<StorageProblem::Kind> out;
    for (const auto& p : problems) out << p.kind;
    return out;
  }
  void writeFile(const QByteArray& bytes) const {
    QFile f(QDir(dir.path()).filePath("settings.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  QList<StorageProblem> problems;
  QByteArray fileBytes() const {
    QFile f(LocalStorage::filePath());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  QTemporaryDir dir;
};

TEST_F(LocalStorageTest, FreshStoreHasTheDefaults) {
  EXPECT_EQ(LocalStorage::getApiUrl(), "");
  EXPECT_EQ(LocalStorage::getToken(), "");
  EXPECT_FALSE(LocalStorage::getDataLogin().has_value());
  EXPECT_EQ(LocalStorage::getAppSettings(), AppSettings{});
  EXPECT_TRUE(LocalStorage::getItemsPrintError().isEmpty());
  EXPECT_EQ(LocalStorage::getTypeOrderWaiter(), 2);
  EXPECT_FALSE(LocalStorage::getDeviceId().has_value());
  EXPECT_FALSE(LocalStorage::checkQzxStatus());
  EXPECT_FALSE(LocalStorage::checkKitchenManager());
  EXPECT_EQ(LocalStorage::getPortRedis(), 80);
  EXPECT_EQ(LocalStorage::getSecurityCode(), "862937");
  EXPECT_FALSE(QFile::exists(LocalStorage::filePath()));  // nothing written until something changes
}

TEST_F(LocalStorageTest, LoginDataDrivesTheDerivedFlags) {
  LoginResponse login;
  login.restaurant = RestaurantModel{.id = 9};
  LocalStorage::setDataLogin(login);
  EXPECT_FALSE(LocalStorage::checkQzxStatus());  // restaurant without the flag
  EXPECT_EQ(LocalStorage::getPortRedis(), 80);   // the answer's own default

  login.restaurant->qzxStatus = true;
  login.manager = true;
  login.redisPort = 6380;
  LocalStorage::setDataLogin(login);
  EXPECT_TRUE(LocalStorage::checkQzxStatus());
  EXPECT_TRUE(LocalStorage::checkKitchenManager());
  EXPECT_EQ(LocalStorage::getPortRedis(), 6380);
  EXPECT_EQ(LocalStorage::getDataLogin(), login);
}

TEST_F(LocalStorageTest, PrintErrorListAppendsAndDeletesById) {
  LocalStorage::insertItemsPrintError({line(5)});
  LocalStorage::insertItemsPrintError({line(5), line(7)});
  EXPECT_EQ(ids(LocalStorage::getItemsPrintError()), (QList<qint64>{5, 5, 7}));

  auto changed = line(5);
  changed.status = 1;  // deletion goes by id, not by value
  LocalStorage::deleteItemsPrintError({changed});
  EXPECT_EQ(ids(LocalStorage::getItemsPrintError()), (QList<qint64>{7}));

  const QByteArray before = fileBytes();
  LocalStorage::deleteItemsPrintError({line(42)});
  EXPECT_EQ(ids(LocalStorage::getItemsPrintError()), (QList<qint64>{7}));
  EXPECT_EQ(fileBytes(), before);
  EXPECT_EQ(LocalStorage::getItemsPrintError().first(), line(7));
}

TEST_F(LocalStorageTest, ValuesSurviveARestartAndTheFileIsOneJsonObject) {
  LocalStorage::setApiUrl("http://192.168.1.20/api");
  LocalStorage::setToken("tok");
  LocalStorage::setTypeOrderWaiter(1);
  AppSettings settings;
  settings.boxSizeView = 420.0;
  settings.billReturnType = BillReturnItemType::uppercase;
  LocalStorage::setAppSettings(settings);
  LocalStorage::insertItemsPrintError({line(3)});
  LocalStorage::setToken("");  // logout keeps everything else

  const Json file = Json::parse(fileBytes().toStdString());
  ASSERT_TRUE(file.is_object());
  for (auto it = file.begin(); it != file.end(); ++it) EXPECT_EQ(it.key().rfind("qzx.", 0), 0u) << it.key();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"settings.json"});  // no temporary left over

  LocalStorage::initialize(dir.path());
  EXPECT_EQ(LocalStorage::getApiUrl(), "http://192.168.1.20/api");
  EXPECT_EQ(LocalStorage::getToken(), "");
  EXPECT_EQ(LocalStorage::getTypeOrderWaiter(), 1);
  EXPECT_EQ(LocalStorage::getAppSettings(), settings);
  EXPECT_EQ(ids(LocalStorage::getItemsPrintError()), (QList<qint64>{3}));
}

TEST_F(LocalStorageTest, AnUnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
  LocalStorage::setApiUrl("http://10.0.0.1/api");
  {
    QFile f(LocalStorage::filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{\"qzx.api_url_config\": \"http://10.0.0.1/api\", \"qzx.tok");  // cut off mid-write
  }
  LocalStorage::initialize(dir.path());
  EXPECT_EQ(LocalStorage::getApiUrl(), "");
  const QStringList aside = QDir(dir.path()).entryList({"settings.json.unreadable-*"}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  QFile kept(QDir(dir.path()).filePath(aside.first()));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_TRUE(kept.readAll().contains("http://10.0.0.1/api"));

  // A non-object JSON value is no store either; an empty file is simply an empty store.
  for (const QByteArray& content : {QByteArray("[1, 2]"), QByteArray("")}) {
    QFile f(LocalStorage::filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
    LocalStorage::initialize(dir.path());
    EXPECT_EQ(LocalStorage::getToken(), "");
  }
  EXPECT_EQ(QDir(dir.path()).entryList({"settings.json.unreadable-*"}, QDir::Files).size(), 2);
}

#if defined(Q_OS_UNIX)
// The mode bits of a file or folder, as `ls -l` shows them in octal.
unsigned modeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0xFFFF;
  return st.st_mode & 07777;
}

// The store holds the login token: nobody but its user reads it, whatever mode an older version
// or the user's umask left on the file.
TEST_F(LocalStorageTest, OnlyItsUserMayReadTheStoreAndWhatIsKeptAsideOfIt) {
  const mode_t umaskBefore = ::umask(022);
  ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
  const QString folder = dir.path() + QStringLiteral("/Kestrow.,JSC/Kestrow QZX");
  LocalStorage::initialize(folder);
  LocalStorage::setToken("tok");
  EXPECT_EQ(modeOf(LocalStorage::filePath()), 0600u);
  EXPECT_EQ(modeOf(folder), 0700u);
  EXPECT_EQ(modeOf(dir.path() + QStringLiteral("/Kestrow.,JSC")), 0700u);
  EXPECT_EQ(modeOf(dir.path()), 0755u);  // a folder that stood already is the user's to set

  // A file left readable by everyone: tightened at the next write, before the token is in it.
  ASSERT_EQ(::chmod(QFile::encodeName(LocalStorage::filePath()).constData(), 0644), 0);
  LocalStorage::initialize(folder);
  EXPECT_EQ(modeOf(LocalStorage::filePath()), 0644u);  // reading writes nothing
  LocalStorage::setToken("tok-2");
  EXPECT_EQ(modeOf(LocalStorage::filePath()), 0600u);

  // An unreadable file, moved aside, holds what the store held.
  {
    QFile f(LocalStorage::filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{\"qzx.token\": \"tok-2\", \"qzx.da");
  }
  ASSERT_EQ(::chmod(QFile::encodeName(LocalStorage::filePath()).constData(), 0644), 0);
  LocalStorage::initialize(folder);
  const QStringList aside = QDir(folder).entryList({"settings.json.unreadable-*"}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(modeOf(QDir(folder).filePath(aside.first())), 0600u);
  ::umask(umaskBefore);
}

// A store that is a link to a file elsewhere, or a second name of one, is moved aside as it is:
// the file it leads to keeps its mode and its bytes (were it /etc/passwd, run as root, nobody else
// could read that file any more).
TEST_F(LocalStorageTest, AStoreThatIsALinkIsMovedAsideAndWhatItLeadsToIsLeftAlone) {
  enum class Link { symbolic, hard };
  struct Case {
    const char* name;
    Link link;
    bool movedAtTheFirstWrite;  // the folder could not be written at the start
  };
  const Case cases[] = {
      {"symbolic link, moved at the start", Link::symbolic, false},
      {"symbolic link, moved at the first write", Link::symbolic, true},
      {"second name of a file elsewhere", Link::hard, false},
  };
  const QByteArray content("root:x:0:0:root:/root:/bin/bash\nkitchen:x:1000:1000::/home/kitchen:/bin/sh\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir storeDir;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(storeDir.isValid() && elsewhere.isValid());
    const QString target = QDir(elsewhere.path()).filePath("passwd");
    {
      QFile f(target);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(content);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    const QString path = QDir(storeDir.path()).filePath("settings.json");
    if (c.link == Link::symbolic)
      ASSERT_TRUE(QFile::link(target, path));
    else
      ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);

    problems.clear();
    if (c.movedAtTheFirstWrite) {
      ReadOnlyFolder readOnly(storeDir.path());
      LocalStorage::initialize(storeDir.path());
    } else {
      LocalStorage::initialize(storeDir.path());
    }
    ASSERT_EQ(problemKinds(),
              (QList<StorageProblem::Kind>{c.movedAtTheFirstWrite ? StorageProblem::Kind::unreadableKept
                                                                  : StorageProblem::Kind::unreadableAside}));
    EXPECT_EQ(LocalStorage::getToken(), "");
    LocalStorage::setToken("tok");
    EXPECT_TRUE(LocalStorage::isSaved());

    const QStringList aside =
        QDir(storeDir.path()).entryList({"settings.json.unreadable-*"}, QDir::System | QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    const QFileInfo moved(QDir(storeDir.path()).filePath(aside.first()));
    if (c.link == Link::symbolic) {
      EXPECT_TRUE(moved.isSymLink()) << "moved as the link it is";
      EXPECT_EQ(moved.symLinkTarget(), QFileInfo(target).absoluteFilePath());
    }
    EXPECT_EQ(modeOf(target), 0644u) << "the mode of what the link leads to";
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), content);
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(modeOf(path), 0600u) << "the store written after it is the program's own";
    LocalStorage::initialize(storeDir.path());
    EXPECT_EQ(LocalStorage::getToken(), "tok");
  }
}
#endif

TEST_F(LocalStorageTest, StoredValuesThatDoNotParseMakeTheReaderFail) {
  {
    QFile f(LocalStorage::filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"qzx.settings": "{\"bill_return_type\": \"ByHeight\"}", "qzx.data_login": "not json"})");
  }
  LocalStorage::initialize(dir.path());
  EXPECT_THROW(LocalStorage::getAppSettings(), rec::ArgumentError);
  EXPECT_THROW(LocalStorage::getDataLogin(), rec::FormatError);
}

TEST_F(LocalStorageTest, AWriteThatCannotReachTheFileIsReportedToldOnceAndTriedAgainAtTheNextWrite) {
  LocalStorage::setApiUrl("http://10.0.0.5/api");
  ASSERT_TRUE(LocalStorage::isSaved());
  ASSERT_TRUE(StorageNotices::instance().take().isEmpty());
  const QByteArray before = fileBytes();
  {
    ReadOnlyFolder readOnly(dir.path());
    LocalStorage::insertItemsPrintError({line(5)});
    EXPECT_FALSE(LocalStorage::isSaved());
    EXPECT_EQ(ids(LocalStorage::getItemsPrintError()), (QList<qint64>{5})) << "the value holds in memory";
    ASSERT_EQ(problemKinds(), (QList<StorageProblem::Kind>{StorageProblem::Kind::notSaved}));
    EXPECT_EQ(problems[0].path, LocalStorage::filePath());
    EXPECT_FALSE(problems[0].reason.isEmpty());
    const QStringList told = StorageNotices::instance().take();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("Không thể lưu cài đặt")) << told[0].toStdString();

    LocalStorage::setToken("tok-ro");
    EXPECT_EQ(problems.size(), 2) << "every failed write is recorded";
    EXPECT_TRUE(StorageNotices::instance().take().isEmpty()) << "the user is told once";
  }
  EXPECT_EQ(fileBytes(), before) << "the file keeps its last whole content";

  LocalStorage::setTypeOrderWaiter(1);  // the next write carries everything held in memory
  EXPECT_TRUE(LocalStorage::isSaved());
  EXPECT_EQ(problems.size(), 2);
  LocalStorage::initialize(dir.path());
  EXPECT_EQ(ids(LocalStorage::getItemsPrintError()), (QList<qint64>{5}));
  EXPECT_EQ(LocalStorage::getToken(), "tok-ro");
  EXPECT_EQ(LocalStorage::getApiUrl(), "http://10.0.0.5/api");
}

#if defined(QZX_STORAGE_SAVE_HELPER)
// A write cut short, as on a full disk: the helper program writes the store with the size of its
// files limited to a little more than the old file. Two dishes fit in Qt's write buffer, so the
// cut comes in the flush inside QSaveFile::commit(), which does not count it; sixty are written
// past the buffer. Either way the old file stays whole, the user is told, and the next write, once
// there is room, carries everything held in memory.
TEST_F(LocalStorageTest, AWriteCutShortLeavesTheOldFileWholeAndTheNextWriteCarriesEverything) {
  const auto readLine = [](QProcess& helper) {
    QByteArray out;
    while (!out.contains('\n') && helper.waitForReadyRead(30000)) out += helper.readAllStandardOutput();
    return out.contains('\n') ? Json::parse(out.left(out.indexOf('\n')).toStdString()) : Json();
  };
  struct Case {
    const char* name;
    int dishes;
  };
  for (const Case& c : {Case{"in the write buffer", 2}, Case{"past the write buffer", 60}}) {
    SCOPED_TRACE(c.name);
    QTemporaryDir storeDir;
    ASSERT_TRUE(storeDir.isValid());
    // A manager's station, logged in.
    LocalStorage::initialize(storeDir.path());
    LocalStorage::setApiUrl("http://127.0.0.1:8700/api");
    LocalStorage::setToken("tok-before");
    LoginResponse login;
    login.manager = true;
    login.redisPort = 6380;
    login.restaurant = RestaurantModel{.id = 9};
    LocalStorage::setDataLogin(login);
    const QByteArray before = fileBytes();
    ASSERT_TRUE(Json::parse(before.toStdString()).is_object());
    const qint64 limit = before.size() + 256;

    QProcess helper;
    helper.start(QStringLiteral(QZX_STORAGE_SAVE_HELPER),
                 {storeDir.path(), QString::number(limit), QString::number(c.dishes)});
    ASSERT_TRUE(helper.waitForStarted(30000)) << helper.errorString().toStdString();
    const Json cut = readLine(helper);
    ASSERT_TRUE(cut.is_object()) << helper.readAllStandardError().toStdString();
    QList<qint64> dishes;
    for (int i = 1; i <= c.dishes; ++i) dishes << i;
    EXPECT_EQ(cut["saved"], false);
    EXPECT_EQ(cut["problems"].size(), 1u) << cut.dump();
    for (const Json& problem : cut["problems"]) {
      EXPECT_EQ(problem["notSaved"], true);
      EXPECT_FALSE(problem["reason"].get<std::string>().empty());
    }
    EXPECT_EQ(cut["notices"].size(), 1u) << cut.dump();
    for (const Json& notice : cut["notices"])
      EXPECT_EQ(notice.get<std::string>().rfind("Không thể lưu cài đặt", 0), 0u) << notice.dump();
    QList<qint64> held;
    for (const Json& id : cut["held"]) held << id.get<qint64>();
    EXPECT_EQ(held, dishes) << "the dishes are held in memory";
    const QByteArray after = fileBytes();
    EXPECT_TRUE(after == before) << "the old file, byte for byte: " << before.size() << " bytes before, "
                                 << after.size() << " now, "
                                 << (Json::accept(after.toStdString()) ? "JSON" : "not JSON");
    EXPECT_EQ(QDir(storeDir.path()).entryList(QDir::Files), QStringList{"settings.json"}) << "no temporary left";

    helper.write("go on\n");
    helper.closeWriteChannel();
    const Json next = readLine(helper);
    ASSERT_TRUE(helper.waitForFinished(30000));
    EXPECT_EQ(helper.exitCode(), 0) << helper.readAllStandardError().toStdString();
    EXPECT_EQ(next["saved"], true) << next.dump();
    EXPECT_EQ(next["problems"], 1) << "the write with room is no problem";

    LocalStorage::initialize(storeDir.path());
    EXPECT_GT(fileBytes().size(), limit) << "the whole store is larger than the limit that cut it";
    EXPECT_EQ(ids(LocalStorage::getItemsPrintError()), dishes);
    EXPECT_EQ(LocalStorage::getToken(), "tok-after");
    EXPECT_EQ(LocalStorage::getApiUrl(), "http://127.0.0.1:8700/api");
    EXPECT_EQ(LocalStorage::getDataLogin(), login);
  }
}
#endif

TEST_F(LocalStorageTest, AnUnreadableFileThatCannotBeMovedAsideIsLeftWholeAndNeverWrittenOver) {
  const QByteArray garbage("{\"qzx.api_url_config\": \"http://10.0.0.9/api\", \"qzx.items_print_err");
  writeFile(garbage);
  const QString path = QDir(dir.path()).filePath("settings.json");
  {
    ReadOnlyFolder readOnly(dir.path());
    ASSERT_NO_THROW(LocalStorage::initialize(dir.path())) << "the start goes on";
    EXPECT_EQ(LocalStorage::getApiUrl(), "");
    ASSERT_EQ(problemKinds(), (QList<StorageProblem::Kind>{StorageProblem::Kind::unreadableKept}));
    EXPECT_EQ(problems[0].path, path);
    QStringList told = StorageNotices::instance().take();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("Không đọc được tệp cài đặt")) << told[0].toStdString();
    EXPECT_TRUE(told[0].endsWith(path));

    LocalStorage::setApiUrl("http://10.0.0.10/api");
    EXPECT_FALSE(LocalStorage::isSaved());
    told = StorageNotices::instance().take();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("Không thể lưu cài đặt"));
    LocalStorage::setToken("t");
    EXPECT_TRUE(StorageNotices::instance().take().isEmpty());
  }
  EXPECT_EQ(fileBytes(), garbage) << "still whole after the writes";
  EXPECT_TRUE(QDir(dir.path()).entryList({"settings.json.unreadable-*"}, QDir::Files).isEmpty());

  // Once the folder can be written, the file goes aside first and the store is written.
  LocalStorage::setTypeOrderWaiter(1);
  EXPECT_TRUE(LocalStorage::isSaved());
  const QStringList aside = QDir(dir.path()).entryList({"settings.json.unreadable-*"}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  QFile kept(QDir(dir.path()).filePath(aside.first()));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), garbage);
  LocalStorage::initialize(dir.path());
  EXPECT_EQ(LocalStorage::getApiUrl(), "http://10.0.0.10/api");
  EXPECT_EQ(LocalStorage::getToken(), "t");
}

TEST_F(LocalStorageTest, AStoreThatCannotBeOpenedForReadingIsMovedAsideLikeAnUnreadableOne) {
  const QString path = QDir(dir.path()).filePath("settings.json");
  ASSERT_TRUE(QDir().mkpath(path + "/inside"));  // a folder where the file should be
  LocalStorage::initialize(dir.path());
  EXPECT_EQ(LocalStorage::getToken(), "");
  ASSERT_EQ(problemKinds(), (QList<StorageProblem::Kind>{StorageProblem::Kind::unreadableAside}));
  EXPECT_TRUE(QFileInfo(problems[0].path + "/inside").isDir()) << "moved aside whole";
  EXPECT_EQ(StorageNotices::instance().take().size(), 1);
  LocalStorage::setToken("after");
  EXPECT_TRUE(LocalStorage::isSaved());
  EXPECT_TRUE(QFileInfo(path).isFile());
}

TEST_F(LocalStorageTest, SettingsThatCannotBeReadAreKeptUnderAKeyOfTheirOwnBeforeTheyAreReplaced) {
  auto fileValues = [this] {
    const QByteArray bytes = fileBytes();
    return Json::parse(bytes.constData(), bytes.constData() + bytes.size());
  };
  // Readable settings are replaced and nothing is kept.
  LocalStorage::setAppSettings(AppSettings{});
  AppSettings changed;
  changed.boxSizeView = 420;
  LocalStorage::setAppSettings(changed);
  EXPECT_FALSE(fileValues().contains("qzx.settings_unreadable"));

  writeFile(R"({"qzx.settings": "{\"box_size_view\": \"big\"}"})");
  LocalStorage::initialize(dir.path());
  LocalStorage::setAppSettings(changed);
  Json values = fileValues();
  EXPECT_EQ(values["qzx.settings_unreadable"], R"({"box_size_view": "big"})");
  EXPECT_EQ(LocalStorage::getAppSettings(), changed);

  // Another unreadable text later: the one kept first stays, the new one takes the next key; the
  // same text again is not kept twice.
  writeFile(R"({"qzx.settings": 7, "qzx.settings_unreadable": "{\"box_size_view\": \"big\"}"})");
  LocalStorage::initialize(dir.path());
  LocalStorage::setAppSettings(changed);
  values = fileValues();
  EXPECT_EQ(values["qzx.settings_unreadable"], R"({"box_size_view": "big"})");
  EXPECT_EQ(values["qzx.settings_unreadable_2"], 7);
  writeFile(R"({"qzx.settings": 7, "qzx.settings_unreadable": "x", "qzx.settings_unreadable_2": 7})");
  LocalStorage::initialize(dir.path());
  LocalStorage::setAppSettings(changed);
  values = fileValues();
  EXPECT_FALSE(values.contains("qzx.settings_unreadable_3"));
  EXPECT_EQ(values["qzx.settings_unreadable"], "x");
}

// The folder comes from the program's version block on Windows: its texts are made safe names.
TEST(SettingsFolder, NamedAfterCompanyAndProductOrTheProgramFile) {
  struct Case {
    const char* name;
    const char* company;
    const char* product;
    const char* expected;
  };
  const Case cases[] = {
      {"both names", "Kestrow.,JSC", "Kestrow QZX", "R/Kestrow.,JSC/Kestrow QZX"},
      {"no company", "", "Kestrow QZX", "R/Kestrow QZX"},
      {"no product: the file name", "Kestrow.,JSC", "", "R/Kestrow.,JSC/kestrow_qzx"},
      {"characters Windows refuses", "A<B>C:D", "P|Q?R*\"/S\\T", "R/A_B_C_D/P_Q_R___S_T"},
      {"trailing dots and spaces", "Kestrow. ", "QZX..", "R/Kestrow/QZX"},
      {"no climbing out", "..", "..", "R/kestrow_qzx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(settingsFolderUnder(QStringLiteral("R"), QString::fromUtf8(c.company), QString::fromUtf8(c.product),
                                  QStringLiteral("kestrow_qzx.exe"))
                  .toStdString(),
              c.expected);
  }
}

}  // namespace

namespace {

// A status-1 line of an order call, for its kitchen's printer.
Json orderLine(qint64 id, qint64 itemId, const char* name, qint64 quantity, qint64 orderTimeId) {
  return {{"id", id},
          {"item_id", itemId},
          {"name", name},
          {"quantity", quantity},
          {"status", 1},
          {"order_time_id", orderTimeId},
          {"printer", {{"name", "Bếp nóng"}, {"ip", "127.0.0.2"}, {"port", 9100}}}};
}

Json orderCall(qint64 id, const char* createdAt, Json table, Json lines) {
  return {{"id", id}, {"created_at", createdAt}, {"table_order", std::move(table)}, {"line_items", std::move(lines)}};
}

// A table whose order calls hold a line at a table whose order calls hold ..., `steps` times:
// five levels a step, the deepest shape of the answer's records.
Json tableChain(int steps) {
  Json table = {{"id", 1}, {"name", "Bàn 1"}};
  for (int i = 0; i < steps; ++i) {
    Json line = orderLine(900 + i, 5, "Nem rán", 1, 50 + i);
    line["table"] = table;
    const Json call = orderCall(50 + i, "2024-12-06 08:00:00", {{"id", 1}, {"name", "Bàn 1"}}, Json::array({line}));
    table = {{"id", 1}, {"name", "Bàn 1"}, {"order_times", Json::array({call})}};
  }
  return table;
}

// An order answer with a table in each place a table stands (the order call's, a line's, a combo
// part's, a cancel request's), each as deep as the reader still takes the answer.
Json deepestAnswer() {
  int steps[] = {0, 0, 0, 0};
  const auto answer = [&steps] {
    Json dish = orderLine(1, 7, "Phở bò", 2, 10);
    dish["table"] = tableChain(steps[1]);
    Json part = orderLine(3, 9, "Chả giò", 1, 10);
    part["parent_id"] = 2;
    part["table"] = tableChain(steps[2]);
    Json combo = orderLine(2, 8, "Combo gia đình", 1, 10);
    combo["combo_items"] = Json::array({part});
    // The waiter's request to take one Phở bò back, at the same table as the line it is for.
    Json request = orderLine(4, 7, "Phở bò", -1, 11);
    request["cancel"] = true;
    request["table"] = dish["table"];
    return Json{
        {"data", Json::array({orderCall(10, "2024-12-06 08:05:00", tableChain(steps[0]), Json::array({dish, combo})),
                              orderCall(11, "2024-12-06 08:07:00", tableChain(steps[3]), Json::array({request}))})}};
  };
  for (int& slot : steps) {
    while (deep_json::depthOf(answer().dump()) <= rec::kJsonDepthLimit) ++slot;
    --slot;
  }
  return answer();
}

// What the display stores of what it read nests no deeper than what it read: every line the
// order views hand on (with their tables, combo parts and cancel requests) from the deepest
// answer the reader takes goes into the print-error list and reads back as it was.
TEST_F(LocalStorageTest, TheLinesOfTheDeepestAnswerReadBackFromThePrintErrorList) {
  const std::string text = deepestAnswer().dump();
  ASSERT_GT(deep_json::depthOf(text), rec::kJsonDepthLimit - 5);
  const OrderTimeResponse answer = OrderTimeUtil::compressDataAPI(rec::fromJsonText<OrderTimeResponse>(text));

  QList<LineItemModel> lines;
  for (const auto& call : answer.orderTimes) {
    lines << call.items;
    for (const auto& line : call.items) lines << line.comboItems;
  }
  for (const DataByDishKey key :
       {DataByDishKey::dashboard, DataByDishKey::cookingStart, DataByDishKey::cookingFinish, DataByDishKey::finish}) {
    const DataViewByDish view = OrderTimeUtil::getDataViewByDish(key, answer.orderTimes);
    for (const auto& sources : view.first) lines << sources;
    lines << view.second;
  }
  ASSERT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [](const LineItemModel& l) {
    return !l.requestCancel.isEmpty();
  })) << "the cancel request was attached";

  LocalStorage::insertItemsPrintError(lines);
  EXPECT_EQ(LocalStorage::getItemsPrintError(), lines);
  LocalStorage::initialize(dir.path());
  EXPECT_EQ(LocalStorage::getItemsPrintError(), lines);
}

}  // namespace
