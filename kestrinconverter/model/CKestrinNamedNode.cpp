#include "kestrinconverter/model/CKestrinNamedNode.h"

#include "fileutil/files/XFileName.h"

namespace KestrinConv {

CKestrinNamedNode::CKestrinNamedNode(CKestrinNode* parent, const std::string& name, const std::string& title)
    : Name(name), Title(title)
{
    Parent = parent;
    Flags &= static_cast<uint8_t>(~4u);
}

void CKestrinNamedNode::CopyFrom(const CKestrinNamedNode& other)
{
    CKestrinNode::CopyFrom(other);
    Parent = other.Parent;
    Name = other.Name;
    Title = other.Title;
    FileBase = other.FileBase;
    ParentID = other.ParentID;
}

std::string AppendToPath(const std::string& path, const std::string& part)
{
    if (path.empty())
        return part;
    if (part.empty())
        return path;
    XFileName name(path);
    name.AppendPath(part.c_str());
    return name.GetFullName();
}

namespace {

std::string FileNameOf(const CKestrinNode* node)
{
    auto* named = dynamic_cast<const CKestrinNamedNode*>(node);
    return named ? named->GetFileName() : std::string();
}

// The file names from the root's child down to the node, each appended to base; the root adds
// nothing. Built by appending one name at a time, a path keeps the separator its base has.
std::string AppendChain(const CKestrinNode* node, std::string base)
{
    if (!node->Parent)
        return base;
    return AppendToPath(AppendChain(node->Parent, std::move(base)), FileNameOf(node));
}

} // namespace

std::string CKestrinNamedNode::GetRelativePath() const
{
    return AppendChain(this, std::string());
}

std::string CKestrinNamedNode::GetFullPath() const
{
    auto* root = dynamic_cast<const CKestrinNamedNode*>(GetRoot());
    std::string path = root ? root->Name : std::string();
    if (Kind == kTranscript)
        return AppendToPath(AppendToPath(path, "Transcripts"), GetFileName());
    if (Parent)
        return AppendChain(this, path);
    return path;
}

} // namespace KestrinConv
