/*
 * Runs SQL through the client's dynamic SQL calls: text is prepared, parameters are set by
 * position, the statement is executed and rows are fetched. Prepare sizes one descriptor for
 * parameters and one for columns and gives the columns their buffers; the setters point the
 * parameter entries at values kept beside them. Execute needs a started transaction and a value
 * for each parameter, then opens a cursor for a query or takes a procedure's single row. The
 * getters convert from the column buffers, and return true for NULL with the caller's value left
 * alone. Parameters and columns count from 1.
 */
#include "platform/ibpp/IbppStatement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/ibpp/IbppStatus.h"
#include "platform/ibpp/IbppText.h"

namespace ibpp {

// The client's descriptor of parameters or columns, with the buffers its entries point at.
struct Statement::Descriptor {
  // The client's structure is a header followed by a varying number of entries, so it is laid over
  // raw storage. Elements of max_align_t give it the alignment its pointers need.
  std::vector<std::max_align_t> storage;
  // One buffer for each column. The entries hold raw pointers into these, so they must not be
  // resized while the descriptor is in use.
  std::vector<std::vector<char>> data;
  std::vector<short> nulls;

  explicit Descriptor(int count) { Resize(count); }
  // Drops the old entries and makes room for count new ones, at least one. sqln tells the client
  // how many entries fit, and sqld is where it reports how many it needs; after a Resize the
  // descriptor has to be described again.
  void Resize(int count) {
    count = std::max(count, 1);
    // The division rounds down and the extra element makes up for it: with 16-byte elements, 100
    // bytes need 100 / 16 + 1 = 7 elements, or 112 bytes.
    storage.assign(XSQLDA_LENGTH(count) / sizeof(std::max_align_t) + 1, std::max_align_t{});
    XSQLDA* d = Get();
    d->version = SQLDA_VERSION1;
    d->sqln = static_cast<ISC_SHORT>(count);
    d->sqld = 0;
  }
  XSQLDA* Get() { return reinterpret_cast<XSQLDA*>(storage.data()); }
  const XSQLDA* Get() const { return reinterpret_cast<const XSQLDA*>(storage.data()); }
  int Count() const { return Get()->sqld; }
  XSQLVAR& Var(int i) { return Get()->sqlvar[i]; }
  const XSQLVAR& Var(int i) const { return Get()->sqlvar[i]; }

