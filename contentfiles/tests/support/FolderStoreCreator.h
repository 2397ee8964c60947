#pragma once
// A content file creator over a content store that is a folder: the import builds in a folder
// of its own (or in the store itself) and PutFile copies what it built into the store, as a case
// database's content folder does. What the store was asked is counted.
#include "contentfiles/CKestrinDBContentFileCreator.h"

#include <filesystem>
#include <string>

namespace contentfilestest {

class CFolderStoreCreator : public CKestrinDBContentFileCreator {
public:
    CFolderStoreCreator(const std::string& store, const std::string& importFolder, int dataType = 12)
        : CKestrinDBContentFileCreator("Document", dataType, 5), m_store(store), m_import(importFolder)
    {
        std::filesystem::create_directories(store);
        std::filesystem::create_directories(importFolder);
    }
    bool PutFile(const std::string& source, const std::string& guid) override
    {
        ++puts;
        if (failPut)
            return false;
        std::error_code ec;
        const std::string target = GetPathToContent(guid);
        return source == target ||
               std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, ec);
    }
    bool GetContentFile(std::string& path, const std::string& guid) override
    {
        ++fetches;
        path = GetPathToContent(guid);
        return std::filesystem::exists(path);
    }
    bool FileExists(const std::string& guid) override { return std::filesystem::exists(GetPathToContent(guid)); }
    bool IsRAS() override { return remote; }
    std::string GetPathToContent(const std::string& guid) override { return m_store + "/" + guid + ".pex"; }
    std::string GetPathToImportContent(const std::string& guid) override { return m_import + "/" + guid + ".pex"; }
    std::string GetPathToDocumentOCR(const std::string& guid) override { return m_store + "/" + guid + ".xml"; }
    bool remote = false;
    bool failPut = false;
    int puts = 0;
    int fetches = 0;

private:
    std::string m_store, m_import;
};

} // namespace contentfilestest
