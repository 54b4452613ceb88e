// The registry store: types, names, order, views, rights, other processes, damaged files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/win/Prefix.h"
#include "platform/win/Registry.h"
#include "tests/support/RunProgram.h"
#include "platform/win/Environment.h"

using win::Hive;
using win::Registry;
using win::RegistryError;
using win::RegType;
using win::RegValue;

namespace {

// Runs f in a child process (its own registry connection); its result is the exit code.
int inChild(const std::function<bool()>& f) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int rc = 2;
    try {
      rc = f() ? 0 : 1;
    } catch (...) {
    }
    ::_exit(rc);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using win::ScopedEnv;

long errorCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const RegistryError& e) {
    return e.code();
  }
  return win::ERROR_SUCCESS;
}

class RegistryTest : public ::testing::Test {
 protected:
  win::ScopedPrefix prefix;
  ScopedEnv admin{"DAYLOOM_NON_ADMIN", nullptr};
  std::shared_ptr<Registry> reg = Registry::current();
};

const std::vector<std::pair<std::string, RegValue>>& sampleValues() {
  static const std::vector<std::pair<std::string, RegValue>> values = {
      {"", RegValue::sz("the default")},
      {"Text", RegValue::sz("Grüße, \"quoted\" \\ back")},
      {"Empty", RegValue::sz("")},
      {"Path", RegValue::expandSz("%APPDATA%\\Dayloom")},
      {"Languages", RegValue::multiSz({"es-ES", "en-US"})},
      {"Count", RegValue::dword(0xFFFFFFFEu)},
      {"Big", RegValue::qword(0x0123456789ABCDEFull)},
      {"Blob", RegValue::binary(std::string("\x00\x01\xFF\x00", 4))},
      {"Raw", RegValue{static_cast<RegType>(0x99), "odd"}},
  };
  return values;
}

TEST_F(RegistryTest, EveryTypeIsKeptExactlyAndSeenByAnotherProcess) {
  const auto key = reg->createKey(Hive::CurrentUser, "Software\\Test");
  for (const auto& [name, v] : sampleValues()) reg->setValue(key, name, v);

  EXPECT_EQ(inChild([] {
              auto r = Registry::current();
              const auto k = r->openKey(Hive::CurrentUser, "Software\\Test");
              if (!k) return false;
              for (const auto& [name, v] : sampleValues())
                if (r->value(*k, name) != v) return false;
              return r->values(*k).size() == sampleValues().size();
            }),
            0);

  const auto v = [&](const char* n) { return *reg->value(key, n); };
  EXPECT_EQ(v("Text").text(), "Grüße, \"quoted\" \\ back");
  EXPECT_EQ(v("Languages").strings(), (std::vector<std::string>{"es-ES", "en-US"}));
  EXPECT_EQ(v("Count").dword(), 0xFFFFFFFEu);
  EXPECT_EQ(v("Big").qword(), 0x0123456789ABCDEFull);
  EXPECT_EQ(v("Empty").data, std::string(1, '\0'));
  EXPECT_FALSE(reg->value(key, "Missing").has_value());
}

TEST_F(RegistryTest, NamesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling) {
  const auto key = reg->createKey(Hive::CurrentUser, "Software\\MyApp\\Ünïcode");
  EXPECT_EQ(reg->openKey(Hive::CurrentUser, "SOFTWARE\\myapp\\üNÏCODE"), key);
  bool created = true;
  EXPECT_EQ(reg->createKey(Hive::CurrentUser, "software\\MYAPP\\ÜNÏCODE\\", &created), key);
  EXPECT_FALSE(created);
  EXPECT_EQ(reg->keyName(key), "Ünïcode");

  reg->setValue(key, "Color", RegValue::sz("red"));
  reg->setValue(key, "COLOR", RegValue::dword(7));
  const auto values = reg->values(key);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].first, "Color");
  EXPECT_EQ(values[0].second, RegValue::dword(7));
  EXPECT_TRUE(reg->deleteValue(key, "cOLOR"));
  EXPECT_FALSE(reg->deleteValue(key, "color"));
}

