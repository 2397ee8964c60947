#pragma once
// What the firebird tests of a run share: the run folder the fixture prepared (a private
// Firebird root and lock folder for the embedded engine, and a data folder for the tests'
// database files), and fresh database files in it.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <functional>
#include <string>

#include "platform/ibpp/Ibpp.h"

namespace ibpptest {

// Points the client at the run folder (FIREBIRD, FIREBIRD_LOCK) before its first call; false
// when the fixture prepared nothing.
bool FindFirebirdRun();

// The data folder of the run; empty without a run.
std::string DataFolder();

// A path in the data folder that no file holds yet, ending in the given name.
std::string NewDatabasePath(const std::string& name);

// The user name the tests attach with; the embedded engine checks no password.
inline const char* kUser = "SYSDBA";

// A new empty database (dialect 3) in the data folder, attached.
ibpp::DatabasePtr CreateDatabase(const std::string& name);

// Runs a script of statements ending in ";" (or the terminator a "SET TERM x ;" line names, for
// procedure bodies), each committed on its own; lines starting with "--" are comments. A
// statement that fails raises with the statement in the message.
void RunScript(const ibpp::DatabasePtr& db, const std::string& path);

// A new database with what the script makes: the script runs once per process into a template,
// which every call copies.
ibpp::DatabasePtr DatabaseFromScript(const std::string& scriptPath, const std::string& name);

// A second process for tests of two programs on one file. It must be made before this process
// first calls the client (a forked copy of a process that did shares its engine's lock state and
// fails): the child waits for one message, runs work on it, sends back what work gives and ends.
// Workers made one after another run independently: each child holds only its own pipes.
class ForkedWorker {
 public:
  explicit ForkedWorker(std::function<std::string(const std::string&)> work);
  ~ForkedWorker();
  ForkedWorker(const ForkedWorker&) = delete;
  ForkedWorker& operator=(const ForkedWorker&) = delete;

  void Send(const std::string& message);
  // Everything the child sent, once it ended.
  std::string Result();

 private:
  pid_t mChild = -1;
  int mToChild = -1;
  int mFromChild = -1;
};

// A test on a fresh database; skipped without the run folder.
class FirebirdTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Runs one change in its own committed transaction.
  void Run(const std::string& sql);

  ibpp::DatabasePtr mDb;
  std::string mPath;
};

}  // namespace ibpptest
