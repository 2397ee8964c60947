/*
 * Attaches to, creates and detaches from one Firebird database through the client's C interface.
 * Connect and Create both build a location text and a parameter block holding the user and
 * password, pass them to the client and keep the handle it returns. That handle is the only
 * connection state: zero means detached, and transactions, statements and blobs work through its
 * address. The password is kept for the object's life so that Connect can be called again after
 * Disconnect.
 */
#include "platform/ibpp/IbppDatabase.h"

#include <cstring>
#include <utility>

#include "platform/ibpp/IbppStatus.h"
#include "platform/ibpp/IbppText.h"

namespace ibpp {

namespace {

// An entry is the item byte, one length byte and the value: "abc" gives the item, 3, a, b, c. The
// value must not exceed 255 bytes, which ParameterBlock sees to by cutting.
void AddItem(std::string& block, char item, std::string_view value) {
  block += item;
  block += static_cast<char>(value.size());
  block.append(value);
}

// The number is written low byte first, whatever the machine's byte order: 4096 becomes 0, 16, 0,
// 0.
void AddNumber(std::string& block, char item, uint32_t value) {
  block += item;
  block += static_cast<char>(4);
  for (int i = 0; i < 4; ++i) block += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The block carries the password's clear text: it is wiped before its memory is given back.
struct WipedBlock {
  std::string bytes;
  ~WipedBlock() {
    // Writing through a volatile pointer keeps the compiler from dropping stores to memory that is
    // about to be released.
    volatile char* p = bytes.data();
    for (size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
  }
};

}  // namespace

Database::Database(std::string server, std::string name, std::string user, std::string password)
    : mServer(std::move(server)),
      mName(std::move(name)),
      mUser(std::move(user)),
      mPassword(std::move(password)) {}

// A failed detach is ignored here, since a destructor must not raise. The kept password is then
// overwritten before its string is freed.
Database::~Database() {
  if (mHandle != 0) {
    Status status;
    isc_detach_database(status.Vector(), &mHandle);
  }
  volatile char* p = mPassword.data();
  for (size_t i = 0; i < mPassword.size(); ++i) p[i] = 0;
}

// With a server the client expects "server:name", so "host/port" and "repo" give "host/port:repo".
// Without one the name stands alone.
std::string Database::Location() const {
  std::string name = ToStored(mName);
  return mServer.empty() ? name : ToStored(mServer) + ":" + name;
}

std::string Database::ParameterBlock(int pageSize) const {
  std::string block(1, static_cast<char>(isc_dpb_version1));
  // Each item's length is one byte.
  std::string user = ToStored(mUser).substr(0, 255);
  std::string password = ToStored(mPassword).substr(0, 255);
  if (!user.empty()) AddItem(block, isc_dpb_user_name, user);
  if (!password.empty()) AddItem(block, isc_dpb_password, password);
  // Page size and dialect matter for a new database alone; Connect passes 0 to leave both out.
  if (pageSize > 0) {
    AddNumber(block, isc_dpb_page_size, static_cast<uint32_t>(pageSize));
    AddNumber(block, isc_dpb_sql_dialect, 3);
  }
  // The local copy is overwritten here; the returned block holds the password too, and the callers
  // put it in a WipedBlock.
  volatile char* p = password.data();
  for (size_t i = 0; i < password.size(); ++i) p[i] = 0;
  return block;
}

void Database::Connect() {
  if (mHandle != 0) return;
  WipedBlock block{ParameterBlock(0)};
  std::string location = Location();
  Status status;
  isc_attach_database(status.Vector(), static_cast<short>(location.size()), location.c_str(),
                      &mHandle, static_cast<short>(block.bytes.size()), block.bytes.data());
  if (status.Failed()) {
    // A zero handle keeps Connected false and lets a later Connect try again.
    mHandle = 0;
    status.Throw("Database::Connect");
  }
}

void Database::Disconnect() {
  if (mHandle == 0) return;
  Status status;
  isc_detach_database(status.Vector(), &mHandle);
  if (status.Failed()) {
    // The client keeps the attachment when detaching fails (open transactions); the handle
    // stays for a later try or the destructor.
    status.Throw("Database::Disconnect");
  }
  mHandle = 0;
}

void Database::Create(int pageSize) {
  if (mHandle != 0) ThrowLayerError("Database::Create", "The database is attached already");
  // A page size of 0 or less, the default argument included, becomes 4096.
  WipedBlock block{ParameterBlock(pageSize > 0 ? pageSize : 4096)};
  std::string location = Location();
  Status status;
  isc_create_database(status.Vector(), static_cast<short>(location.size()), location.c_str(),
                      &mHandle, static_cast<short>(block.bytes.size()), block.bytes.data(), 0);
  if (status.Failed()) {
    mHandle = 0;
    status.Throw("Database::Create");
  }
}

DatabasePtr DatabaseFactory(std::string server, std::string name, std::string user,
                            std::string password) {
  return std::make_shared<Database>(std::move(server), std::move(name), std::move(user),
                                    std::move(password));
}

}  // namespace ibpp
