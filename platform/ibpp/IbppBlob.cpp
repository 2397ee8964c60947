/*
 * Moves blob contents between the program and the Firebird client one segment at a time. A blob is
 * opened by an id taken from a column, or created with a new id, and then stays in reading or
 * writing state until it is closed or cancelled. The handle and the state together decide which
 * calls are allowed, and Need guards the transfers. An id given to a created blob becomes usable
 * for Open after Close. The text overloads convert between the stored code page and the program's
 * text around the raw byte transfers.
 */
#include "platform/ibpp/IbppBlob.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/ibpp/IbppStatus.h"
#include "platform/ibpp/IbppText.h"

namespace ibpp {

namespace {

// The client wants its own id structure, so the two halves are copied field by field.
ISC_QUAD ToQuad(const BlobId& id) {
  ISC_QUAD quad;
  quad.gds_quad_high = id.high;
  quad.gds_quad_low = id.low;
  return quad;
}

// One segment is at most 65535 bytes for the client; writes go in pieces well below that.
constexpr int kSegment = 32768;

}  // namespace

Blob::Blob(DatabasePtr database, TransactionPtr transaction)
    : mDatabase(std::move(database)), mTransaction(std::move(transaction)) {}

// A blob still being written is cancelled, so a half-written one is not kept, while a blob being
// read is simply closed. The status is not looked at, because a destructor must not raise.
Blob::~Blob() {
  if (mHandle == 0) return;
  Status status;
  if (mState == State::Writing)
    isc_cancel_blob(status.Vector(), &mHandle);
  else
    isc_close_blob(status.Vector(), &mHandle);
}

// Refused while a handle is open, so that the id and the open blob cannot come to mean different
// blobs.
void Blob::SetId(const BlobId& id) {
  if (mHandle != 0) ThrowLayerError("Blob::SetId", "The blob is open");
  mId = id;
  mHasId = true;
}

// Both the state and the handle must fit; the message depends on the state asked for, not on the
// one the blob is in.
void Blob::Need(State state, const char* context) const {
  if (mState != state || mHandle == 0)
    ThrowLayerError(context, state == State::Reading ? "The blob is not open for reading"
                                                     : "The blob is not open for writing");
}

void Blob::Open() {
  if (mHandle != 0) ThrowLayerError("Blob::Open", "The blob is open already");
  if (!mHasId) ThrowLayerError("Blob::Open", "No blob was read into this object");
  // A blob handle belongs to a running transaction, so this is checked before the client is
  // called.
  if (!mTransaction || !mTransaction->Started())
    ThrowLayerError("Blob::Open", "The transaction is not started");
  ISC_QUAD quad = ToQuad(mId);
  Status status;
  isc_open_blob2(status.Vector(), mDatabase->Handle(), mTransaction->Handle(), &mHandle, &quad,
                 0, nullptr);
  if (status.Failed()) {
    // After a failure the handle is zeroed before raising, so the object counts as closed and Open
    // can be tried again.
    mHandle = 0;
    status.Throw("Blob::Open");
  }
  mState = State::Reading;
}

void Blob::Create() {
  if (mHandle != 0) ThrowLayerError("Blob::Create", "The blob is open already");
  if (!mTransaction || !mTransaction->Started())
    ThrowLayerError("Blob::Create", "The transaction is not started");
  // The client fills in the new blob's id here; the zeroes are just its starting value.
  ISC_QUAD quad{};
  Status status;
  isc_create_blob2(status.Vector(), mDatabase->Handle(), mTransaction->Handle(), &mHandle, &quad,
                   0, nullptr);
  if (status.Failed()) {
    mHandle = 0;
    status.Throw("Blob::Create");
  }
  mId.high = quad.gds_quad_high;
  mId.low = quad.gds_quad_low;
  // The id is known already, but Open refuses it until Close has ended the writing. After Cancel
  // it stays refused.
  mHasId = false;
  mState = State::Writing;
}

void Blob::Close() {
  if (mHandle == 0) ThrowLayerError("Blob::Close", "The blob is not open");
  Status status;
  isc_close_blob(status.Vector(), &mHandle);
  // A failed close raises here, before the handle and state are reset, so the object still counts
  // as open and the destructor tries again.
  status.Check("Blob::Close");
  mHandle = 0;
  if (mState == State::Writing) mHasId = true;
  mState = State::Idle;
}

void Blob::Cancel() {
  if (mHandle == 0) return;
  Status status;
  if (mState == State::Writing)
    isc_cancel_blob(status.Vector(), &mHandle);
  else
    isc_close_blob(status.Vector(), &mHandle);
  // Unlike Close, the object is reset before the status is checked, so it is idle even when the
  // call raises.
  mHandle = 0;
  mState = State::Idle;
  status.Check("Blob::Cancel");
}

// The client answers with a run of entries: one item byte, a two-byte length, low byte first, then
// the value. A four-byte value thus takes 7 bytes of the buffer. A null pointer skips that figure.
void Blob::Info(int* size, int* largestSegment, int* segments) {
  Need(State::Reading, "Blob::Info");
  const char items[] = {isc_info_blob_total_length, isc_info_blob_max_segment,
                        isc_info_blob_num_segments};
  char result[64];
  Status status;
  isc_blob_info(status.Vector(), &mHandle, sizeof items, items, sizeof result, result);
  status.Check("Blob::Info");
  // Zeroed first, so a figure missing from the answer reads as 0.
  if (size) *size = 0;
  if (largestSegment) *largestSegment = 0;
  if (segments) *segments = 0;
  for (const char* p = result; p < result + sizeof result && *p != isc_info_end;) {
    char item = *p++;
    if (p + 2 > result + sizeof result) break;
    short length = static_cast<short>(isc_vax_integer(p, 2));
    p += 2;
    // An entry that would run past the buffer ends the walk, and the figures found so far are
    // kept.
    if (length < 0 || p + length > result + sizeof result) break;
    int value = static_cast<int>(isc_vax_integer(p, length));
    p += length;
    if (item == isc_info_blob_total_length && size) *size = value;
    if (item == isc_info_blob_max_segment && largestSegment) *largestSegment = value;
    if (item == isc_info_blob_num_segments && segments) *segments = value;
  }
}

// Fills the buffer across segment borders, so a result below size means the end was reached. With
// a size of 0 or less nothing is read and 0 is returned.
int Blob::Read(void* buffer, int size) {
  Need(State::Reading, "Blob::Read");
  char* out = static_cast<char*>(buffer);
  int total = 0;
  while (total < size) {
    // The client takes a 16-bit length: for a size of 100000 the first call asks for 65535 bytes,
    // and a later one for what is still open.
    unsigned short want = static_cast<unsigned short>(std::min(size - total, 65535));
    unsigned short got = 0;
    Status status;
    ISC_STATUS rc = isc_get_segment(status.Vector(), &mHandle, &got, want, out + total);
    if (rc == isc_segstr_eof) break;
    // isc_segment: a segment larger than the piece asked for; the rest comes with the next call.
    if (rc != 0 && rc != isc_segment) status.Throw("Blob::Read");
    total += got;
  }
  return total;
}

void Blob::Write(const void* buffer, int size) {
  Need(State::Writing, "Blob::Write");
  const char* in = static_cast<const char*>(buffer);
  // 70000 bytes go out as pieces of 32768, 32768 and 4464. A size of 0 writes no segment.
  for (int done = 0; done < size;) {
    unsigned short piece = static_cast<unsigned short>(std::min(size - done, kSegment));
    Status status;
    isc_put_segment(status.Vector(), &mHandle, piece, in + done);
    status.Check("Blob::Write");
    done += piece;
  }
}

// The bytes are gathered to the end and converted in one go, so piece borders play no part in the
// conversion. Reading starts at the current position, so the whole blob comes only right after
// Open.
void Blob::Read(std::string& text) {
  std::string bytes;
  char piece[kSegment];
  for (int got; (got = Read(piece, sizeof piece)) > 0;) bytes.append(piece, got);
  text = FromStored(bytes);
}

void Blob::Write(std::string_view text) {
  std::string bytes = ToStored(text);
  Write(bytes.data(), static_cast<int>(bytes.size()));
}

BlobPtr BlobFactory(DatabasePtr database, TransactionPtr transaction) {
  return std::make_shared<Blob>(std::move(database), std::move(transaction));
}

}  // namespace ibpp
