/*
 * Builds annotation records from tree nodes or from other records. The node constructors pass the
 * shared fields through TakeNode and then add their own position, while the copy constructors lean
 * on the base copy. Each path clones the issue list, so a record can outlive its source.
 */
#include "kestrinconverter/model/CResultAnnotation.h"

#include "kestrinconverter/model/CKestrinAnnotation.h"
#include "kestrinconverter/model/CKestrinExhibitAnnotation.h"

namespace KestrinConv {

// Written by hand because the issue list is held by a unique_ptr; a field added to the class must
// be added here too.
CResultAnnotationBase::CResultAnnotationBase(const CResultAnnotationBase& other)
    : m_comment(other.m_comment), m_locator(other.m_locator), m_userName(other.m_userName),
      m_issues(other.m_issues ? other.m_issues->Clone() : nullptr), m_date(other.m_date), m_pid(other.m_pid)
{
}

void CResultAnnotationBase::TakeNode(uint32_t id, const std::string& comment, const std::string& userName,
                                     const std::string& locator, uint32_t packedDate, const CIssueIDList* issues)
{
    m_pid = id;
    m_comment = comment;
    m_userName = userName;
    m_locator = locator;
    // Year above bit 16, then a byte each for month and day: 0x07E8030F is 15 March 2024.
    m_date = COleDateTime(static_cast<int>(packedDate >> 16), static_cast<int>((packedDate >> 8) & 0xFF),
                          static_cast<int>(packedDate & 0xFF), 0, 0, 0);
    m_issues = issues ? issues->Clone() : nullptr;
}

CResultAnnotation::CResultAnnotation(const CKestrinAnnotation& node)
{
    TakeNode(node.ID, node.Comments, node.UserName, node.GetAttachment(), node.GetDate(), node.Issues.get());
    m_start = node.Range.GetStart().GetPacked();
    m_end = node.Range.GetEnd().GetPacked();
}

CResultAnnotation::CResultAnnotation(const CResultAnnotation& other)
    : CResultAnnotationBase(other), m_start(other.m_start), m_end(other.m_end)
{
}

CResultDocAnnotation::CResultDocAnnotation(const CKestrinExhibitAnnotation& node, const std::string& fileGuid,
                                           uint16_t fileNumber)
    : m_page(static_cast<uint16_t>(node.PageNum)), m_fileNumber(fileNumber), m_fileGuid(fileGuid)
{
    TakeNode(node.ID, node.Comments, node.UserName, node.GetAttachment(), node.GetDate(), node.Issues.get());
    m_rect.left = node.Rect.Left;
    m_rect.top = node.Rect.Top;
    m_rect.right = node.Rect.Right;
    m_rect.bottom = node.Rect.Bottom;
}

// The next pointer is not copied and takes its null default, so the copy starts outside any chain.
CResultDocAnnotation::CResultDocAnnotation(const CResultDocAnnotation& other)
    : CResultAnnotationBase(other), m_page(other.m_page), m_fileNumber(other.m_fileNumber),
      m_fileGuid(other.m_fileGuid), m_rect(other.m_rect)
{
}

} // namespace KestrinConv
