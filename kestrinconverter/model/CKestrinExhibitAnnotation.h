#pragma once
// An exhibit annotation (type 2): one ExhibitAnnotationCX row, a note on a rectangle of a page
// of a published exhibit's file.
#include "kestrinconverter/model/CKestrinAnnotationBase.h"

namespace KestrinConv {

struct SAnnotationRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

// The author an exhibit annotation starts with.
struct SAnnotationUser {
    uint32_t UserID = 0;
    std::string UserName;
};

class CKestrinExhibitAnnotation : public CKestrinAnnotationBase {
public:
    explicit CKestrinExhibitAnnotation(const SAnnotationUser* user = nullptr);

    std::unique_ptr<CKestrinAnnotationBase> Clone() const override;
    bool IsBlank() const override { return !HasIssues() && IsEmpty(); }
    bool IsEmpty() const override { return !DateValid && Comments.empty() && Attachment.empty(); }
    uint32_t GetDate() const override { return DateValid ? Date : 0; }

    void SetPlacement(const SAnnotationRect& rect, uint32_t fileID, uint32_t pageNum, uint32_t pubExhibitID);
    // Null texts give empty ones; an empty or missing issue list holds the one id 0.
    void SetContent(uint32_t date, std::unique_ptr<CIssueIDList> issues, uint32_t properIssueListID,
                    const char* comments, const char* attachment);

    uint32_t FileID = 0;
    uint32_t PageNum = 0;
    uint32_t PubExhibitID = 0;
    SAnnotationRect Rect;
    uint8_t DateValid = 0;
    uint32_t UserID = 0;
    uint32_t ProperIssueListID = static_cast<uint32_t>(-1);
};

} // namespace KestrinConv
