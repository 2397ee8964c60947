#pragma once
// The one crossing of text between the program (UTF-8) and the repository. The databases are
// attached with no character set, so the engine hands over the stored Windows-1252 bytes as
// they are; every text read from a column, a blob or an error message comes through
// FromStored, and every text written (statement texts, parameters, blobs) through ToStored.
#include <string>
#include <string_view>

namespace ibpp {

std::string FromStored(std::string_view bytes);
std::string ToStored(std::string_view text);

}  // namespace ibpp
