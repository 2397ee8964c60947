#pragma once
// What transcript annotations, exhibit annotations and the annotation filter share. Annotations
// are not tree nodes: they live in annotation sets, which own them.
#include "kestrinconverter/model/CIssueIDList.h"
#include "kestrinconverter/model/KestrinText.h"

#include <memory>
#include <optional>
#include <string>

namespace KestrinConv {

class CKestrinAnnotationBase {
public:
    static constexpr uint32_t kTranscriptAnnotation = 1;
    static constexpr uint32_t kExhibitAnnotation = 2;

    CKestrinAnnotationBase() = default;
    CKestrinAnnotationBase(const CKestrinAnnotationBase&) = delete;
    CKestrinAnnotationBase& operator=(const CKestrinAnnotationBase&) = delete;
    virtual ~CKestrinAnnotationBase() = default;

    virtual std::unique_ptr<CKestrinAnnotationBase> Clone() const = 0;
    virtual bool IsBlank() const = 0;
    virtual bool IsEmpty() const = 0;
    // Comments with every tab, carriage return and line feed as a blank; none for a filter.
    virtual std::optional<std::string> GetFlatComments() const;
    virtual uint32_t GetDate() const { return Date; }
    // Adds the ids of the list that Issues lacks; the list's count.
    virtual int MergeIssues(const CIssueIDList& list);
    virtual const std::string& GetAttachment() const { return Attachment; }

    uint32_t Type = 0;
    uint32_t ID = 0;
    uint32_t Date = 0;
    std::unique_ptr<CIssueIDList> Issues;
    std::string UserName;
    std::string Comments;
    std::string Attachment;
    uint8_t FollowUp = 0;
    uint8_t Importance = 0;
    uint8_t CitationComment = 0;
    uint32_t Weight = 0;
    uint32_t Flags = 0;

protected:
    bool HasIssues() const { return Issues && Issues->GetCount() > 0; }
    // Takes the list, or a new one following events; an empty list then holds the one id 0.
    void ReplaceIssues(std::unique_ptr<CIssueIDList> issues);
    void CopyIssuesFrom(const CKestrinAnnotationBase& other);
};

} // namespace KestrinConv