  // Output buffers as the engine described each column, every column given a NULL indicator.
  void Bind() {
    // Runs after the describe call, since it relies on the count, types and lengths found there.
    int n = Count();
    data.assign(n, {});
    nulls.assign(n, 0);
    for (int i = 0; i < n; ++i) {
      XSQLVAR& v = Var(i);
      size_t size = v.sqllen;
      // A varying text is stored behind a two-byte length that sqllen leaves out: a length of 10
      // needs 12 bytes.
      if ((v.sqltype & ~1) == SQL_VARYING) size += 2;
      data[i].assign(std::max<size_t>(size, 1), 0);
      v.sqldata = data[i].data();
      v.sqlind = &nulls[i];
      // The lowest bit of the type says that an indicator is present. Code that compares types
      // masks it off with ~1.
      v.sqltype |= 1;
    }
  }
};

// One parameter: the value the caller set, in the form it was set, and the described form a NULL
// is sent in.
struct Statement::Param {
  // The parameter's descriptor entry points into this buffer and at the null flag below, so a
  // Param must stay in place from the setter to the execution. Prepare replaces the whole list and
  // the descriptor together.
  std::vector<char> data;
  short null = 0;
  bool set = false;
  // The setters overwrite the type in the descriptor with that of the value given; these three
  // keep what the engine asked for, so that SetNull can restore it.
  short describedType = 0;
  short describedLength = 0;
  short describedScale = 0;
};

namespace {

std::string Position(int n) { return std::to_string(n); }

// Compares a column's alias with a name, ignoring case for the letters a to z alone; other bytes
// must be equal. The alias comes with a length and is not read as a zero-terminated text.
bool NameMatches(const XSQLVAR& v, std::string_view name) {
  std::string_view alias(v.aliasname, static_cast<size_t>(std::max<short>(v.aliasname_length, 0)));
  if (alias.size() != name.size()) return false;
  for (size_t i = 0; i < alias.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(alias[i]);
    unsigned char b = static_cast<unsigned char>(name[i]);
    if (a >= 'a' && a <= 'z') a -= 32;
    if (b >= 'a' && b <= 'z') b -= 32;
    if (a != b) return false;
  }
  return true;
}

// A column's exact number and its scale, for the integer types.
bool ReadInteger(const XSQLVAR& v, int64_t& value) {
  // Widens the 16, 32 and 64-bit types to 64 bits and returns false for others. The scale is not
  // applied: 123.45 kept with scale -2 comes out as 12345, and the caller must look at sqlscale.
  // The value is copied with memcpy because the buffer is plain bytes.
  switch (v.sqltype & ~1) {
    case SQL_SHORT: {
      int16_t x;
      std::memcpy(&x, v.sqldata, sizeof x);
      value = x;
      return true;
    }
    case SQL_LONG: {
      int32_t x;
      std::memcpy(&x, v.sqldata, sizeof x);
      value = x;
      return true;
    }
    case SQL_INT64: {
      int64_t x;
      std::memcpy(&x, v.sqldata, sizeof x);
      value = x;
      return true;
    }
    default:
      return false;
  }
}

// Gives a view into the column buffer, not a copy, so it holds only until the next fetch or
// Prepare. A fixed-length column comes at its full length, padding included: "ab" in a five-byte
// column gives five bytes.
bool ReadText(const XSQLVAR& v, std::string_view& bytes) {
  switch (v.sqltype & ~1) {
    case SQL_TEXT:
      bytes = std::string_view(v.sqldata, static_cast<size_t>(v.sqllen));
      return true;
    case SQL_VARYING: {
      uint16_t length;
      std::memcpy(&length, v.sqldata, sizeof length);
      // The stored length is capped at the described one, so the view stays inside the buffer.
      bytes = std::string_view(v.sqldata + 2, std::min<size_t>(length, v.sqllen));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// Both descriptors exist from the start with room for one entry and a count of 0, so the other
// methods need no null test.
Statement::Statement(DatabasePtr database, TransactionPtr transaction)
    : mDatabase(std::move(database)),
      mTransaction(std::move(transaction)),
      mIn(std::make_unique<Descriptor>(1)),
      mOut(std::make_unique<Descriptor>(1)) {}

Statement::~Statement() { Free(); }

// Drops the statement at the client, which ends an open cursor with it. Errors are ignored because
// the destructor comes through here.
void Statement::Free() {
  if (mHandle == 0) return;
  Status status;
  isc_dsql_free_statement(status.Vector(), &mHandle, DSQL_drop);
  mHandle = 0;
  mCursorOpen = false;
  mRow = false;
}

// Checks in order the connection, the transaction and, if asked, the statement handle, so the
// message names the first thing missing.
void Statement::Need(bool prepared, const char* context) const {
  if (!mDatabase || !mDatabase->Connected())
    ThrowLayerError(context, "The database is not connected");
  if (!mTransaction || !mTransaction->Started())
    ThrowLayerError(context, "The transaction is not started");
  if (prepared && mHandle == 0) ThrowLayerError(context, "No statement is prepared");
}

void Statement::Prepare(std::string_view sql) {
  Need(false, "Statement::Prepare");
  // An open cursor must be closed before its statement handle is prepared again; the handle itself
  // is kept and reused.
  Close();
  mRow = false;
  Status status;
  if (mHandle == 0) {
    isc_dsql_allocate_statement(status.Vector(), mDatabase->Handle(), &mHandle);
    if (status.Failed()) {
      mHandle = 0;
      status.Throw("Statement::Prepare");
    }
  }
  std::string text = ToStored(sql);
  // The client takes the length as 16 bits, so 65535 bytes after conversion is the most that
  // passes.
  if (text.size() > std::numeric_limits<unsigned short>::max())
    ThrowLayerError("Statement::Prepare", "The statement text is too long");
  mOut->Resize(1);
  // The old parameter values and the entries that point at them go together, so no entry is left
  // pointing at freed memory.
  mParams.clear();
  mIn->Resize(1);
  mType = 0;
  isc_dsql_prepare(status.Vector(), mTransaction->Handle(), &mHandle,
                   static_cast<unsigned short>(text.size()), text.c_str(), SQL_DIALECT_V6,
                   mOut->Get());
  status.Check("Statement::Prepare");
  // The first call had room for one column. For a query with five, sqld is 5 and sqln is 1, so the
  // descriptor grows to five entries and is described again. The count is read before Resize sets
  // it to 0.
  if (mOut->Count() > mOut->Get()->sqln) {
    mOut->Resize(mOut->Count());
    isc_dsql_describe(status.Vector(), &mHandle, 1, mOut->Get());
    status.Check("Statement::Prepare");
  }
  // Buffers are bound only now, when the description is complete; a Resize afterwards would wipe
  // the pointers.
  mOut->Bind();

  isc_dsql_describe_bind(status.Vector(), &mHandle, 1, mIn->Get());
  status.Check("Statement::Prepare");
  // The same two steps as for the columns: describe with one entry, and again if more are needed.
  if (mIn->Count() > mIn->Get()->sqln) {
    mIn->Resize(mIn->Count());
    isc_dsql_describe_bind(status.Vector(), &mHandle, 1, mIn->Get());
    status.Check("Statement::Prepare");
  }
  mParams.assign(mIn->Count(), Param{});
  for (int i = 0; i < mIn->Count(); ++i) {
    XSQLVAR& v = mIn->Var(i);
    Param& p = mParams[i];
    // The NULL bit is added even when the engine described the parameter as not nullable, so that
    // SetNull can send its indicator.
    p.describedType = static_cast<short>(v.sqltype | 1);
    p.describedLength = v.sqllen;
    p.describedScale = v.sqlscale;
  }

  const char item = isc_info_sql_stmt_type;
  char info[16];
  isc_dsql_sql_info(status.Vector(), &mHandle, 1, &item, sizeof info, info);
  status.Check("Statement::Prepare");
  // The answer is the item byte, a two-byte length and the value. Execute uses this type to choose
  // between a cursor, a single row and no result; it stays 0 if the client answers something else.
  if (info[0] == isc_info_sql_stmt_type) {
    short length = static_cast<short>(isc_vax_integer(info + 1, 2));
    mType = static_cast<int>(isc_vax_integer(info + 3, length));
  }
}

void Statement::Execute() {
  Need(true, "Statement::Execute");
  // Checked before the old cursor is closed, so a forgotten parameter leaves the previous result
  // untouched.
  for (size_t i = 0; i < mParams.size(); ++i)
    if (!mParams[i].set)
      ThrowLayerError("Statement::Execute", "Parameter " + Position(int(i) + 1) + " is not set");
  Close();
  mRow = false;
  Status status;
  // A statement without parameters passes no descriptor at all.
  XSQLDA* in = mIn->Count() > 0 ? mIn->Get() : nullptr;
  if (mType == isc_info_sql_stmt_exec_procedure && mOut->Count() > 0) {
    // EXECUTE PROCEDURE answers its one row at once.
    isc_dsql_execute2(status.Vector(), mTransaction->Handle(), &mHandle, 1, in, mOut->Get());
    status.Check("Statement::Execute");
    // The row is already in the column buffers, so the getters work at once. No cursor is open,
    // and Fetch would raise.
    mRow = true;
    return;
  }
  isc_dsql_execute(status.Vector(), mTransaction->Handle(), &mHandle, 1, in);
  status.Check("Statement::Execute");
  // Only the two query types leave a cursor behind. No row is current until the first Fetch.
  mCursorOpen = mType == isc_info_sql_stmt_select || mType == isc_info_sql_stmt_select_for_upd;
}

void Statement::Execute(std::string_view sql) {
  Prepare(sql);
  Execute();
}

// Runs the text without parameters or result and without touching the prepared statement, which
// can be executed again afterwards. An open cursor and the current row are given up all the same.
void Statement::ExecuteImmediate(std::string_view sql) {
  Need(false, "Statement::ExecuteImmediate");
  Close();
  mRow = false;
  std::string text = ToStored(sql);
  if (text.size() > std::numeric_limits<unsigned short>::max())
    ThrowLayerError("Statement::ExecuteImmediate", "The statement text is too long");
  Status status;
  isc_dsql_execute_immediate(status.Vector(), mDatabase->Handle(), mTransaction->Handle(),
                             static_cast<unsigned short>(text.size()), text.c_str(),
                             SQL_DIALECT_V6, nullptr);
  status.Check("Statement::ExecuteImmediate");
}

void Statement::CursorExecute(std::string_view cursor) {
  Need(true, "Statement::CursorExecute");
  if (mType != isc_info_sql_stmt_select && mType != isc_info_sql_stmt_select_for_upd)
    ThrowLayerError("Statement::CursorExecute", "The prepared statement is not a query");
  if (cursor.empty() || cursor.size() > 31)
    ThrowLayerError("Statement::CursorExecute", "A cursor name has 1 to 31 characters");
  // The cursor is opened first and named after, so the name belongs to this execution.
  Execute();
  std::string name(cursor);
  Status status;
  isc_dsql_set_cursor_name(status.Vector(), &mHandle, name.c_str(), 0);
  status.Check("Statement::CursorExecute");
}

bool Statement::Fetch() {
  Need(true, "Statement::Fetch");
  if (!mCursorOpen) ThrowLayerError("Statement::Fetch", "No cursor is open");
  Status status;
  ISC_STATUS rc = isc_dsql_fetch(status.Vector(), &mHandle, 1, mOut->Get());
  // 100 is the client's code for no more rows. The cursor is closed at once, so a further Fetch
  // raises instead of returning false again.
  if (rc == 100) {
    mRow = false;
    Close();
    return false;
  }
  if (rc != 0) {
    // After an error the buffers may be half filled, so no row counts as current. The cursor stays
    // marked open until Close, Prepare or another execution.
    mRow = false;
    status.Throw("Statement::Fetch");
  }
  mRow = true;
  return true;
}

// DSQL_close ends the cursor but keeps the prepared statement, which can be executed again. The
// row flag is not touched here, so callers that need it cleared do so themselves.
void Statement::Close() {
  if (!mCursorOpen) return;
  // Cleared before the call, so a failing close is reported once and not repeated by the next
  // operation.
  mCursorOpen = false;
  Status status;
  isc_dsql_free_statement(status.Vector(), &mHandle, DSQL_close);
  status.Check("Statement::Close");
}

int Statement::Parameters() const { return mHandle == 0 ? 0 : mIn->Count(); }

int Statement::Columns() const { return mHandle == 0 ? 0 : mOut->Count(); }

// With two columns of the same name the first one wins. A name not found raises, so there is no
// special number to test for.
int Statement::ColumnNum(std::string_view name) const {
  for (int i = 0; i < Columns(); ++i)
    if (NameMatches(mOut->Var(i), name)) return i + 1;
  ThrowLayerError("Statement::ColumnNum", "No column named " + std::string(name));
}

std::string Statement::ColumnName(int column) const {
  const XSQLVAR& v = mOut->Var(ColumnIndex(column, "Statement::ColumnName", false));
  return FromStored(std::string_view(v.aliasname, std::max<short>(v.aliasname_length, 0)));
}

// Adds up the inserted, updated and deleted rows of the last execution; the count of selected rows
// is passed over. Two inserts and three updates give 5.
int Statement::AffectedRows() {
  Need(true, "Statement::AffectedRows");
  const char item = isc_info_sql_records;
  char info[64];
  Status status;
  isc_dsql_sql_info(status.Vector(), &mHandle, 1, &item, sizeof info, info);
  status.Check("Statement::AffectedRows");
  if (info[0] != isc_info_sql_records) return 0;
  int total = 0;
  const char* end = info + sizeof info;
  // The first 3 bytes are the outer item and its length. Behind them come entries of a kind byte,
  // a two-byte length and the count, up to the end mark.
  for (const char* p = info + 3; p + 3 <= end && *p != isc_info_end;) {
    char kind = *p++;
    short length = static_cast<short>(isc_vax_integer(p, 2));
    p += 2;
    if (length < 0 || p + length > end) break;
    int count = static_cast<int>(isc_vax_integer(p, length));
    p += length;
    if (kind == isc_info_req_insert_count || kind == isc_info_req_update_count ||
        kind == isc_info_req_delete_count)
      total += count;
  }
  return total;
}

// Turns a column number into an index from 0, after checking statement, range and, for reading
// values, a current row.
int Statement::ColumnIndex(int column, const char* context, bool needRow) const {
  if (mHandle == 0) ThrowLayerError(context, "No statement is prepared");
  if (column < 1 || column > mOut->Count())
    ThrowLayerError(context, "There is no column " + Position(column));
  if (needRow && !mRow) ThrowLayerError(context, "No row was fetched");
  return column - 1;
}

Statement::Param& Statement::ParamAt(int param, const char* context) {
  if (mHandle == 0) ThrowLayerError(context, "No statement is prepared");
  if (param < 1 || param > static_cast<int>(mParams.size()))
    ThrowLayerError(context, "There is no parameter " + Position(param));
  return mParams[param - 1];
}

// The text is sent as fixed-length text with its own length, whatever type was described, and the
// engine converts it. The limit is 32767 bytes after conversion, because sqllen is a signed 16-bit
// number.
void Statement::Set(int param, std::string_view value) {
  Param& p = ParamAt(param, "Statement::Set");
  std::string bytes = ToStored(value);
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<short>::max()))
    ThrowLayerError("Statement::Set", "The text of parameter " + Position(param) + " is too long");
  p.data.assign(bytes.begin(), bytes.end());
  // An empty text keeps one byte so that sqldata has something to point at; sqllen stays 0.
  if (p.data.empty()) p.data.push_back(0);
  XSQLVAR& v = mIn->Var(param - 1);
  v.sqltype = SQL_TEXT | 1;
  v.sqllen = static_cast<short>(bytes.size());
  v.sqlscale = 0;
  v.sqlsubtype = 0;
  v.sqldata = p.data.data();
  p.null = 0;
  v.sqlind = &p.null;
  p.set = true;
}

void Statement::Set(int param, int32_t value) {
  Param& p = ParamAt(param, "Statement::Set");
  p.data.resize(sizeof value);
  std::memcpy(p.data.data(), &value, sizeof value);
  XSQLVAR& v = mIn->Var(param - 1);
  v.sqltype = SQL_LONG | 1;
  v.sqllen = sizeof value;
  v.sqlscale = 0;
  v.sqldata = p.data.data();
  p.null = 0;
  v.sqlind = &p.null;
  p.set = true;
}

void Statement::Set(int param, const Timestamp& value) {
  Param& p = ParamAt(param, "Statement::Set");
  struct tm fields {};
  // The C structure counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
  fields.tm_year = value.Year() - 1900;
  fields.tm_mon = value.Month() - 1;
  fields.tm_mday = value.Day();
  fields.tm_hour = value.Hour();
  fields.tm_min = value.Minute();
  fields.tm_sec = value.Second();
  ISC_TIMESTAMP stamp;
  isc_encode_timestamp(&fields, &stamp);
  // struct tm has no fraction, so it is added after encoding. The client counts in ten-thousandths
  // of a second: 12:00:00.1234 is 432000000 + 1234.
  stamp.timestamp_time += static_cast<ISC_TIME>(value.TenThousandths());
  p.data.resize(sizeof stamp);
  std::memcpy(p.data.data(), &stamp, sizeof stamp);
  XSQLVAR& v = mIn->Var(param - 1);
  v.sqltype = SQL_TIMESTAMP | 1;
  v.sqllen = sizeof stamp;
  v.sqlscale = 0;
  v.sqldata = p.data.data();
  p.null = 0;
  v.sqlind = &p.null;
  p.set = true;
}

void Statement::Set(int param, const BlobPtr& value) {
  Param& p = ParamAt(param, "Statement::Set");
  if (!value) ThrowLayerError("Statement::Set", "No blob given for parameter " + Position(param));
  // A created blob has to be closed before its id may be stored; an open one would be bound
  // unfinished.
  if (value->IsOpen())
    ThrowLayerError("Statement::Set", "The blob of parameter " + Position(param) +
                                          " is still open: close it first");
  ISC_QUAD quad;
  quad.gds_quad_high = value->Id().high;
  quad.gds_quad_low = value->Id().low;
  p.data.resize(sizeof quad);
  std::memcpy(p.data.data(), &quad, sizeof quad);
  XSQLVAR& v = mIn->Var(param - 1);
  v.sqltype = SQL_BLOB | 1;
  v.sqllen = sizeof quad;
  v.sqlscale = 0;
  v.sqldata = p.data.data();
  p.null = 0;
  v.sqlind = &p.null;
  p.set = true;
}

// Puts back the described type, which an earlier setter may have replaced, and marks the value as
// NULL with the indicator -1.
void Statement::SetNull(int param) {
  Param& p = ParamAt(param, "Statement::SetNull");
  XSQLVAR& v = mIn->Var(param - 1);
  v.sqltype = p.describedType;
  v.sqllen = p.describedLength;
  v.sqlscale = p.describedScale;
  // Two extra bytes leave room for the length in front of a varying text.
  size_t size = static_cast<size_t>(std::max<short>(p.describedLength, 0)) + 2;
  p.data.assign(size, 0);
  v.sqldata = p.data.data();
  p.null = -1;
  v.sqlind = &p.null;
  p.set = true;
}

bool Statement::IsNull(int column) const {
  int i = ColumnIndex(column, "Statement::IsNull", true);
  return mOut->nulls[i] == -1;
}

bool Statement::Get(int column, int32_t& value) const {
  int i = ColumnIndex(column, "Statement::Get", true);
  if (mOut->nulls[i] == -1) return true;
  const XSQLVAR& v = mOut->Var(i);
  int64_t number;
  // A scaled number is refused even when its value is whole: 5.00 with scale -2 raises here, and
  // the double overload reads it.
  if (!ReadInteger(v, number) || v.sqlscale != 0)
    ThrowLayerError("Statement::Get", "Column " + Position(column) + " is not an integer");
  if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
    ThrowLayerError("Statement::Get", "The value of column " + Position(column) +
                                          " does not fit 32 bits");
  value = static_cast<int32_t>(number);
  return false;
}

bool Statement::Get(int column, double& value) const {
  int i = ColumnIndex(column, "Statement::Get", true);
  if (mOut->nulls[i] == -1) return true;
  const XSQLVAR& v = mOut->Var(i);
  int64_t number;
  if (ReadInteger(v, number)) {
    // The scale is a power of ten, mostly negative: 12345 with scale -2 gives about 123.45, as a
    // double cannot hold each decimal fraction exactly.
    value = static_cast<double>(number) * std::pow(10.0, v.sqlscale);
    return false;
  }
  switch (v.sqltype & ~1) {
    case SQL_FLOAT: {
      float x;
      std::memcpy(&x, v.sqldata, sizeof x);
      value = x;
      return false;
    }
    case SQL_DOUBLE: {
      double x;
      std::memcpy(&x, v.sqldata, sizeof x);
      value = x;
      return false;
    }
    default:
      ThrowLayerError("Statement::Get", "Column " + Position(column) + " is not a number");
  }
}

// Goes through the double overload and narrows the result, so precision beyond a float is lost.
bool Statement::Get(int column, float& value) const {
  double wide = 0;
  if (Get(column, wide)) return true;
  value = static_cast<float>(wide);
  return false;
}

bool Statement::Get(int column, std::string& value) const {
  int i = ColumnIndex(column, "Statement::Get", true);
  if (mOut->nulls[i] == -1) return true;
  const XSQLVAR& v = mOut->Var(i);
  if ((v.sqltype & ~1) == SQL_BLOB) {
    // A blob column read as text gives the whole blob (LIST, text blobs).
    auto blob = BlobFactory(mDatabase, mTransaction);
    Get(column, blob);
    blob->Open();
    blob->Read(value);
    blob->Close();
    return false;
  }
  std::string_view bytes;
  if (!ReadText(v, bytes))
    ThrowLayerError("Statement::Get", "Column " + Position(column) + " is not text");
  value = FromStored(bytes);
  return false;
}

bool Statement::Get(int column, char& value) const {
  int i = ColumnIndex(column, "Statement::Get", true);
  if (mOut->nulls[i] == -1) return true;
  std::string_view bytes;
  if (!ReadText(mOut->Var(i), bytes))
    ThrowLayerError("Statement::Get", "Column " + Position(column) + " is not text");
  // A one-character flag: its stored byte (the code page's ASCII half is ASCII).
  value = bytes.empty() ? '\0' : bytes[0];
  return false;
}

bool Statement::Get(int column, Timestamp& value) const {
  int i = ColumnIndex(column, "Statement::Get", true);
  if (mOut->nulls[i] == -1) return true;
  const XSQLVAR& v = mOut->Var(i);
  struct tm fields {};
  int fraction = 0;
  switch (v.sqltype & ~1) {
    case SQL_TIMESTAMP: {
      ISC_TIMESTAMP stamp;
      std::memcpy(&stamp, v.sqldata, sizeof stamp);
      isc_decode_timestamp(&stamp, &fields);
      // The remainder is the part below one second, which struct tm cannot hold: 36005000 is one
      // hour and 5000 ten-thousandths.
      fraction = static_cast<int>(stamp.timestamp_time % 10000);
      break;
    }
    // A date alone leaves the time fields at zero, so the result is midnight.
    case SQL_TYPE_DATE: {
      ISC_DATE date;
      std::memcpy(&date, v.sqldata, sizeof date);
      isc_decode_sql_date(&date, &fields);
      break;
    }
    case SQL_TYPE_TIME: {
      ISC_TIME time;
      std::memcpy(&time, v.sqldata, sizeof time);
      isc_decode_sql_time(&time, &fields);
      fraction = static_cast<int>(time % 10000);
      // A time of day alone: the date stays the default.
      value.SetTime(fields.tm_hour, fields.tm_min, fields.tm_sec, fraction);
      return false;
    }
    default:
      ThrowLayerError("Statement::Get", "Column " + Position(column) + " is not a date or time");
  }
  value.SetDate(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday);
  value.SetTime(fields.tm_hour, fields.tm_min, fields.tm_sec, fraction);
  return false;
}

// Hands over the blob's id alone; the contents are read after the caller opens the blob. For NULL
// the blob object keeps the id it had, so the return value must be looked at before Open.
bool Statement::Get(int column, const BlobPtr& value) const {
  int i = ColumnIndex(column, "Statement::Get", true);
  if (!value) ThrowLayerError("Statement::Get", "No blob given for column " + Position(column));
  if (mOut->nulls[i] == -1) return true;
  const XSQLVAR& v = mOut->Var(i);
  if ((v.sqltype & ~1) != SQL_BLOB)
    ThrowLayerError("Statement::Get", "Column " + Position(column) + " is not a blob");
  ISC_QUAD quad;
  std::memcpy(&quad, v.sqldata, sizeof quad);
  value->SetId(BlobId{quad.gds_quad_high, quad.gds_quad_low});
  return false;
}

StatementPtr StatementFactory(DatabasePtr database, TransactionPtr transaction) {
  return std::make_shared<Statement>(std::move(database), std::move(transaction));
}

}  // namespace ibpp
