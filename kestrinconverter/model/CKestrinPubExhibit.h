#pragma once
// A published exhibit (kind 12): one PubExhibitCX row. An ID of -1 marks a node whose row does
// not exist yet. Node flag bit 3 says that Date is valid.
#include "kestrinconverter/model/CKestrinNode.h"

#include <string>

namespace KestrinConv {

// Fills an empty GUID text with a new one in the 36-character lower-case form; a GUID already
// there is kept.
void EnsureGUIDText(std::string& guid);

class CKestrinPubExhibit : public CKestrinNode {
public:
    static constexpr uint8_t kDateValid = 8;

    CKestrinPubExhibit();

    void SetID(uint32_t id) { ID = id; }
    void SetNumberAndTitle(const std::string& exhibitNum, const std::string& fullTitle);
    void SetDate(uint32_t date, bool valid);
    bool IsDateValid() const { return (CKestrinNode::Flags & kDateValid) != 0; }
    void EnsureGUID() { EnsureGUIDText(GUID); }
    void SetFlagBit0(bool set);
    bool SetFlagBit2(bool set);
    // "A1 - A9"; one of the two when they are equal or the other is empty.
    std::string GetBatesRange() const;

    std::string ExhibitNum;
    std::string FullTitle;
    std::string PubExhibitName;
    std::string Type;
    std::string Author;
    std::string Recipient;
    std::string GUID;
    std::string BeginBatesStr;
    std::string EndBatesStr;
    uint32_t Date = 0;
    uint32_t Flags = 0; // the row's Flags; the node's own bits are CKestrinNode::Flags
    std::string Prefix;
    uint32_t BundleID = 0;

protected:
    CKestrinNode* CopyMembers() const override;
};

} // namespace KestrinConv
