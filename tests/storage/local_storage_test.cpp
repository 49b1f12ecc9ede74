#include "cores/storage/local_storage.h"
#include "cores/storage/settings_folder.h"
#include "support/read_only_folder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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
