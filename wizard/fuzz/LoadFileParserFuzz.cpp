// Load-file bytes read under each known format (the first byte chooses it). Checks what the
// parser promises: rows are numbered 1, 2, ... and end; no field has blanks or tabs at its ends;
// and where a format has no qualifier, no field holds its field delimiter or a line end.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "wizard/loadfile/CLoadFileDataStore.h"
#include "wizard/loadfile/CLoadFileLSPData.h"
#include "wizard/loadfile/CLoadFileParser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void Fail(const char* what, int row)
{
    fuzzsupport::Fail((std::string(what) + " (row " + std::to_string(row) + ")").c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string path = fuzzsupport::InputFile("input.dat", data + 1, size - 1);
    const CLSPDataStore& row = CLoadFileDataStore::k_arrLSPDataStore[data[0] % CLoadFileDataStore::k_arrLSPDataStoreSize];
    const CLoadFileLSPData lsp(row);
    CLoadFileParser parser;
    if (!parser.Open(path))
        Fail("the file did not open", 0);
    parser.Start(lsp.m_fieldDelim.GetValue(), lsp.m_subfieldDelim.GetValue(), lsp.m_textQual.GetValue(),
                 lsp.m_rowDelim.GetValue(), row.m_strName);
    const bool unqualified = lsp.m_textQual.GetValue().empty() && !parser.ReadsUtf8();
    std::vector<std::string> fields;
    int expected = 1;
    for (int number; (number = parser.ReadRow(fields)) != -1; ++expected) {
        if (number != expected || static_cast<size_t>(number) > size)
            Fail("rows are not numbered in order", number);
        for (const auto& field : fields) {
            if (!field.empty() && (field.front() == ' ' || field.front() == '\t' || field.back() == ' ' ||
                                   field.back() == '\t'))
                Fail("a field keeps blanks at its ends", number);
            if (unqualified && (field.find(lsp.m_fieldDelim.GetValue()[0]) != std::string::npos ||
                                field.find('\n') != std::string::npos))
                Fail("an unqualified field holds a delimiter", number);
        }
    }
    std::remove(path.c_str());
    return 0;
}
