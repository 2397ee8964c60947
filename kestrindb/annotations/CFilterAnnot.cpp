/*
 * Decides which annotations a listing shows. A constructor sets up the criteria for one sort of
 * listing and leaves the rest at values that switch their tests off. Accepts then holds a single
 * annotation against the criteria in turn, and the first one that fails rejects it. The group and
 * the user list are only pointed to, so their owner must keep them alive for as long as Accepts
 * may be called.
 */
#include "kestrindb/annotations/CFilterAnnot.h"

#include "kestrindb/core/KestrinDataTypes.h"
#include "kestrindb/entries/ContentsTree.h"

CFilterAnnot::CFilterAnnot(const CTranscriptRange& range, const CString& transcriptFile,
                           const CContentsTXGroup* group)
    : m_pGroup(group), m_range(range), m_strTranscriptFile(transcriptFile)
{
    m_nKind = eTranscript;
    m_pIssueIDs = std::make_unique<CIssueIDList>(true);
}

CFilterAnnot::CFilterAnnot(int32_t transcriptId) : m_nTranscriptID(transcriptId)
{
    m_nKind = eTranscript;
    m_pIssueIDs = std::make_unique<CIssueIDList>(true);
}

CFilterAnnot::CFilterAnnot(uint32_t date, std::unique_ptr<CIssueIDList> issues, const CString* commentText,
                           const std::vector<CString>* userNames, int32_t attachMode, bool onlyWithComment,
                           const CContentsTXGroup* group, bool onlyFollowUp)
    : m_pUserNames(userNames), m_nAttachMode(attachMode), m_bOnlyWithComment(onlyWithComment ? 1 : 0),
      m_bOnlyFollowUp(onlyFollowUp ? 1 : 0), m_pGroup(group)
{
    m_nKind = eUnplaced;
    m_nDate = date;
    // Has to come before the next statement, which moves the list out and leaves issues null.
    m_bFilterByIssues = issues ? 1 : 0;
    m_pIssueIDs = issues ? std::move(issues) : std::make_unique<CIssueIDList>(true);
    if (commentText)
        m_strComment = *commentText;
}

namespace {
// Whole names must agree, ignoring case; an empty list gives false.
bool UserListed(const std::vector<CString>& names, const CString& user)
{
    for (const CString& name : names)
        if (name.CompareNoCase(user) == 0)
            return true;
    return false;
}

// Gives 0 for an annotation without the exhibit interface, and the group is then asked about
// document 0.
int32_t ExhibitFileOf(const CGenericAnnotation& annotation)
{
    const auto* exhibit = dynamic_cast<const IExhibitAnnotation*>(&annotation);
    return exhibit ? exhibit->GetExhibitFileId() : 0;
}
} // namespace

bool CFilterAnnot::Accepts(const CGenericAnnotation& annotation) const
{
    CString comment = annotation.m_strComment;
    comment.MakeUpper();
    // Upper-case copies make the search ignore case. It is a plain substring search, so "fee" is
    // also found in "Coffee".
    CString wanted = m_strComment;
    wanted.MakeUpper();
    // Stays null for other kinds, which is how the transcript id, file name and range tests pass
    // them by.
    const auto* transcript =
        annotation.m_nKind == eTranscript ? dynamic_cast<const CAnnotation*>(&annotation) : nullptr;
    if (transcript && m_nTranscriptID != 0 && transcript->m_nTranscriptID == m_nTranscriptID)
        return true;

    const CIssueIDList* issues = annotation.GetIssueList();
    if (m_bFilterByIssues && (!issues || !m_pIssueIDs || !m_pIssueIDs->Intersects(*issues)))
        return false;
    if (m_bOnlyWithComment && annotation.m_strComment.IsEmpty())
        return false;
    if (m_bOnlyFollowUp && !annotation.m_bFollowUp)
        return false;
    if (!wanted.IsEmpty() && comment.Find(wanted.GetString()) < 0)
        return false;
    if (transcript && !m_strTranscriptFile.IsEmpty() &&
        m_strTranscriptFile.CompareNoCase(transcript->m_strTranscriptFile) != 0)
        return false;
    // Rejects only when one range ends before the other starts. The comparisons are strict, so
    // ranges that share just an end point still overlap: 10:1 to 10:20 accepts an annotation
    // starting at 10:20.
    if (transcript && !CAnnotation::IsRangeEmpty(m_range) &&
        (m_range.GetEnd() < transcript->m_range.GetStart() || transcript->m_range.GetEnd() < m_range.GetStart()))
        return false;
    if (m_pUserNames && !m_pUserNames->empty() && !UserListed(*m_pUserNames, annotation.m_strUser))
        return false;
    if (m_nAttachMode == eWithAttachment && annotation.GetAttachment().IsEmpty())
        return false;
    // A null list means that users do not matter, while an empty one lets nobody through.
    if (m_pUserNames && m_pUserNames->empty())
        return false;
    if (m_nAttachMode == eWithoutAttachment && !annotation.GetAttachment().IsEmpty())
        return false;

    // Annotations that are neither transcript nor exhibit ones are not held against the group.
    if (m_pGroup) {
        if (transcript && !m_pGroup->ContainsDocument(transcript->m_nTranscriptID, CKestrinDataTypes::eTranscript))
            return false;
        if (annotation.m_nKind == eExhibit &&
            !m_pGroup->ContainsDocument(ExhibitFileOf(annotation), CKestrinDataTypes::eDocument))
            return false;
    }
    return true;
}
