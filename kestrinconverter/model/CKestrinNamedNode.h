#pragma once
// The named node: the base of the table nodes that carry a display name, a file-name base and a
// second name, and the file names and paths every node of the case folder has.
#include "kestrinconverter/model/CKestrinNode.h"

#include <string>

namespace KestrinConv {

class CKestrinNamedNode : public CKestrinNode {
public:
    CKestrinNamedNode() { Flags &= static_cast<uint8_t>(~4u); }
    CKestrinNamedNode(CKestrinNode* parent, const std::string& name, const std::string& title);

    // The base's members (owner bit cleared, no links into the other tree), parent, names and
    // the parent row's id.
    void CopyFrom(const CKestrinNamedNode& other);

    // Name by default; transcripts, members and offline documents name their files.
    virtual std::string GetFileName() const { return Name; }
    // The file names from the root's child down to this node.
    std::string GetRelativePath() const;
    // The case folder (the root's Name) with this node's relative path; a transcript lies in
    // the case folder's "Transcripts" whatever folder holds it.
    std::string GetFullPath() const;

    std::string Name;
    std::string FileBase;
    std::string Title;
    uint32_t Extra = 0;
    uint32_t ParentID = 0;
};

// Appends a relative part to a path with the path utility's rules; an empty path gives the part.
std::string AppendToPath(const std::string& path, const std::string& part);

} // namespace KestrinConv
