#pragma once
// The client's status vector, read into ibpp::Exception where a call failed. Included by the
// layer's sources only: ibase.h stays behind the layer.
#include <ibase.h>

#include <string>

#include "platform/ibpp/IbppException.h"

namespace ibpp {

static_assert(sizeof(FB_API_HANDLE) == sizeof(uint32_t), "client handles are 32-bit here");

class Status {
 public:
  ISC_STATUS* Vector() { return mVector; }
  bool Failed() const { return mVector[0] == 1 && mVector[1] != 0; }
  // Raises the failed call's exception; does nothing when the call succeeded.
  void Check(const char* context) const;
  [[noreturn]] void Throw(const char* context) const;

 private:
  ISC_STATUS_ARRAY mVector = {};
};

// An error the layer finds itself, not the client.
[[noreturn]] void ThrowLayerError(const char* context, std::string message);

}  // namespace ibpp
