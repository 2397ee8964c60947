/*
 * Turns a client status vector, or an error the layer finds itself, into an ibpp::Exception.
 */
#include "platform/ibpp/IbppStatus.h"

#include "platform/ibpp/IbppText.h"

namespace ibpp {

void Status::Check(const char* context) const {
  if (Failed()) Throw(context);
}

void Status::Throw(const char* context) const {
  std::string message;
  // fb_interpret moves this pointer on by one message a call and gives 0 at the end, so the codes
  // below are read from mVector itself.
  const ISC_STATUS* walk = mVector;
  char line[1024];
  while (fb_interpret(line, sizeof line, &walk) > 0) {
    if (!message.empty()) message += '\n';
    message += line;
  }
  // Messages may quote stored names and values, which are code-page bytes.
  throw Exception(context, FromStored(message), static_cast<int>(isc_sqlcode(mVector)),
                  static_cast<intptr_t>(mVector[1]));
}

void ThrowLayerError(const char* context, std::string message) {
  throw Exception(context, std::move(message), 0, 0);
}

}  // namespace ibpp
