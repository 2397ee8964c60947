#pragma once
// One result of a long operation (an error, a warning, a piece of information), built in
// layers: a message, ordered category texts, a standard type and a detail text. Callers make a
// CDetailedProcessInformation on the stack and hand it to the list, which keeps a copy.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ProcInfoMgmt {

// In the order of importance: a lower value is more important.
enum EStdType : uint32_t { eFatalError = 0, eError = 1, eWarning = 2, eInformation = 3, eQuestion = 4, eUnknown = 5 };

// "Fatal Error", "Error", "Warning", "Information", "Question"; "Unknown" for 5 and above.
const char* GetStdTypeName(uint32_t type);

// Entries clone their details and delete them through this class, so a derived detail is
// copied and destroyed whole.
class CProcInfoCategoryDetail {
public:
    explicit CProcInfoCategoryDetail(std::string text = {}) : m_strText(std::move(text)) {}
    virtual ~CProcInfoCategoryDetail() = default;
    virtual CProcInfoCategoryDetail* Clone() const { return new CProcInfoCategoryDetail(*this); }
    virtual void Assign(const CProcInfoCategoryDetail& other)
    {
        if (&other != this)
            m_strText = other.m_strText;
    }
    const std::string& GetText() const { return m_strText; }

private:
    std::string m_strText;
};

class IProcessInformation {
public:
    virtual ~IProcessInformation() = default;
    virtual IProcessInformation* Clone() const = 0;
    virtual std::string GetText() const = 0;
    virtual uint32_t GetType() const { return eUnknown; }

    uint32_t GetId() const { return m_nId; }
    void SetId(uint32_t id) { m_nId = id; }
    int CompareId(const IProcessInformation* other) const;

private:
    uint32_t m_nId = 0;
};

class CBasicProcessInformation : public IProcessInformation {
public:
    CBasicProcessInformation() = default;
    explicit CBasicProcessInformation(std::string message) : m_strMessage(std::move(message)) {}
    explicit CBasicProcessInformation(const char* message) : m_strMessage(message ? message : "") {}
    IProcessInformation* Clone() const override { return new CBasicProcessInformation(*this); }
    std::string GetText() const override { return m_strMessage; }

    const std::string& GetMessage() const { return m_strMessage; }
    int CompareTitle(const CBasicProcessInformation* other) const;

private:
    std::string m_strMessage;
};

class CCategorizedProcessInformation : public CBasicProcessInformation {
public:
    using CBasicProcessInformation::CBasicProcessInformation;
    CCategorizedProcessInformation(const CCategorizedProcessInformation& other);
    CCategorizedProcessInformation& operator=(const CCategorizedProcessInformation&) = delete;
    IProcessInformation* Clone() const override { return new CCategorizedProcessInformation(*this); }
    // The categories in ascending rank, each followed by CR LF, then the message.
    std::string GetText() const override;

    // Stores a copy when the rank has no detail yet; the first detail of a rank stays.
    void AddCategoryDetail(int32_t rank, const CProcInfoCategoryDetail* detail);
    // Changes the text of a rank that has a detail.
    void UpdateCategoryDetail(int32_t rank, const CProcInfoCategoryDetail* detail);
    // The stored detail (still the entry's) or null.
    const CProcInfoCategoryDetail* GetCategoryDetail(int32_t rank) const;
    // Entries without the category sort after those with it.
    int CompareCategory(const CCategorizedProcessInformation* other, int32_t rank) const;

private:
    std::map<int32_t, std::unique_ptr<CProcInfoCategoryDetail>> m_categories;
};

class CStdTypedProcessInformation : public CCategorizedProcessInformation {
public:
    CStdTypedProcessInformation() = default;
    CStdTypedProcessInformation(const std::string& message, uint32_t type)
        : CCategorizedProcessInformation(message), m_nType(type)
    {
    }
    CStdTypedProcessInformation(const char* message, uint32_t type)
        : CCategorizedProcessInformation(message), m_nType(type)
    {
    }
    IProcessInformation* Clone() const override { return new CStdTypedProcessInformation(*this); }
    std::string GetText() const override;
    uint32_t GetType() const override { return m_nType; }
    int CompareType(const CStdTypedProcessInformation* other) const;

private:
    uint32_t m_nType = eUnknown;
};

class CDetailedProcessInformation : public CStdTypedProcessInformation {
public:
    CDetailedProcessInformation() = default;
    CDetailedProcessInformation(const std::string& message, uint32_t type, std::string detail)
        : CStdTypedProcessInformation(message, type), m_strDetail(std::move(detail))
    {
    }
    CDetailedProcessInformation(const char* message, uint32_t type, const char* detail)
        : CStdTypedProcessInformation(message, type), m_strDetail(detail ? detail : "")
    {
    }
    IProcessInformation* Clone() const override { return new CDetailedProcessInformation(*this); }
    std::string GetText() const override;
    const std::string& GetDetail() const { return m_strDetail; }

private:
    std::string m_strDetail;
};

} // namespace ProcInfoMgmt
