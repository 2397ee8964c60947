/*
 * Builds the layer's exception, whose what() text joins context and message.
 */
#include "platform/ibpp/IbppException.h"

#include <utility>

namespace ibpp {

// The base is initialised first, so it reads both strings before they are moved into the members.
Exception::Exception(std::string context, std::string message, int sqlCode, intptr_t engineCode)
    : std::runtime_error(context.empty() ? message : context + ": " + message),
      mContext(std::move(context)),
      mMessage(std::move(message)),
      mSqlCode(sqlCode),
      mEngineCode(engineCode) {}

}  // namespace ibpp
