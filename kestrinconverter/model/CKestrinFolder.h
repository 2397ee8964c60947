#pragma once
// A folder (kind 1): one FolderCX row. Name and Title both hold the folder's name.
#include "kestrinconverter/model/CKestrinNamedNode.h"
#include "kestrinconverter/model/KestrinRows.h"

namespace KestrinConv {

class CKestrinFolder : public CKestrinNamedNode {
public:
    // The table keeps "may contain anything" as 1000; the node holds it as -1.
    static constexpr uint32_t kAnyContentsStored = 1000;

    CKestrinFolder() { Kind = kFolder; }
    // Under a folder the new folder takes the parent's contents type, under any other node 0.
    CKestrinFolder(CKestrinNode* parent, const std::string& name, const std::string& title);
    explicit CKestrinFolder(const CFolderAccessor& row);

    bool ReadRecord(const CFolderAccessor& row);
    bool WriteRecord(CFolderAccessor& row) const;
    // False for the folders every database has (ids 1 to 7).
    bool IsUserFolder() const { return ID < 1 || ID > 7; }

    uint32_t Spare = 0;
    int32_t ContentsType = 0;

protected:
    CKestrinNode* CopyMembers() const override;
};

} // namespace KestrinConv
