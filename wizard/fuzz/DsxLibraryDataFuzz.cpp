// The Dossane part of an import configuration read from arbitrary bytes, then handed to records
// whose document GUIDs are those read. Checks what the reader promises: units are lower case, a
// record holds at most one library document, and one holds it exactly when a GUID matched.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "wizard/sheet/CWizardSheetModel.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::InputFile("input.xml", data, size);
    CWizardSheetModel sheet;
    const int answer = sheet.IsValidVdsxData(path.c_str());
    if (answer != (sheet.IsDsxDataFound() ? 1 : 0) || (answer == 1 && sheet.GetDsxLibraryGUID().empty())) {
        std::fprintf(stderr, "DsxLibraryDataFuzz: answer %d disagrees with the GUID read\n", answer);
        std::abort();
    }
    for (const auto& doc : sheet.GetDsxLibraryDocs()) {
        for (const auto& mark : doc.marks)
            for (char c : mark.units)
                if (std::isupper(static_cast<unsigned char>(c))) {
                    std::fprintf(stderr, "DsxLibraryDataFuzz: units not lower case\n");
                    std::abort();
                }
        CDataImportData record;
        record.SetDsxDocGUID(doc.guid);
        sheet.GetData().push_back(record);
    }
    CDataImportData stranger;
    stranger.SetDsxDocGUID("\x01no such document");
    sheet.GetData().push_back(stranger);
    sheet.SetDSXLibData();
    const auto& records = sheet.GetData();
    for (size_t i = 0; i + 1 < records.size(); ++i)
        if (records[i].GetDSXLibData().docs.size() != 1) {
            std::fprintf(stderr, "DsxLibraryDataFuzz: a record holds %zu documents\n",
                         records[i].GetDSXLibData().docs.size());
            std::abort();
        }
    if (!records.back().DocDataIsEmpty()) {
        std::fprintf(stderr, "DsxLibraryDataFuzz: an unknown GUID was given a document\n");
        std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
