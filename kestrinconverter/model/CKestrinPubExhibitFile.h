#pragma once
// A file of a published exhibit (kind 13): one PubExhibitFileCX row. Node flag bit 4 says the
// file is a PDF, bit 5 that it is visible.
#include "kestrinconverter/model/CKestrinNode.h"

#include <string>

namespace KestrinConv {

class CKestrinPubExhibitFile : public CKestrinNode {
public:
    static constexpr uint8_t kPdf = 16;
    static constexpr uint8_t kVisible = 32;

    CKestrinPubExhibitFile();

    void SetID(uint32_t id) { ID = id; }
    // Without a title the file's name (with its extension) is taken from the path.
    void Set(uint32_t pubExhibitID, const std::string& origPath, uint32_t type, const char* title, bool visible,
             bool pdf);
    const std::string& GetExtension();
    // The name the file has in the case folder: GUID and extension.
    std::string GetStoredName();
    void EnsureGUID();
    void SetOrderNum(uint32_t n) { OrderNum = n; }
    void SetNumImages(uint32_t n) { NumImages = n; }
    bool IsVisible() const { return (Flags & kVisible) != 0; }
    bool IsPdf() const { return (Flags & kPdf) != 0; }
    void SetVisible(bool on);
    void SetPdf(bool on);

    uint32_t PubExhibitID = 0;
    std::string OrigPath;
    std::string Title;
    std::string GUID;
    uint32_t Type = 0;
    std::string Extension;
    uint32_t OrderNum = 0;
    uint32_t NumImages = 1;

protected:
    CKestrinNode* CopyMembers() const override;
};

} // namespace KestrinConv
