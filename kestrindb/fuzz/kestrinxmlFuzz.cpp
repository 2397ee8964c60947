// A style sheet or transcript-information file from outside, loaded by the case database's XML
// document: its DTD read, or the file repaired into the document's scratch folder when the DTD
// cannot be read. The source file stays as it was, and the repair of its text alone agrees with
// what the load used.
#include "kestrindb/database/CKestrinXMLDoc.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using fuzzsupport::Check;

std::string Contents(const std::string& path)
{
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
            text.append(chunk, n);
        std::fclose(f);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::UseDtdProgramFolder();
    static const std::string folder = fuzzsupport::ScratchFolder();
    const std::string path = folder + "/sheet.xsl";
    fuzzsupport::WriteFile(path, data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);
    {
        CKestrinXMLDoc doc(1, false);
        if (doc.Load(path.c_str(), true)) {
            doc.GetDocKind();
            doc.GetDocumentElement();
        }
        Check(Contents(path) == input, "the load changed its source");
    }
    std::string repaired;
    if (CKestrinXMLDoc::RepairDocType(input, "/nowhere/", repaired))
        Check(repaired.size() + 4096 > input.size(), "the repair lost text");
    CKestrinXMLDoc text(3, true);
    text.CreateDOM(input.c_str());
    return 0;
}
