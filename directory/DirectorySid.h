#pragma once
// The security identifier of a directory value ("objectSid", an octet string as the server
// sent it): read only when its length is exactly what its header says.
#include "foundation/text/LSid.h"

#include <cstddef>

namespace directory {

// The SID of the bytes: revision 1, at most 15 sub-authorities, and exactly 8 bytes plus 4 per
// sub-authority. An empty LSid for anything else.
QVFC::LSid SidFromOctets(const void* data, size_t size);

} // namespace directory
