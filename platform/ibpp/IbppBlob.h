#pragma once
// A blob of one database and transaction: filled by reading a blob column (Statement::Get) and
// then opened and read, or created, written, closed and bound as a parameter. The client handle
// is owned here: an open blob is closed when the object goes, a created one cancelled.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ibpp/IbppTransaction.h"

namespace ibpp {

struct BlobId {
  int32_t high = 0;
  uint32_t low = 0;
};

class Blob {
 public:
  Blob(DatabasePtr database, TransactionPtr transaction);
  ~Blob();
  Blob(const Blob&) = delete;
  Blob& operator=(const Blob&) = delete;

  // Opens the blob the last column read named, for reading.
  void Open();
  // Makes a new blob, for writing.
  void Create();
  // Closes an opened blob, or ends writing a created one (its id may then be bound).
  void Close();
  // Drops a created blob that was not closed.
  void Cancel();

  // The open blob's total size in bytes, largest segment and number of segments.
  void Info(int* size, int* largestSegment, int* segments);
  // Reads up to size bytes; gives the number read, 0 at the end.
  int Read(void* buffer, int size);
  void Write(const void* buffer, int size);
  // The whole blob as text (converted from the stored code page) and a whole text written.
  void Read(std::string& text);
  void Write(std::string_view text);

  bool IsOpen() const { return mHandle != 0; }
  const BlobId& Id() const { return mId; }
  void SetId(const BlobId& id);
  const TransactionPtr& GetTransaction() const { return mTransaction; }

 private:
  enum class State { Idle, Reading, Writing };
  void Need(State state, const char* context) const;

  DatabasePtr mDatabase;
  TransactionPtr mTransaction;
  BlobId mId;
  uint32_t mHandle = 0;
  State mState = State::Idle;
  bool mHasId = false;
};

using BlobPtr = std::shared_ptr<Blob>;

BlobPtr BlobFactory(DatabasePtr database, TransactionPtr transaction);

}  // namespace ibpp