TEST_F(RegistryTest, SubkeysComeInNameOrderAndValuesInTheOrderFirstWritten) {
  const auto key = reg->createKey(Hive::CurrentUser, "Software\\Order");
  for (const char* name : {"b", "C", "a"}) reg->createKey(key, name);
  EXPECT_EQ(reg->subkeyNames(key), (std::vector<std::string>{"a", "b", "C"}));

  for (const char* name : {"z", "a", "m"}) reg->setValue(key, name, RegValue::sz(name));
  reg->setValue(key, "A", RegValue::sz("again"));  // rewriting keeps the place
  reg->deleteValue(key, "z");
  reg->setValue(key, "z", RegValue::sz("new"));  // a new value goes last
  std::vector<std::string> names;
  for (const auto& [n, v] : reg->values(key)) names.push_back(n);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "m", "z"}));
}

TEST_F(RegistryTest, BadPathsAreRefused) {
  EXPECT_EQ(errorCode([&] { reg->openKey(Hive::CurrentUser, "\\Software"); }), win::ERROR_BAD_PATHNAME);
  EXPECT_EQ(errorCode([&] { reg->createKey(Hive::CurrentUser, "Software\\\\x"); }), win::ERROR_BAD_PATHNAME);
  EXPECT_TRUE(reg->openKey(Hive::CurrentUser, "Software\\").has_value());
}

