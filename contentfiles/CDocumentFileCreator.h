#pragma once
// The content file creator that stores into a case database: each content-store operation asks
// the case database, with the content identifier (0, GUID text) and the data type 12. It is its
// own progress sink, which shows nothing.
#include "casedata/DataUtilityInterfaces.h"
#include "contentfiles/CKestrinDBContentFileCreator.h"

class CKestrinDB;

class CDocumentFileCreator : public CKestrinDBContentFileCreator, public IDataUtilityProgressInterface {
public:
    // The database stays the caller's and open for the creator's life.
    CDocumentFileCreator(CKestrinDB* database, int defaultPermissionLevel);
    ~CDocumentFileCreator() override;

    bool PutFile(const std::string& source, const std::string& guid) override;
    // A case database hands out no content file: logged, false.
    bool GetContentFile(std::string& path, const std::string& guid) override;
    bool FileExists(const std::string& guid) override;
    bool IsRAS() override;
    // <case folder>/Exhibits/<guid>.pex, built in place.
    std::string GetPathToContent(const std::string& guid) override;
    std::string GetPathToImportContent(const std::string& guid) override;
    // <case folder>/OCR/<guid>.xml.
    std::string GetPathToDocumentOCR(const std::string& guid) override;
    // One statement per few hundred GUIDs over the case's documents.
    bool RowsNaming(const std::vector<std::string>& guids, std::set<std::string>& named) override;
    virtual CKestrinDB* GetKestrinDB() { return m_pKestrinDB; }

    // ---- IDataUtilityProgressInterface: nothing is shown ----
    void SetValues(int, int, int, int) override {}
    void Step(int, const char*, const char*) override {}
    void Done() override {}

private:
    CKestrinDB* m_pKestrinDB;
};
