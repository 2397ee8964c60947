#pragma once
// The content-file creator of the Kestrin project conversion: it composes one portable exhibit
// from a document's page files at a path given in advance and touches no case rows or folders
// of its own (the conversion adds the exhibit to the case afterwards).
#include "casedata/DataUtilityInterfaces.h"
#include "contentfiles/CKestrinDBContentFileCreator.h"

#include <string>

class CPEXFileCreator : public CKestrinDBContentFileCreator, public IDataUtilityProgressInterface {
public:
    explicit CPEXFileCreator(std::string outputPath);
    ~CPEXFileCreator() override;

    // The built file is already where it belongs: nothing is copied.
    bool PutFile(const std::string&, const std::string&) override { return true; }
    bool GetContentFile(std::string&, const std::string&) override { return false; }
    bool FileExists(const std::string&) override { return false; }
    bool IsRAS() override { return false; }
    std::string GetPathToContent(const std::string&) override { return m_strOutputPath; }
    std::string GetPathToImportContent(const std::string&) override { return m_strOutputPath; }
    std::string GetPathToDocumentOCR(const std::string&) override { return {}; }

    // ---- IDataUtilityProgressInterface: the conversion shows its own progress ----
    void SetValues(int, int, int, int) override {}
    void Step(int, const char*, const char*) override {}
    void Done() override {}

    const std::string& GetOutputPath() const { return m_strOutputPath; }

private:
    std::string m_strOutputPath;
};
