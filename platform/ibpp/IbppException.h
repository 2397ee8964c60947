#pragma once
// The one exception of the Firebird layer: every client error, with the client's message, its
// SQLCODE and the first Firebird status code of the status vector. Errors the layer finds itself
// (a parameter left unset, a column read as a type it cannot give) carry SQLCODE 0 and status
// code 0.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace ibpp {

class Exception : public std::runtime_error {
 public:
  Exception(std::string context, std::string message, int sqlCode, intptr_t engineCode);

  // The client's message text, without the context.
  const std::string& ErrorMessage() const { return mMessage; }
  // The operation of the layer that failed ("Statement::Prepare").
  const std::string& Context() const { return mContext; }
  int SqlCode() const { return mSqlCode; }
  intptr_t EngineCode() const { return mEngineCode; }

 private:
  std::string mContext;
  std::string mMessage;
  int mSqlCode;
  intptr_t mEngineCode;
};

}  // namespace ibpp
