// Word-index files as any program on the case may have left them: bytes of any length seen as
// rows of every row type. Walks never fault, count what the size holds, and every row reads
// back as the bytes it came from.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "wordindex/files/TLookupTable.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
using fuzzsupport::Check;

template <typename Row>
void Walk(std::vector<uint8_t>& bytes, size_t usedBytes)
{
    TLookupTable<Row> table;
    table.Attach(static_cast<uint32_t>(bytes.size()), bytes.empty() ? nullptr : bytes.data());
    const uint32_t n = table.GetCount();
    Check(n == (bytes.empty() ? 0 : bytes.size() / TLookupTable<Row>::kRowSize), "row count");
    uint32_t walked = 0;
    for (TRowPtr<Row> row = table.First(); row; row = table.Next()) {
        Check(table.IndexOf(row) == walked, "index of a walked row");
        uint8_t again[TLookupTable<Row>::kRowSize] = {};
        TRowCodec<Row>::Encode(*row, again);
        Check(std::memcmp(again, row.Bytes(), usedBytes) == 0, "a row does not read back as its bytes");
        ++walked;
    }
    Check(walked == n, "walk length");
    Check(!table.GetAt(n), "a row past the end");
    if (n) {
        Check(table.GetCursorOffset() == (n - 1) * TLookupTable<Row>::kRowSize, "cursor after the walk");
        Check(static_cast<bool>(table.GetCurrent()), "current row after the walk");
        uint32_t back = 0;
        while (table.Prev())
            ++back;
        Check(back == n - 1 && table.GetCursorOffset() == 0, "walk back");
        const Row first = *table.GetAt(0);
        Check(table.SetAt(n - 1, first) && *table.GetAt(n - 1) == first, "write in place");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    Walk<char>(bytes, 1);
    Walk<SLookTextRow>(bytes, 8);
    Walk<SLookWordRow>(bytes, 8);
    Walk<SWordIndexRow>(bytes, 14);
    Walk<SWordIndexRawRow>(bytes, 18);
    Walk<SLookDocIdRow>(bytes, 6);
    Walk<SLookPageRow>(bytes, 8);
    Walk<SLookSpeechRow>(bytes, 8);
    Walk<SPageIndexRow>(bytes, 4);
    Walk<SSpeechIndexRow>(bytes, 10);
    Walk<SVTPageIndexRow>(bytes, 8);
    Walk<SSortWordIndexRow>(bytes, 10);
    Walk<SLookSortWordIndexRow>(bytes, 4);
    Walk<SWordWheelRow>(bytes, 18);
    Walk<SWordWheelRowEx>(bytes, 22);
    Walk<SResultSetRow>(bytes, 28); // the last four bytes are not used
    return 0;
}
