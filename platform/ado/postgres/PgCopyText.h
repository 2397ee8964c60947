#pragma once
// COPY's text form, as PostgreSQL reads and writes it: a row a line, its fields between tabs,
// backslash escapes within a field, \N for NULL.
#include "platform/ado/AdoEngine.h"

#include <string>
#include <string_view>

namespace ado {

// A value in COPY's text form: the text a bound parameter carries, its backslashes, tabs and
// line ends escaped; NULL as \N; bytes as escaped hexadecimal.
void AppendCopyText(const Variant& v, std::string& out);
// The value a field of COPY's text form stands for.
std::string CopyTextValue(std::string_view field);
// A line of COPY's text form (as the server sends it, its line end included or not) with the
// copy's rules applied to its fields: a NULL written as the column's value for NULL, a text
// longer than the column cut (told through copy.onCut). Appends the line with its line end.
void AppendCopyRow(std::string_view line, const RowCopy& copy, size_t row, std::string& out);

} // namespace ado
