#pragma once
// An issue (one IssueCX row, with the current user's settings) and an exhibit.
// An ID of -1 marks an issue without an id yet; issue 0 is the default issue.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KestrinConv {

constexpr uint32_t kIssueColourCount = 22;

class CKestrinIssue {
public:
    CKestrinIssue() = default;

    // A colour not chosen yet follows from the id.
    void SetID(uint32_t id);
    // A colour of -1 keeps the one chosen already.
    void Set(const std::string& name, int32_t color, uint8_t flag1, uint8_t flag2);
    std::unique_ptr<CKestrinIssue> Clone() const;
    // The name escaped for XML text, worked out once: a later change of the name keeps it.
    const std::string& GetEscapedName() const;

    uint32_t ID = static_cast<uint32_t>(-1);
    std::string Name;
    std::string Second;
    int32_t ColorIndex = -1;
    uint8_t Flag1 = 1;
    uint8_t Flag2 = 0;
    bool IsActive = true;
    bool IsQuickMark = false;

private:
    mutable std::string m_escapedName;
};

// An exhibit (one ExhibitCX row).
class CKestrinExhibit {
public:
    void Set(const std::string& description, uint32_t typeID, uint32_t exhibitFlags);
    std::unique_ptr<CKestrinExhibit> Clone() const;

    uint32_t ID = static_cast<uint32_t>(-1);
    std::string Description;
    uint32_t TypeID = 0;
    uint32_t ExhibitFlags = 0;
};

} // namespace KestrinConv
