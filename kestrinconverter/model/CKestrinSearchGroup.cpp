#include "kestrinconverter/model/CKestrinSearchGroup.h"

#include "kestrinconverter/model/CKestrinGroupMember.h"
#include "kestrinconverter/model/CKestrinPubExhibit.h"
#include "kestrinconverter/model/CKestrinTranscript.h"
#include "platform/ado/sqlite/CaseFold.h"
#include "platform/win/Utf8.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace KestrinConv {

CKestrinSearchGroup::CKestrinSearchGroup(CKestrinNode* parent, const std::string& description)
    : CKestrinNamedNode(parent, description, description)
{
    Kind = kSearchGroup;
    SetOwnsChildren(true);
    GroupFlags = kVisible | kInWordIndex;
}

void CKestrinSearchGroup::StartWith(CKestrinGroupMember* member, const std::string& name, const std::string& title)
{
    Kind = kSearchGroup;
    Parent = nullptr;
    Spare = 0;
    SetOwnsChildren(true);
    GroupFlags = kVisible | kInWordIndex;
    Name = name;
    Title = title;
    member->Parent = this;
    member->Next = nullptr;
    member->FirstChild = nullptr;
    member->Depth = 1;
    FirstChild = member;
}

CKestrinSearchGroup::CKestrinSearchGroup(const CKestrinGroupMember& member)
{
    auto copy = std::make_unique<CKestrinGroupMember>();
    copy->Assign(member);
    StartWith(copy.release(), member.Title, member.Title);
}

CKestrinSearchGroup::CKestrinSearchGroup(const CKestrinTranscript& transcript)
{
    StartWith(new CKestrinGroupMember(transcript), transcript.Title, transcript.Title);
}

CKestrinSearchGroup::CKestrinSearchGroup(const CKestrinPubExhibit& exhibit)
{
    StartWith(new CKestrinGroupMember(exhibit), exhibit.PubExhibitName, exhibit.FullTitle);
}

CKestrinSearchGroup::CKestrinSearchGroup(const std::string& text)
{
    StartWith(new CKestrinGroupMember(nullptr, text, text), text, text);
}

CKestrinSearchGroup::CKestrinSearchGroup(SFromChildren, const CKestrinNode& container)
{
    // Only transcripts become members: a member copies a transcript's members, which no other
    // kind has.
    for (const CKestrinNode* child = container.FirstChild; child; child = child->Next) {
        auto* transcript = dynamic_cast<const CKestrinTranscript*>(child);
        if (!transcript)
            continue;
        if (!FirstChild) {
            StartWith(new CKestrinGroupMember(*transcript), transcript->Title, transcript->Title);
            static_cast<CKestrinGroupMember*>(FirstChild)->Parent = this;
        } else {
            AppendChild(new CKestrinGroupMember(*transcript));
        }
    }
}

CKestrinSearchGroup::CKestrinSearchGroup(const CSearchGroupAccessor& row)
{
    Kind = kSearchGroup;
    ReadRecord(row);
}

bool CKestrinSearchGroup::ReadRecord(const CSearchGroupAccessor& row)
{
    SetVisible(row.IsVisible != 0);
    ID = row.dwID;
    Title = row.szDescription;
    Name = row.szDescription;
    SetOwnsChildren(true);
    return true;
}

bool CKestrinSearchGroup::WriteRecord(CSearchGroupAccessor& row) const
{
    row.IsVisible = GroupFlags & kVisible;
    row.dwID = ID;
    row.szDescription = Utf8Left(Title, CSearchGroupAccessor::kDescriptionWidth);
    return true;
}

namespace {

std::vector<uint32_t> SortedItems(const CKestrinNode& group)
{
    std::vector<uint32_t> ids;
    for (const CKestrinNode* c = group.FirstChild; c; c = c->Next) {
        auto* ref = dynamic_cast<const CKestrinDocRef*>(c);
        ids.push_back(ref ? ref->ItemID : 0);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

template <class Fn>
bool AnyMember(const CKestrinNode& group, Fn&& fn)
{
    for (const CKestrinNode* c = group.FirstChild; c; c = c->Next) {
        auto* member = dynamic_cast<const CKestrinGroupMember*>(c);
        if (member && fn(*member))
            return true;
    }
    return false;
}

} // namespace

bool CKestrinSearchGroup::SameMembers(const CKestrinSearchGroup& other) const
{
    return SortedItems(*this) == SortedItems(other);
}

bool CKestrinSearchGroup::ContainsFile(const std::string& fileName) const
{
    return AnyMember(*this, [&](const CKestrinGroupMember& m) {
        std::string own = m.GetFileName();
        if (m.RefType == CKestrinGroupMember::kRefTranscript)
            return ado::CompareCaseBlind(own, fileName) == 0;
        if (m.RefType == CKestrinGroupMember::kRefPubExhibit)
            return ado::CompareCaseBlind(own, Utf8Left(fileName, Utf8Length(own))) == 0;
        return false;
    });
}

bool CKestrinSearchGroup::ContainsItem(uint32_t id, int32_t kind) const
{
    return AnyMember(*this, [&](const CKestrinGroupMember& m) {
        return m.ItemID == id && ((kind == kTranscript && m.RefType == CKestrinGroupMember::kRefTranscript) ||
                                  (kind == kPubExhibit && m.RefType == CKestrinGroupMember::kRefPubExhibit));
    });
}

void CKestrinSearchGroup::SetGroupFlag(uint8_t bit, bool on)
{
    GroupFlags = on ? static_cast<uint8_t>(GroupFlags | bit) : static_cast<uint8_t>(GroupFlags & ~bit);
}

CKestrinNode* CKestrinSearchGroup::CopyMembers() const
{
    auto* copy = new CKestrinSearchGroup;
    copy->CopyFrom(*this);
    copy->Value1 = Value1;
    copy->Extra = Extra;
    copy->Spare = Spare;
    copy->GroupFlags = GroupFlags;
    copy->Kind = kSearchGroup;
    return copy;
}

} // namespace KestrinConv
