#pragma once
// An offline document (kind 8): one OfflineDocCX row, a transcript kept available offline on one
// computer. Node flag bit 6 is set while it is active; the table stores the inverse.
#include "kestrinconverter/model/CKestrinDocRef.h"
#include "kestrinconverter/model/KestrinRows.h"

namespace KestrinConv {

class CKestrinOfflineDoc : public CKestrinDocRef {
public:
    static constexpr uint8_t kActive = 64;

    CKestrinOfflineDoc() { Kind = kOfflineDoc; }
    CKestrinOfflineDoc(CKestrinNode* parent, const std::string& name, const std::string& title,
                       const std::string& computerName);
    CKestrinOfflineDoc(const CKestrinTranscript& transcript, const std::string& computerName);
    explicit CKestrinOfflineDoc(const COfflineDocAccessor& row);

    bool ReadRecord(const COfflineDocAccessor& row);
    bool WriteRecord(COfflineDocAccessor& row) const;
    std::string GetFileName() const override { return FileBase + ".ptx"; }

    bool IsActive() const { return (CKestrinNode::Flags & kActive) != 0; }
    void SetActive(bool active);
    uint32_t GetTranscriptItemID() const { return ItemID; }
    void SetTranscriptItemID(uint32_t id) { ItemID = id; }

    std::string ComputerName;

protected:
    CKestrinNode* CopyMembers() const override;
};

} // namespace KestrinConv
