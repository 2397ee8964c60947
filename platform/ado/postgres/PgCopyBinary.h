#pragma once
// COPY's binary form, as PostgreSQL reads and writes it: a header, then a tuple a row (its
// field count, then each field's length and bytes, -1 for NULL, all numbers big-endian), then a
// trailer (-1 as the count). A field holds the value as the type's send function writes it;
// for texts that is the text in the client's encoding.
#include "platform/ado/AdoEngine.h"

#include <string>
#include <string_view>
#include <vector>

namespace ado {

// What a copy's rules make of a column in the binary form.
struct CopyBinaryColumn {
    bool nullAsValue = false; // a NULL is written as nullAs
    std::string nullAs;       // the binary form of the column's value for NULL
    size_t maxChars = 0;      // the field is a UTF-8 text, cut to this many characters; 0: kept
};

// Reads the bytes of a COPY … TO STDOUT in the binary form, in whatever pieces they come, as
// whole tuples.
class CopyBinaryReader {
public:
    explicit CopyBinaryReader(size_t columns) : m_columns(columns) {}

    // Adds the next bytes the server sent; the tuple Next last gave is gone then.
    void Add(std::string_view bytes);
    // The next whole tuple (its field count included); false while the bytes so far end within
    // one, and after the trailer. Raises a ComError for bytes that are not COPY's binary form of
    // rows of that many columns.
    bool Next(std::string_view& tuple);
    bool Ended() const { return m_ended; }

private:
    size_t m_columns;
    std::string m_bytes;
    size_t m_pos = 0;
    bool m_header = false, m_ended = false;
};

void AppendCopyBinaryHeader(std::string& out);
void AppendCopyBinaryTrailer(std::string& out);
// A tuple as CopyBinaryReader gives it, with the columns' rules applied: a NULL written as the
// column's value for NULL, a text longer than the column cut (told through copy.onCut).
void AppendCopyBinaryRow(std::string_view tuple, const std::vector<CopyBinaryColumn>& columns, const RowCopy& copy,
                         size_t row, std::string& out);

} // namespace ado
