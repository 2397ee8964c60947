// The packed forms of transcripts, annotations, cases and issue-id lists, and the transcript row
// reader, over bytes from an old project. The first byte chooses the form. A buffer that
// unpacks packs into a form that unpacks to the same bytes again; a row's texts come back cut to
// their columns' widths and never split inside a character.
#include "kestrinconverter/model/CIssueIDList.h"
#include "kestrinconverter/model/CKestrinAnnotation.h"
#include "kestrinconverter/model/CKestrinCase.h"
#include "kestrinconverter/model/CKestrinTranscript.h"
#include "kestrinconverter/model/CPackedReader.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/win/Utf8.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace KestrinConv;

namespace {

using fuzzsupport::Check;

template <class T>
void RoundTrip(const uint8_t* data, size_t size)
{
    T first;
    if (!first.Unpack(size, data))
        return;
    std::vector<uint8_t> packed = first.Pack();
    T second;
    Check(second.Unpack(packed.size(), packed.data()), "a packed form does not unpack");
    Check(second.Pack() == packed, "a packed form changes when packed again");
}

void Annotation(const uint8_t* data, size_t size)
{
    auto first = CKestrinAnnotation::FromPacked(size, data);
    if (!first)
        return;
    Check(first->Issues->GetCount() <= CIssueIDList::kMaxPackedIds, "more than 64 issue ids kept");
    std::vector<uint8_t> packed = first->Pack();
    auto second = CKestrinAnnotation::FromPacked(packed.size(), packed.data());
    Check(second != nullptr, "a packed annotation does not unpack");
    Check(second->Pack() == packed, "a packed annotation changes when packed again");
}

void IssueList(const uint8_t* data, size_t size)
{
    CPackedReader in(data, size);
    CIssueIDList list(false);
    if (!list.Unpack(in))
        return;
    Check(list.GetCount() <= CIssueIDList::kMaxPackedIds, "more than 64 ids kept");
    Check(in.Position() <= size, "read past the buffer");
    CPackedWriter out;
    list.Pack(out);
    Check(out.Bytes().size() == list.GetPackedSize(), "packed size");
}

void Row(const uint8_t* data, size_t size)
{
    // The bytes split into the row's texts at each 0xFF.
    std::vector<std::string> texts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF)
            texts.emplace_back();
        else
            texts.back().push_back(static_cast<char>(data[i]));
    }
    texts.resize(12);
    CTranscriptAccessor row;
    row.szFileBaseName = texts[0];
    row.szDescription = texts[1];
    row.szNotes = texts[2];
    row.szDeponent = texts[3];
    row.szVolume = texts[4];
    row.szGUID = texts[5];
    row.szCaseNumber = texts[6];
    row.dwTime = size > 0 ? data[0] * 0x10001u : 0;
    CKestrinTranscript transcript(row);
    CTranscriptAccessor back;
    transcript.WriteRecord(back);
    Check(Utf8Length(back.szFileBaseName) <= CTranscriptAccessor::kFileBaseNameWidth, "file base name width");
    Check(Utf8Length(back.szGUID) <= CTranscriptAccessor::kGUIDWidth, "GUID width");
    Check(Utf8Length(back.szVolume) <= CTranscriptAccessor::kTextWidth, "volume width");
    Check(back.szDescription == Utf8Left(texts[1], CTranscriptAccessor::kDescriptionWidth), "description cut");
    Check(back.szNotes.size() <= texts[2].size(), "notes grew");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t* body = data + 1;
    size_t n = size - 1;
    switch (data[0] % 5) {
    case 0:
        RoundTrip<CKestrinTranscript>(body, n);
        break;
    case 1:
        Annotation(body, n);
        break;
    case 2:
        RoundTrip<CKestrinCase>(body, n);
        break;
    case 3:
        IssueList(body, n);
        break;
    default:
        Row(body, n);
        break;
    }
    return 0;
}
