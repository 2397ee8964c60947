/*
 * Puts a transcript head into its empty state, for the constructor and for callers that reuse a
 * head, and formats GUIDs as text.
 */
#include "kestrinconverter/model/CTranscriptHead.h"

#include "fileutil/text/GuidText.h"

namespace KestrinConv {

void FormatGuidText(const GUID& guid, char (&text)[37])
{
    GuidToText(&guid, text, false);
}

CTranscriptHead::CTranscriptHead()
{
    ResetTranscriptHead(*this);
}

void ResetTranscriptHead(CTranscriptHead& head)
{
    head.Title = "Transcript";
    for (std::string* text : {&head.Title2, &head.Title3, &head.Description, &head.Description2, &head.Reporter,
                              &head.Company, &head.Witness, &head.Examiner, &head.DeposedBy, &head.JobNumber,
                              &head.Location, &head.Notes})
        text->clear();
    head.Flags2 = 1;
    head.HeadFlags = 0;
    head.Guid = GUID{};
    head.GuidExtra = 0;
    head.Date = 0;
    head.Time = CTranscriptHead::kNoTime;
    // The entries are reset in place and the vector keeps its length: two persons remain two, each
    // with Role and Order -1.
    for (CTranscriptPerson& person : head.Persons)
        person = CTranscriptPerson{};
    // clear alone keeps the capacity; shrink_to_fit asks for the memory back.
    head.Values1.clear();
    head.Values1.shrink_to_fit();
    head.Values2.clear();
    head.Values2.shrink_to_fit();
    head.PageCount = head.LineCount = head.Counter3 = 0;
    head.Tabs = {};
}

} // namespace KestrinConv
