/*
 * Supplies what the tests need around the layer: the engine's run folder from the fixture's state,
 * databases at unused paths, a runner for SQL scripts, and worker processes. New database paths go
 * through FindFirebirdRun, which also sets the engine's environment. A worker takes one message
 * and gives one answer over two pipes, each text ended by closing the writing end.
 */
#include "platform/ibpp/tests/support/FirebirdTestRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/win/WriteAll.h"
#include "platform/win/tests/support/FixtureState.h"

namespace ibpptest {

namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

}  // namespace

bool FindFirebirdRun() {
  // Runs once, at the first call; the variables must be set before the client library starts its
  // engine.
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
  // The process id keeps apart processes that share the folder, the serial the calls within one;
  // the exists check passes over files left under a reused id.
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

void RunScript(const ibpp::DatabasePtr& db, const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("no script " + path);
  std::string terminator = ";";
  std::string statement;
  auto run = [&](const std::string& sql) {
    // One transaction for each statement, so a table is committed before later statements use it.
    auto tr = ibpp::TransactionFactory(db);
    tr->Start();
    try {
      ibpp::StatementFactory(db, tr)->ExecuteImmediate(sql);
    } catch (const ibpp::Exception& e) {
      throw std::runtime_error(std::string(e.what()) + "\nin: " + sql);
    }
    tr->Commit();
  };
  std::string line;
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t\r");
    // Blank and "--" lines are dropped only between statements; within one they stay part of its
    // text.
    if (statement.empty() && (start == std::string::npos || line.compare(start, 2, "--") == 0)) continue;
    // SET TERM is a command for the script runner, not for the engine. From "SET TERM ^ ;" the
    // first word, "^", becomes the terminator and the rest is ignored.
    if (statement.empty() && line.compare(start, 9, "SET TERM ") == 0) {
      std::istringstream words(line.substr(start + 9));
      words >> terminator;
      continue;
    }
    statement += line;
    statement += '\n';
    size_t end = line.find_last_not_of(" \t\r");
    // A terminator counts only at the end of a line, so while "^" is set the semicolons of a
    // procedure body do not split it.
    if (end != std::string::npos && end + 1 >= terminator.size() &&
        line.compare(end + 1 - terminator.size(), terminator.size(), terminator) == 0) {
      statement.erase(statement.rfind(terminator));
      run(statement);
      statement.clear();
    }
  }
  if (statement.find_first_not_of(" \t\r\n") != std::string::npos)
    throw std::runtime_error("unterminated statement in " + path + ": " + statement);
}

ibpp::DatabasePtr DatabaseFromScript(const std::string& scriptPath, const std::string& name) {
  static std::mutex mutex;
  static std::map<std::string, std::string> templates;
  std::string templatePath;
  {
    // Held while the script runs, so threads asking for the same script wait for one template
    // instead of each building their own.
    std::lock_guard<std::mutex> lock(mutex);
    std::string& made = templates[scriptPath];
    if (made.empty()) {
      auto db = CreateDatabase("template.fdb");
      RunScript(db, scriptPath);
      db->Disconnect();
      // Set last: a script that failed leaves the entry empty, and the next call tries again.
      // Disconnecting first lets the file be copied with no connection of ours on it.
      made = db->DatabaseName();
    }
    templatePath = made;
  }
  std::string path = NewDatabasePath(name);
  std::filesystem::copy_file(templatePath, path);
  auto db = ibpp::DatabaseFactory("", path, kUser, "");
  db->Connect();
  return db;
}

namespace {

std::string ReadAll(int fd) {
  std::string all;
  char buffer[4096];
  // A pipe reports its end only when every copy of its writing end is closed, so this blocks until
  // the sender has finished.
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<size_t>(n));
  return all;
}

// The parent's ends of the pipes of the workers alive: a worker forked later closes them, else
// its copy of an earlier worker's message end keeps that worker from seeing the message end.
std::vector<int>& ParentEnds() {
  static std::vector<int> ends;
  return ends;
}

void CloseParentEnd(int& fd) {
  if (fd < 0) return;
  auto& ends = ParentEnds();
  // Taken off the list before closing, because the system may give the number to another file. The
  // -1 below makes a second call harmless.
  ends.erase(std::remove(ends.begin(), ends.end(), fd), ends.end());
  close(fd);
  fd = -1;
}

}  // namespace

ForkedWorker::ForkedWorker(std::function<std::string(const std::string&)> work) {
  int down[2], up[2];
  if (pipe(down) != 0 || pipe(up) != 0) throw std::runtime_error("no pipe for the worker");
  mChild = fork();
  if (mChild < 0) throw std::runtime_error("no worker process");
  if (mChild == 0) {
    for (int fd : ParentEnds()) close(fd);
    // If the child kept its own copy of this writing end, ReadAll below would never see the
    // message end.
    close(down[1]);
    close(up[0]);
    std::string message = ReadAll(down[0]);
    std::string answer;
    try {
      answer = work(message);
    } catch (const std::exception& e) {
      answer = std::string("error ") + e.what();
    } catch (...) {
      answer = "error (not a standard exception)";
    }
    WriteAll(up[1], answer);
    // Leaves without running the exit handlers or flushing the output buffers copied from the test
    // process.
    _exit(0);
  }
  close(down[0]);
  close(up[1]);
  mToChild = down[1];
  mFromChild = up[0];
  ParentEnds().push_back(mToChild);
  ParentEnds().push_back(mFromChild);
}

ForkedWorker::~ForkedWorker() {
  // Closed before waitpid: a worker still waiting for its message then reads an empty one and can
  // finish.
  CloseParentEnd(mToChild);
  CloseParentEnd(mFromChild);
  if (mChild > 0) waitpid(mChild, nullptr, 0);
}

void ForkedWorker::Send(const std::string& message) {
  WriteAll(mToChild, message);
  // The close marks the message as complete, so a worker can be sent only one.
  CloseParentEnd(mToChild);
}

std::string ForkedWorker::Result() {
  // Read before waitpid, since a child whose answer overfills the pipe cannot exit until someone
  // reads it.
  std::string all = ReadAll(mFromChild);
  CloseParentEnd(mFromChild);
  waitpid(mChild, nullptr, 0);
  // Keeps the destructor from waiting again for a child already collected.
  mChild = -1;
  return all;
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
  // If this throws, tr is dropped uncommitted and its destructor rolls back.
  st->ExecuteImmediate(sql);
  tr->Commit();
}

}  // namespace ibpptest
