#pragma once
// One repository database: made from a server text, a database name, a user name and a
// password, with no role, no character set and no creation parameters. The client handle is
// owned here: it is detached when the object goes (errors ignored).
#include <cstdint>
#include <memory>
#include <string>

namespace ibpp {

class Database {
 public:
  // server: empty for a file the embedded engine opens, else "host" or "host/port".
  Database(std::string server, std::string name, std::string user, std::string password);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Attaches; a database already attached stays as it is.
  void Connect();
  // Detaches; nothing happens when not attached.
  void Disconnect();
  bool Connected() const { return mHandle != 0; }

  // Makes the database file (SQL dialect 3, no character set) and leaves it attached; for tests
  // and tools that build repositories.
  void Create(int pageSize = 0);

  const std::string& Server() const { return mServer; }
  const std::string& DatabaseName() const { return mName; }
  const std::string& Username() const { return mUser; }

  // The client handle, for the layer's own objects.
  uint32_t* Handle() { return &mHandle; }

 private:
  std::string Location() const;
  std::string ParameterBlock(int pageSize) const;

  std::string mServer;
  std::string mName;
  std::string mUser;
  std::string mPassword;
  uint32_t mHandle = 0;
};

using DatabasePtr = std::shared_ptr<Database>;

DatabasePtr DatabaseFactory(std::string server, std::string name, std::string user,
                            std::string password);

}  // namespace ibpp
