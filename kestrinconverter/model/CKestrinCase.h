#pragma once
// The case (kind 14): one CaseCX row's case facts, with a packed form (little-endian; texts end
// with their NUL). An ID of -1 marks a case whose row does not exist yet. Its clone is a bare
// node; Copy gives a full one.
#include "kestrinconverter/model/CKestrinNode.h"

#include <memory>
#include <string>
#include <vector>

namespace KestrinConv {

class CKestrinCase : public CKestrinNode {
public:
    static constexpr size_t kPackedFixedSize = 31;

    CKestrinCase();
    // From the packed form; the kind stays -1. Check Unpack's answer through FromPacked when the
    // bytes come from outside.
    CKestrinCase(size_t length, const uint8_t* bytes);

    void SetID(uint32_t id) { ID = id; }
    void SetDateCreated(uint32_t date, bool valid);
    void SetDateImported(uint32_t date, bool valid);
    void SetDateUpdated(uint32_t date, bool valid);
    void SetMain(const std::string& caseTitle, const std::string& client, const std::string& guid);
    std::unique_ptr<CKestrinCase> Copy() const;

    std::vector<uint8_t> Pack() const;
    // Reads within the length; false for a short buffer or a text without its NUL, the members
    // past the point read keeping their values.
    bool Unpack(size_t length, const uint8_t* bytes);

    std::string GUID;
    uint32_t DateCreated = 0;
    uint32_t DateCreatedValid = 0;
    uint32_t DateImported = 0;
    uint32_t DateImportedValid = 0;
    uint32_t DateUpdated = 0;
    uint32_t DateUpdatedValid = 0;
    std::string CaseTitle;
    std::string CaseNumber;
    std::string CaseType;
    std::string Client;
    std::string Reference;
    std::string Version;
    std::string CompanyName;
    std::string Phone;
    std::string Fax;
    std::string Email;
    std::string SchedulingPage;

private:
    std::string* Texts(int i);
};

} // namespace KestrinConv
