#pragma once
// The in-memory records of a result item's annotations: one transcript annotation
// (CResultAnnotation) or one annotation on a document page (CResultDocAnnotation). A record lives
// in one item's list, which owns it, or stands alone for the caller that asked for it.
#include "kestrinconverter/model/CIssueIDList.h"
#include "platform/mfc/COleDateTime.h"
#include "platform/win/WinPlacement.h"

#include <cstdint>
#include <memory>
#include <string>

namespace KestrinConv {

class CKestrinAnnotation;
class CKestrinExhibitAnnotation;

// What both record kinds hold. The date of a record made from a node is its day, 00:00:00.
class CResultAnnotationBase {
public:
    CResultAnnotationBase() = default;
    CResultAnnotationBase(const CResultAnnotationBase& other);
    CResultAnnotationBase& operator=(const CResultAnnotationBase&) = delete;
    virtual ~CResultAnnotationBase() = default;

    // Takes the list (which may be null), dropping the one held.
    void SetIssues(std::unique_ptr<CIssueIDList> issues) { m_issues = std::move(issues); }
    CIssueIDList* GetIssues() const { return m_issues.get(); }
    void SetComment(const std::string& text) { m_comment = text; }
    void SetUserName(const std::string& text) { m_userName = text; }
    void SetLocator(const std::string& text) { m_locator = text; }
    std::string GetComment() const { return m_comment; }
    std::string GetUserName() const { return m_userName; }
    std::string GetLocator() const { return m_locator; }
    void SetDate(const COleDateTime& date) { m_date = date; }
    COleDateTime GetDate() const { return m_date; }
    void SetPID(uint32_t id) { m_pid = id; }
    uint32_t GetPID() const { return m_pid; }

protected:
    // The shared fields from an annotation node: id, comment, user, locator, day, issues.
    void TakeNode(uint32_t id, const std::string& comment, const std::string& userName,
                  const std::string& locator, uint32_t packedDate, const CIssueIDList* issues);

    std::string m_comment;
    std::string m_locator;
    std::string m_userName;
    std::unique_ptr<CIssueIDList> m_issues;
    COleDateTime m_date;
    uint32_t m_pid = 0;
};

class CResultAnnotation : public CResultAnnotationBase {
public:
    CResultAnnotation() = default;
    explicit CResultAnnotation(const CKestrinAnnotation& node);
    // The copy has no next record.
    CResultAnnotation(const CResultAnnotation& other);

    void SetRange(uint32_t start, uint32_t end)
    {
        m_start = start;
        m_end = end;
    }
    uint32_t GetStart() const { return m_start; }
    uint32_t GetEnd() const { return m_end; }

    CResultAnnotation* next = nullptr;

private:
    uint32_t m_start = 0;
    uint32_t m_end = 0;
};

class CResultDocAnnotation : public CResultAnnotationBase {
public:
    CResultDocAnnotation() = default;
    // Page and rectangle from the node; the parent file from the two further arguments.
    CResultDocAnnotation(const CKestrinExhibitAnnotation& node, const std::string& fileGuid, uint16_t fileNumber);
    CResultDocAnnotation(const CResultDocAnnotation& other);

    void SetLocation(uint16_t page, const RECT& rect)
    {
        m_page = page;
        m_rect = rect;
    }
    void GetLocation(uint16_t& page, RECT& rect) const
    {
        page = m_page;
        rect = m_rect;
    }
    void SetParentFile(const std::string& guid, uint16_t fileNumber)
    {
        m_fileGuid = guid;
        m_fileNumber = fileNumber;
    }
    void GetParentFile(std::string& guid, uint16_t& fileNumber) const
    {
        guid = m_fileGuid;
        fileNumber = m_fileNumber;
    }

    CResultDocAnnotation* next = nullptr;

private:
    uint16_t m_page = 0;
    uint16_t m_fileNumber = 0;
    std::string m_fileGuid;
    RECT m_rect;
};

} // namespace KestrinConv
