// An auto-load description read from arbitrary bytes and applied to a small load file. Checks
// what the reader promises: an accepted description has valid markers, a field delimiter other
// than its subfield delimiter, and a mapping for every field of the first row.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "wizard/loadfile/CLoadFileDataStore.h"
#include "wizard/sheet/CWizardSheetModel.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string loadFile = fuzzsupport::ScratchFolder() + "/input.txt";
    fuzzsupport::WriteFixture(loadFile, "a,b;c|d e\t\"f\",g\r\nh\r\n");
    const std::string description = fuzzsupport::InputFile("input.xml", data, size);
    static CLoadFileDataStore store;
    CWizardSheetModel sheet;
    sheet.GetLoadFileMgr().Initialize(store, nullptr);
    if (sheet.IsValidAutoLoadFile(loadFile.c_str(), description.c_str()) == 1) {
        const CLoadFileLSPData& lsp = sheet.GetLoadFileMgr().m_currentLSP;
        if (!IsValidMarker(lsp.m_fieldDelim.GetDisplayText()) || !IsValidMarker(lsp.m_textQual.GetDisplayText()) ||
            !IsValidMarker(lsp.m_rowDelim.GetDisplayText()) ||
            lsp.m_fieldDelim.GetDisplayText() == lsp.m_subfieldDelim.GetDisplayText()) {
            std::fprintf(stderr, "AutoLoadDescriptionFuzz: an accepted description has a bad marker\n");
            std::abort();
        }
        if (lsp.m_vecMappings.size() < sheet.GetColumnNames().size()) {
            std::fprintf(stderr, "AutoLoadDescriptionFuzz: a column lost its mapping\n");
            std::abort();
        }
    }
    std::remove(description.c_str());
    return 0;
}
