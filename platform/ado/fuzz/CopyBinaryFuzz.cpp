// A clone on PostgreSQL reads the source's rows in COPY's binary form as the server sends them,
// in pieces of any size, and writes them into the target's COPY with the copy's rules applied:
// whatever bytes come, the reader hands out whole tuples or refuses the stream, and a rule
// changes only the field it is for. The input's first bytes choose the columns, the longest
// text and the size of the pieces; the rest is read twice: as a stream as it stands, and as
// fields (a length byte, 255 for NULL, then that many bytes) of a stream written here.
#include "platform/ado/AdoError.h"
#include "platform/ado/postgres/PgCopyBinary.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/win/Utf8.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using fuzzsupport::Check;

void Append32(std::string& out, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    out += {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
}

int32_t Read32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<int32_t>(uint32_t(u[0]) << 24 | uint32_t(u[1]) << 16 | uint32_t(u[2]) << 8 | uint32_t(u[3]));
}

// The fields of a tuple: nullopt-like (-1 length) as a flag beside the bytes.
struct Field {
    bool null = false;
    std::string bytes;
};

std::vector<Field> Fields(std::string_view tuple)
{
    std::vector<Field> fields;
    for (size_t at = 2; at < tuple.size();) {
        const int32_t length = Read32(tuple.data() + at);
        at += 4;
        Field f;
        f.null = length == -1;
        if (!f.null) {
            f.bytes.assign(tuple.data() + at, static_cast<size_t>(length));
            at += static_cast<size_t>(length);
        }
        fields.push_back(std::move(f));
    }
    return fields;
}

// Feeds the stream to a reader in pieces; the tuples it gives, or false when it refused.
bool ReadAll(const std::string& stream, size_t columns, size_t pieceSize, std::vector<std::string>& tuples)
{
    ado::CopyBinaryReader reader(columns);
    try {
        for (size_t at = 0; at < stream.size(); at += pieceSize) {
            reader.Add(std::string_view(stream).substr(at, pieceSize));
            for (std::string_view tuple; reader.Next(tuple);) {
                Check(tuple.size() >= 2, "a tuple without its field count");
                tuples.emplace_back(tuple);
            }
        }
    } catch (const ado::ComError&) {
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const size_t columns = 1 + data[0] % 4, maxChars = data[1] % 8, pieceSize = 1 + data[2] % 23;
    const std::string rest(reinterpret_cast<const char*>(data + 3), size - 3);

    // The bytes as a stream: whole tuples of that many fields, or a refusal; never a read past them.
    std::vector<std::string> tuples;
    if (ReadAll(rest, columns, pieceSize, tuples))
        for (const std::string& tuple : tuples)
            Check(Fields(tuple).size() == columns, "a tuple of another number of fields");

    // The bytes as fields of a stream written here.
    std::string stream;
    ado::AppendCopyBinaryHeader(stream);
    std::vector<std::vector<Field>> rows(1);
    for (size_t at = 0; at < rest.size();) {
        Field f;
        const auto length = static_cast<unsigned char>(rest[at++]);
        f.null = length == 255;
        if (!f.null) {
            f.bytes = rest.substr(at, length);
            at += f.bytes.size();
        }
        if (rows.back().size() == columns)
            rows.emplace_back();
        rows.back().push_back(std::move(f));
    }
    if (rows.back().size() != columns)
        rows.pop_back();
    for (const auto& row : rows) {
        stream += {char(0), char(columns)};
        for (const Field& f : row) {
            Append32(stream, f.null ? -1 : static_cast<int32_t>(f.bytes.size()));
            stream += f.bytes;
        }
    }
    ado::AppendCopyBinaryTrailer(stream);
    tuples.clear();
    Check(ReadAll(stream, columns, pieceSize, tuples), "a written stream was refused");
    Check(tuples.size() == rows.size(), "the stream's tuples changed in number");

    // Rules: column 0 keeps its fields, column 1 writes NULL as a value, the others cut texts.
    std::vector<ado::CopyBinaryColumn> rules(columns);
    ado::RowCopy copy;
    copy.columns.resize(columns);
    if (columns > 1) {
        rules[1].nullAsValue = true;
        rules[1].nullAs = "none";
    }
    for (size_t c = 2; c < columns; ++c)
        rules[c].maxChars = maxChars;
    copy.onCut = [&](size_t, size_t column, const std::string& whole, const std::string& cut) {
        Check(column < columns && rules[column].maxChars > 0, "a column without a limit was cut");
        Check(Utf8Length(cut) == rules[column].maxChars && whole.compare(0, cut.size(), cut) == 0,
              "a cut is not the text's first characters", whole);
    };
    for (size_t r = 0; r < tuples.size(); ++r) {
        std::string out;
        ado::AppendCopyBinaryRow(tuples[r], rules, copy, r, out);
        std::vector<std::string> again;
        std::string one;
        ado::AppendCopyBinaryHeader(one);
        one += out;
        ado::AppendCopyBinaryTrailer(one);
        Check(ReadAll(one, columns, one.size(), again) && again.size() == 1, "a written row does not read back whole");
        const std::vector<Field> written = Fields(again[0]);
        for (size_t c = 0; c < columns; ++c) {
            const Field &given = rows[r][c], &w = written[c];
            if (given.null && rules[c].nullAsValue)
                Check(!w.null && w.bytes == "none", "a NULL is not written as asked");
            else if (!given.null && rules[c].maxChars > 0 && Utf8Length(given.bytes) > rules[c].maxChars)
                Check(!w.null && Utf8Length(w.bytes) == rules[c].maxChars &&
                          given.bytes.compare(0, w.bytes.size(), w.bytes) == 0,
                      "a long text was not cut to its first characters");
            else
                Check(w.null == given.null && w.bytes == given.bytes, "a field without a rule changed");
        }
    }
    return 0;
}
