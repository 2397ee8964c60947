#include "platform/ibpp/tests/support/FirebirdTestRun.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "platform/win/tests/support/FixtureState.h"

namespace ibpptest {

namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

}  // namespace

bool FindFirebirdRun() {
  static const bool found = [] {
    auto state = testsupport::ReadFixtureState(TAVREL_FIREBIRD_STATE);
    if (state["FIREBIRD"].empty() || state["FIREBIRD_DATA"].empty()) return false;
    setenv("FIREBIRD", state["FIREBIRD"].c_str(), 1);
    setenv("FIREBIRD_LOCK", state["FIREBIRD_LOCK"].c_str(), 1);
    Folder() = state["FIREBIRD_DATA"];
    return true;
  }();
  return found;
}

std::string DataFolder() { return FindFirebirdRun() ? Folder() : std::string(); }

std::string NewDatabasePath(const std::string& name) {
  static std::atomic<int> serial{0};
  std::string base = DataFolder() + "/" + std::to_string(getpid()) + "-";
  for (;;) {
    std::string path = base + std::to_string(++serial) + "-" + name;
    if (!std::filesystem::exists(path)) return path;
  }
}

ibpp::DatabasePtr CreateDatabase(const std::string& name) {
  auto db = ibpp::DatabaseFactory("", NewDatabasePath(name), kUser, "");
  db->Create();
  return db;
}

void FirebirdTest::SetUp() {
  if (!FindFirebirdRun()) GTEST_SKIP() << "no Firebird run folder (fb-fixture)";
  mDb = CreateDatabase("test.fdb");
  mPath = mDb->DatabaseName();
}

void FirebirdTest::Run(const std::string& sql) {
  auto tr = ibpp::TransactionFactory(mDb);
  tr->Start();
  auto st = ibpp::StatementFactory(mDb, tr);
  st->ExecuteImmediate(sql);
  tr->Commit();
}

}  // namespace ibpptest