TEST_F(RegistryTest, DeletingKeys) {
  const auto app = reg->createKey(Hive::CurrentUser, "Software\\App");
  const auto section = reg->createKey(app, "Section");
  reg->setValue(section, "k", RegValue::sz("v"));

  EXPECT_EQ(errorCode([&] { reg->deleteKey(reg->root(Hive::CurrentUser), "Software\\App", false); }), win::ERROR_ACCESS_DENIED);
  reg->deleteKey(reg->root(Hive::CurrentUser), "Software\\App", true);
  EXPECT_FALSE(reg->openKey(Hive::CurrentUser, "Software\\App"));
  EXPECT_FALSE(reg->exists(section));
  EXPECT_EQ(errorCode([&] { reg->value(section, "k"); }), win::ERROR_KEY_DELETED);
  EXPECT_EQ(errorCode([&] { reg->setValue(section, "k", RegValue::sz("v")); }), win::ERROR_KEY_DELETED);
  EXPECT_EQ(errorCode([&] { reg->deleteKey(reg->root(Hive::CurrentUser), "Software\\App", true); }), win::ERROR_FILE_NOT_FOUND);

  // A root or a user's hive cannot be deleted.
  EXPECT_EQ(errorCode([&] { reg->deleteKey(reg->root(Hive::Users), reg->currentUserSid(), true); }), win::ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, CurrentUserIsTheUsersHiveListedInProfileList) {
  const std::string sid = reg->currentUserSid();
  EXPECT_EQ(sid.rfind("S-1-5-21-", 0), 0u);
  reg->write(Hive::CurrentUser, "Software\\Mine", "x", RegValue::sz("1"));
  EXPECT_EQ(reg->read(Hive::Users, sid + "\\Software\\Mine", "x"), RegValue::sz("1"));

  const std::string profiles = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\";
  EXPECT_EQ(reg->read(Hive::LocalMachine, profiles + sid, "ProfileImagePath"), RegValue::expandSz("C:\\Users\\" + win::userName()));

  const std::string other = reg->addUser("alice");
  EXPECT_NE(other, sid);
  EXPECT_EQ(reg->addUser("Alice"), other);  // user names match without regard to case
  EXPECT_EQ(reg->read(Hive::LocalMachine, profiles + other, "ProfileImagePath"), RegValue::expandSz("C:\\Users\\alice"));
  EXPECT_TRUE(reg->openKey(Hive::Users, other + "\\Control Panel\\International"));  // seeded like any user
  EXPECT_EQ(inChild([sid] { return Registry::current()->currentUserSid() == sid; }), 0);
}

TEST_F(RegistryTest, ClassesRootAndCurrentConfigAreViewsOntoTheMachine) {
  reg->write(Hive::ClassesRoot, "Dayloom.Thing\\CLSID", "", RegValue::sz("{1}"));
  EXPECT_EQ(reg->read(Hive::LocalMachine, "SOFTWARE\\Classes\\Dayloom.Thing\\CLSID", ""), RegValue::sz("{1}"));
  // The user's own registration shadows the machine's.
  reg->write(Hive::CurrentUser, "Software\\Classes\\Dayloom.Thing\\CLSID", "", RegValue::sz("{2}"));
  EXPECT_EQ(reg->read(Hive::ClassesRoot, "dayloom.thing\\clsid", ""), RegValue::sz("{2}"));

  reg->write(Hive::CurrentConfig, "Display", "x", RegValue::dword(1));
  EXPECT_TRUE(reg->read(Hive::LocalMachine, "SYSTEM\\CurrentControlSet\\Hardware Profiles\\Current\\Display", "x"));
}

TEST_F(RegistryTest, DynDataIsAnEmptyReadOnlyRoot) {
  const auto dyn = reg->root(Hive::DynData);
  EXPECT_TRUE(reg->subkeyNames(dyn).empty());
  EXPECT_EQ(errorCode([&] { reg->createKey(Hive::DynData, "x"); }), win::ERROR_ACCESS_DENIED);
  EXPECT_EQ(errorCode([&] { reg->setValue(dyn, "x", RegValue::sz("")); }), win::ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, ANonAdministratorMayNotWriteTheMachineOrOtherUsers) {
  const auto existing = reg->createKey(Hive::LocalMachine, "SOFTWARE\\Vendor");
  const std::string other = reg->addUser("bob");
  ScopedEnv nonAdmin("DAYLOOM_NON_ADMIN", "1");

  EXPECT_EQ(errorCode([&] { reg->createKey(Hive::LocalMachine, "SOFTWARE\\Vendor\\New"); }), win::ERROR_ACCESS_DENIED);
  EXPECT_EQ(reg->createKey(Hive::LocalMachine, "software\\vendor"), existing);  // opening what exists is fine
  EXPECT_EQ(errorCode([&] { reg->setValue(existing, "x", RegValue::sz("")); }), win::ERROR_ACCESS_DENIED);
  EXPECT_EQ(errorCode([&] { reg->deleteKey(reg->root(Hive::LocalMachine), "SOFTWARE\\Vendor", true); }), win::ERROR_ACCESS_DENIED);
  EXPECT_EQ(errorCode([&] { reg->write(Hive::Users, other + "\\Software", "x", RegValue::sz("")); }), win::ERROR_ACCESS_DENIED);
  EXPECT_FALSE(reg->isWritable(existing));

  reg->write(Hive::CurrentUser, "Software\\Mine", "x", RegValue::sz("ok"));
  // Class registrations of a non-administrator go to the user's own classes.
  reg->write(Hive::ClassesRoot, "My.Class", "", RegValue::sz("mine"));
  EXPECT_TRUE(reg->read(Hive::CurrentUser, "Software\\Classes\\My.Class", ""));
  EXPECT_FALSE(reg->openKey(Hive::LocalMachine, "SOFTWARE\\Classes\\My.Class"));
}

TEST_F(RegistryTest, AWriteOfAnotherProcessIsSeenByTheNextRead) {
  // Reads are cached; the cache must not hide what another process wrote, or a value it created.
  reg->write(Hive::CurrentUser, "Software\\Shared", "a", RegValue::sz("old"));
  ASSERT_EQ(reg->read(Hive::CurrentUser, "Software\\Shared", "a"), RegValue::sz("old"));
  ASSERT_FALSE(reg->read(Hive::CurrentUser, "Software\\Shared", "b"));
  ASSERT_FALSE(reg->read(Hive::CurrentUser, "Software\\Later", "c"));

  ASSERT_EQ(inChild([] {
              auto r = Registry::current();
              r->write(Hive::CurrentUser, "Software\\Shared", "a", RegValue::sz("new"));
              r->write(Hive::CurrentUser, "Software\\Shared", "b", RegValue::sz("made"));
              r->write(Hive::CurrentUser, "Software\\Later", "c", RegValue::sz("key made"));
              return true;
            }),
            0);
  EXPECT_EQ(reg->read(Hive::CurrentUser, "Software\\Shared", "a"), RegValue::sz("new"));
  EXPECT_EQ(reg->read(Hive::CurrentUser, "Software\\Shared", "b"), RegValue::sz("made"));
  EXPECT_EQ(reg->read(Hive::CurrentUser, "Software\\Later", "c"), RegValue::sz("key made"));
}

TEST_F(RegistryTest, OwnWritesAndThoseOfAnotherProcessInterleaveWithoutAStaleRead) {
  // This process's commits keep its cache (it takes in what it wrote); another's must still drop it.
  reg->write(Hive::CurrentUser, "Software\\Turns", "v", RegValue::sz("mine"));
  ASSERT_EQ(reg->read(Hive::CurrentUser, "Software\\Turns", "v"), RegValue::sz("mine"));
  ASSERT_EQ(inChild([] {
              auto r = Registry::current();
              if (r->read(Hive::CurrentUser, "Software\\Turns", "v") != RegValue::sz("mine")) return false;
              r->write(Hive::CurrentUser, "Software\\Turns", "v", RegValue::sz("theirs"));
              return true;
            }),
            0);
  EXPECT_EQ(reg->read(Hive::CurrentUser, "Software\\Turns", "v"), RegValue::sz("theirs"));

  // Writing back what this process stored before is a change now, and must reach the file.
  reg->write(Hive::CurrentUser, "Software\\Turns", "v", RegValue::sz("mine"));
  EXPECT_EQ(inChild([] { return Registry::current()->read(Hive::CurrentUser, "Software\\Turns", "v") == RegValue::sz("mine"); }),
            0);

  // The same with no read between: our cache still holds "1" when we write "1" again.
  reg->write(Hive::CurrentUser, "Software\\Turns", "w", RegValue::sz("1"));
  ASSERT_EQ(inChild([] {
              Registry::current()->write(Hive::CurrentUser, "Software\\Turns", "w", RegValue::sz("2"));
              return true;
            }),
            0);
  reg->write(Hive::CurrentUser, "Software\\Turns", "w", RegValue::sz("1"));
  EXPECT_EQ(inChild([] { return Registry::current()->read(Hive::CurrentUser, "Software\\Turns", "w") == RegValue::sz("1"); }),
            0);
  EXPECT_EQ(reg->read(Hive::CurrentUser, "Software\\Turns", "w"), RegValue::sz("1"));
}

TEST_F(RegistryTest, OwnWritesAreReadBackAsWritten) {
  // Reads first, so that the cache holds the old state when each write lands.
  EXPECT_FALSE(reg->read(Hive::CurrentUser, "Software\\Made\\Deep", "x"));
  EXPECT_FALSE(reg->openKey(Hive::CurrentUser, "Software\\Made"));
  reg->write(Hive::CurrentUser, "Software\\Made\\Deep", "x", RegValue::sz("1"));
  EXPECT_EQ(reg->read(Hive::CurrentUser, "Software\\made\\deep", "X"), RegValue::sz("1"));
  EXPECT_TRUE(reg->openKey(Hive::CurrentUser, "Software\\Made"));

  reg->write(Hive::CurrentUser, "Software\\Made\\Deep", "X", RegValue::dword(1));  // same name, other type
  EXPECT_EQ(reg->read(Hive::CurrentUser, "Software\\Made\\Deep", "x"), RegValue::dword(1));

  const auto key = reg->openKey(Hive::CurrentUser, "Software\\Made\\Deep");
  ASSERT_TRUE(key);
  EXPECT_TRUE(reg->deleteValue(*key, "x"));
  EXPECT_FALSE(reg->read(Hive::CurrentUser, "Software\\Made\\Deep", "x"));
  reg->write(Hive::CurrentUser, "Software\\Made\\Deep", "y", RegValue::sz("2"));
  reg->deleteKey(reg->root(Hive::CurrentUser), "Software\\Made", true);
  EXPECT_FALSE(reg->read(Hive::CurrentUser, "Software\\Made\\Deep", "y"));
  EXPECT_FALSE(reg->openKey(Hive::CurrentUser, "Software\\Made\\Deep"));

  // A rolled-back write leaves nothing behind in the cache either.
  reg->write(Hive::CurrentUser, "Software\\Kept", "k", RegValue::sz("before"));
  {
    Registry::Transaction t(*reg);
    reg->write(Hive::CurrentUser, "Software\\Kept", "k", RegValue::sz("undone"));
  }
  EXPECT_EQ(reg->read(Hive::CurrentUser, "Software\\Kept", "k"), RegValue::sz("before"));

  // Rewriting the stored value of a key that may not be written is still refused.
  reg->write(Hive::LocalMachine, "SOFTWARE\\Shared", "s", RegValue::sz("same"));
  ScopedEnv nonAdmin("DAYLOOM_NON_ADMIN", "1");
  EXPECT_EQ(errorCode([&] { reg->write(Hive::LocalMachine, "SOFTWARE\\Shared", "s", RegValue::sz("same")); }),
            win::ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, ATransactionAppliesAllOrNothing) {
  {
    Registry::Transaction t(*reg);
    reg->write(Hive::CurrentUser, "Software\\Batch", "one", RegValue::sz("1"));
    EXPECT_TRUE(reg->read(Hive::CurrentUser, "Software\\Batch", "one"));  // seen inside
  }  // not committed
  EXPECT_FALSE(reg->openKey(Hive::CurrentUser, "Software\\Batch"));

  {
    Registry::Transaction t(*reg);
    reg->write(Hive::CurrentUser, "Software\\Batch", "one", RegValue::sz("1"));
    t.commit();
  }
  EXPECT_EQ(inChild([] { return Registry::current()->read(Hive::CurrentUser, "Software\\Batch", "one").has_value(); }), 0);
}

// Programs of ours share the registry all the time (several builds at once, the tray, an import):
// none may die of a signal, lose a write or damage the file, whoever starts or ends meanwhile.
TEST_F(RegistryTest, ManyProcessesWritingAndReadingAtOnceLoseNothing) {
  constexpr int kWriters = 16, kReaders = 4, kTransactions = 200;
  std::vector<std::vector<std::string>> runs;
  for (int i = 0; i < kWriters; ++i)
    runs.push_back({"registry-writer", std::to_string(i), std::to_string(kTransactions), std::to_string(kWriters)});
  for (int i = 0; i < kReaders; ++i) runs.push_back({"registry-reader", std::to_string(kWriters), std::to_string(kTransactions)});
  const auto ends = testsupport::runTogether(DAYLOOM_TEST_PROGRAM, runs, prefix.root());
  for (std::size_t i = 0; i < ends.size(); ++i) {
    EXPECT_EQ(ends[i].signal, 0) << runs[i][0] << " " << runs[i][1] << " died of a signal";
    EXPECT_EQ(ends[i].exitCode, 0) << runs[i][0] << " " << runs[i][1] << ": " << ends[i].out;
  }
  EXPECT_EQ(reg->read(Hive::CurrentUser, "Software\\Stress", "total"), RegValue::dword(kWriters * kTransactions));
  for (int i = 0; i < kWriters; ++i)
    EXPECT_EQ(reg->read(Hive::CurrentUser, "Software\\Stress\\" + std::to_string(i), "done"), RegValue::dword(kTransactions)) << i;

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((prefix.root() / "registry.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST_F(RegistryTest, TheFilesArePrivate) {
  reg->write(Hive::CurrentUser, "Software\\x", "x", RegValue::sz("x"));
  const auto file = prefix.root() / "registry.sqlite";
  for (const auto& f : {file, std::filesystem::path(file.string() + "-wal"), std::filesystem::path(file.string() + "-shm")}) {
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0) << f;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
  }
}

std::string contents(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(RegistryFile, ADamagedOrForeignFileIsReportedByNameAndLeftAlone) {
  win::ScopedPrefix prefix;
  const auto file = win::prefixRoot() / "registry.sqlite";

  std::ofstream(file, std::ios::binary) << "this is not a database, it is a letter to the editor\n" << std::string(5000, 'x');
  const std::string before = contents(file);
  try {
    Registry::current();
    FAIL() << "a text file was taken for a registry";
  } catch (const RegistryError& e) {
    EXPECT_EQ(e.code(), win::ERROR_BADDB);
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
  EXPECT_EQ(contents(file), before);

  // A real SQLite database that is not ours.
  std::filesystem::remove(file);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('keep me');", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(errorCode([] { Registry::current(); }), win::ERROR_BADDB);
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  int rows = 0;
  sqlite3_exec(db, "SELECT count(*) FROM notes WHERE t='keep me'",
               [](void* n, int, char** v, char**) { return *static_cast<int*>(n) = std::atoi(v[0]), 0; }, &rows, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(rows, 1);
}

}  // namespace
