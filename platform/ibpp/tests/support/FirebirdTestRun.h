#pragma once
// What the firebird tests of a run share: the run folder the fixture prepared (a private
// Firebird root and lock folder for the embedded engine, and a data folder for the tests'
// database files), and fresh database files in it.
#include <gtest/gtest.h>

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
