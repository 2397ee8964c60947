#pragma once
// The base of the documents whose loads read the DTD their DOCTYPE names (the bundle family, the
// case database's style sheets, the OCR documents): the parser made ready for such a load, the
// object's own scratch folder, the parse of a text as if read from a folder, and the repaired copy
// of a file whose DTD cannot be read, written into the scratch folder and loaded in its place.
// What a repair changes is the derived document's.
#include "fileutil/xml/XMLDoc.h"

#include <functional>
#include <memory>
#include <string>

class CTempFolder;

class CDtdXMLDoc : public XMLDoc {
public:
    explicit CDtdXMLDoc(int parserLevel = 1, bool freeThreaded = false);
    ~CDtdXMLDoc() override;

    // The object's scratch folder (made on first use), ending with a separator; empty when it
    // cannot be made.
    std::string GetScratchFolder();

protected:
    // The DOM ready for a load of this kind: externals resolved from the DTD folders and the
    // scratch folder.
    bool PrepareParser();
    // The text parsed into the prepared DOM as if read from a file in the folder, so that a DTD
    // named beside it is found; nothing is written, and no parse error asks for a repair.
    HRESULT ParseAsIfIn(const std::string& folder, const char* text);
    // Whether a parse error's reason names an unreadable ".dtd" resource of a file's load, which
    // a repaired copy may mend.
    bool AsksForRepair(const CString& reason) const;
    // Writes the document's file into the scratch folder under its own name, its text passed
    // through the repair (kept as it is where the repair answers false), and points the document
    // at the copy. The source is only read.
    using RepairText = std::function<bool(const std::string& source, std::string& repaired)>;
    bool WriteRepairedCopy(const RepairText& repair);

private:
    bool m_bFromText = false;
    std::unique_ptr<CTempFolder> m_pScratch;
};
