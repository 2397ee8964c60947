// A clone on PostgreSQL reads the source's rows as COPY text lines from the server and writes
// them back, field by field, into the target's COPY: a text from a case database must arrive
// as the same text, and a line must keep its fields apart whatever bytes they hold. The input's
// first byte is the longest text a column takes (0: no limit), the rest a line as the server
// sends it; the same rest is also written as one text and read back.
#include "platform/ado/postgres/PgCopyText.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/win/Utf8.h"

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using fuzzsupport::Check;

size_t Count(std::string_view text, char c)
{
    size_t n = 0;
    for (char x : text)
        n += x == c;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t maxChars = data[0] % 16;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    // Written as one field, a text reads back as itself and holds no field or line end.
    std::string field;
    ado::AppendCopyText(ado::Variant(text), field);
    Check(field.find('\t') == std::string::npos && field.find('\n') == std::string::npos,
          "a written field holds a tab or a line end", field);
    Check(ado::CopyTextValue(field) == text, "a text does not read back as written", field);

    // A line as the server sends it: one field a column, NULLs written as the column asks and
    // long texts cut; the line keeps its fields and ends once.
    std::string_view line(text);
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (line.find('\n') != std::string_view::npos)
        return 0; // the server sends a line at a time
    ado::RowCopy copy;
    for (size_t i = 0; i <= Count(line, '\t'); ++i) {
        ado::RowCopy::Column c;
        c.name = "c" + std::to_string(i);
        c.maxChars = i % 2 ? maxChars : 0;
        if (i % 3 == 2)
            c.nullAs = ado::Variant(std::string("none"));
        copy.columns.push_back(c);
    }
    size_t cuts = 0;
    copy.onCut = [&](size_t, size_t column, const std::string& whole, const std::string& cut) {
        ++cuts;
        Check(column < copy.columns.size() && copy.columns[column].maxChars > 0, "a column without a limit was cut");
        Check(Utf8Length(cut) == copy.columns[column].maxChars && whole.compare(0, cut.size(), cut) == 0,
              "a cut is not the text's first characters", whole);
    };
    std::string out;
    ado::AppendCopyRow(text, copy, 0, out);
    Check(!out.empty() && out.back() == '\n' && Count(out, '\n') == 1, "the line does not end once", out);
    Check(Count(out, '\t') == Count(line, '\t'), "the line's fields changed in number", out);
    size_t start = 0, read = 0;
    for (size_t column = 0; column < copy.columns.size(); ++column) {
        const size_t stop = out.find_first_of("\t\n", start);
        const std::string_view written(out.data() + start, stop - start);
        const size_t readStop = std::min(line.find('\t', read), line.size());
        const std::string_view given = line.substr(read, readStop - read);
        const ado::RowCopy::Column& c = copy.columns[column];
        // A NULL is written as the column's value for NULL, uncut.
        if (given == "\\N")
            Check(written == (c.nullAs.IsNullOrEmpty() ? "\\N" : "none"), "a NULL is not written as asked", out);
        else if (c.maxChars > 0)
            Check(Utf8Length(ado::CopyTextValue(written)) <= c.maxChars, "a long text was not cut", out);
        else
            Check(written == given, "a field without a rule changed", out);
        start = stop + 1;
        read = readStop + 1;
    }
    (void)cuts;
    return 0;
}
