#pragma once
// A statement on one database and transaction. Parameters are set and columns read by 1-based
// position, columns also by name (upper case, as the engine names them; "COUNT(*)" is "COUNT").
// A column read gives true when the column is NULL and then leaves the target as it was. Texts
// cross the code page in IbppText. The client's statement handle is owned here.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ibpp/IbppBlob.h"
#include "platform/ibpp/IbppDate.h"
#include "platform/ibpp/IbppTransaction.h"

namespace ibpp {

class Statement {
 public:
  Statement(DatabasePtr database, TransactionPtr transaction);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void Prepare(std::string_view sql);
  // Runs the prepared statement; a query opens its cursor for Fetch.
  void Execute();
  void Execute(std::string_view sql);
  // Runs a statement that has no parameters and gives no rows.
  void ExecuteImmediate(std::string_view sql);
  // Runs a prepared "SELECT ... FOR UPDATE" as the named cursor, for "WHERE CURRENT OF".
  void CursorExecute(std::string_view cursor);
  // Reads the next row; false at the end (the cursor is then closed).
  bool Fetch();
  // Closes an open cursor; nothing when none is open.
  void Close();

  int Parameters() const;
  int Columns() const;
  // The 1-based position of a column by name; raises when there is none.
  int ColumnNum(std::string_view name) const;
  std::string ColumnName(int column) const;
  // Rows changed by the last insert, update or delete.
  int AffectedRows();

  void Set(int param, std::string_view value);
  void Set(int param, const char* value) { Set(param, std::string_view(value)); }
  void Set(int param, const std::string& value) { Set(param, std::string_view(value)); }
  void Set(int param, int32_t value);
  void Set(int param, const Timestamp& value);
  void Set(int param, const BlobPtr& value);
  void SetNull(int param);

  bool IsNull(int column) const;
  bool IsNull(std::string_view name) const { return IsNull(ColumnNum(name)); }
  bool Get(int column, int32_t& value) const;
  bool Get(int column, float& value) const;
  bool Get(int column, double& value) const;
  // Text columns, and blob columns read whole.
  bool Get(int column, std::string& value) const;
  bool Get(int column, char& value) const;
  bool Get(int column, Timestamp& value) const;
  bool Get(int column, const BlobPtr& value) const;
  template <typename T>
  bool Get(std::string_view name, T& value) const {
    return Get(ColumnNum(name), value);
  }
  bool Get(std::string_view name, const BlobPtr& value) const {
    return Get(ColumnNum(name), value);
  }

  const DatabasePtr& GetDatabase() const { return mDatabase; }
  const TransactionPtr& GetTransaction() const { return mTransaction; }

 private:
  struct Descriptor;
  struct Param;
  void Need(bool prepared, const char* context) const;
  // The 0-based index of a 1-based column, checked; with needRow a row must have been fetched.
  int ColumnIndex(int column, const char* context, bool needRow) const;
  Param& ParamAt(int param, const char* context);
  void Free();

  DatabasePtr mDatabase;
  TransactionPtr mTransaction;
  uint32_t mHandle = 0;
  int mType = 0;
  bool mCursorOpen = false;
  bool mRow = false;
  std::unique_ptr<Descriptor> mIn;
  std::unique_ptr<Descriptor> mOut;
  std::vector<Param> mParams;
};

using StatementPtr = std::shared_ptr<Statement>;

StatementPtr StatementFactory(DatabasePtr database, TransactionPtr transaction);

}  // namespace ibpp
