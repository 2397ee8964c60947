#pragma once
// The case database's way to portable exhibit files (IPortableExhibitFiles) over the PEX file
// factory. Its callers expect null or a code, never an exception: a file that cannot be opened
// gives null, a failed copy false with a text, a failed build 1001 or 1002.
#include "exhibits/pex/CPexAuxData.h"
#include "kestrindb/core/KestrinPortableExhibits.h"

// A record handed to the case database.
class CSeamPexAuxData : public IPexAuxData {
public:
    void SetName(const std::string& name) override { m_data.m_strName = name; }
    CPexAuxData m_data;
};

class CPortableExhibitFilesAdapter : public IPortableExhibitFiles {
public:
    std::unique_ptr<IPortableExhibitFile> OpenPEXFile(const std::string& path, int flag) override;
    bool CopyPEXFile(const std::string& source, const std::string& target, const IPexAuxData& auxData,
                     const std::string& ocrSource, bool failIfExists, std::string& systemError) override;
    bool ExtractFirstDocument(const std::string& path, std::string& documentPath) override;
    int BuildFromDocument(const std::string& target, const std::string& documentPath, const std::string& guid,
                          const std::string& title, bool failIfExists) override;
};
