#pragma once
// A bundle a case received (one BundleCX row): the transcripts and exhibits a firm issued, with
// the case's descriptors as that firm gave them, its contact details and three dates. It
// carries kind 14, the case's kind, only as its own tag: no reader makes a bundle from a kind,
// so kind 14 always reads back as a case node. An ID of -1 marks a bundle not stored yet.
#include "kestrinconverter/model/CKestrinLists.h"
#include "kestrinconverter/model/CKestrinNode.h"

#include <string>

namespace KestrinConv {

class CKestrinBundle : public CKestrinNode {
public:
    CKestrinBundle()
    {
        Kind = kCase;
        ID = static_cast<uint32_t>(-1);
    }

    void SetID(uint32_t id) { ID = id; }
    void SetTitleClientGuid(const std::string& caseTitle, const std::string& client, const std::string& guid)
    {
        CaseTitle = caseTitle;
        Client = client;
        GUID = guid;
    }
    void SetDateCreated(uint32_t date, bool valid) { DateCreated = date, DateCreatedValid = valid; }
    void SetDateImported(uint32_t date, bool valid) { DateImported = date, DateImportedValid = valid; }
    void SetDateUpdated(uint32_t date, bool valid) { DateUpdated = date, DateUpdatedValid = valid; }
    void GetDateCreated(uint32_t& date, bool& valid) const { date = DateCreated, valid = DateCreatedValid; }
    void GetDateImported(uint32_t& date, bool& valid) const { date = DateImported, valid = DateImportedValid; }
    void GetDateUpdated(uint32_t& date, bool& valid) const { date = DateUpdated, valid = DateUpdatedValid; }

    std::string GUID;
    uint32_t DateCreated = 0;
    bool DateCreatedValid = false;
    uint32_t DateImported = 0;
    bool DateImportedValid = false;
    uint32_t DateUpdated = 0;
    bool DateUpdatedValid = false;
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
};

// The bundles of a case; it destroys them with itself.
class CKestrinBundleList : public COwningList<CKestrinBundle> {};

} // namespace KestrinConv
