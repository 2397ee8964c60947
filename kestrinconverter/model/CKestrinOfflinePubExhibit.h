#pragma once
// The offline marker of a published exhibit: kind 8 when read from OfflineExCX, 15 when made
// from an exhibit node. It has no copy of its own: its clone is a bare node.
#include "kestrinconverter/model/CKestrinNode.h"
#include "kestrinconverter/model/KestrinRows.h"

#include <string>

namespace KestrinConv {

class CKestrinPubExhibit;

class CKestrinOfflinePubExhibit : public CKestrinNode {
public:
    CKestrinOfflinePubExhibit() = default;
    CKestrinOfflinePubExhibit(const CKestrinPubExhibit& exhibit, const std::string& computerName);
    explicit CKestrinOfflinePubExhibit(const COfflineExAccessor& row);

    bool ReadRecord(const COfflineExAccessor& row);
    bool WriteRecord(COfflineExAccessor& row) const;
    void CopyFrom(const CKestrinOfflinePubExhibit& other);

    uint32_t Spare = 0;
    uint32_t PubExhibitID = 0;
    std::string ComputerName;
    uint32_t IsInactive = 0;
};

} // namespace KestrinConv
