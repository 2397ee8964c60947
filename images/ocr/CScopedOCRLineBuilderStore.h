#pragma once
// Hands out line builders per OCR file: one per scope, or the one the whole process shares
// (guarded by one mutex) when the scope asks for it.
#include "images/ocr/COCRLineBuilder.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CScopedOCRLineBuilderStore {
public:
    // The builder of the file (folder or path) and GUID, reading the file when it is new.
    std::shared_ptr<COCRLineBuilder> GetOCRLineBuilderStore(const std::string& path, const std::string& guid);
    // A page the scope's builder reads (the filter of its streamed read).
    void AddPage(uint32_t pageNumber);

    static std::shared_ptr<COCRLineBuilder> GetSharedBuilder(const std::string& path, const std::string& guid);
    static void ReleaseSharedBuilder();
    // m_bAutoRelease from the profile section "CScopedOCRLineBuilderStore".
    static void LoadSettings();
    static bool GetAutoRelease();

    bool m_bUseSharedStore = false;

private:
    bool UsesShared() const;

    std::shared_ptr<COCRLineBuilder> m_pBuilder;
    std::map<uint32_t, uint32_t> m_pages;
};
