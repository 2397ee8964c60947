#include "transcripts/auxdata/TxPrintSetupRecords.h"

#include "fileutil/files/XFile.h"
#include "transcripts/auxdata/CBasePS.h"
#include "transcripts/file/CIndexLumpFile.h"

#include <algorithm>
#include <vector>

namespace txps {
namespace {
enum class F { Int, Byte, Text, PagePos, TimeStampsShown, Unused };

struct Field {
    F kind;
    const char* member;
};

// The page number position is written from CondensedPagePos for a condensed setup and read into
// both members.
const std::vector<Field>& BaseFields()
{
    static const std::vector<Field> fields = {
        {F::Int, "InternalBorder"},      {F::Int, "ExternalBorder"},       {F::Int, "ExternalShadow"},
        {F::Int, "BorderLeft"},          {F::Int, "BorderRight"},          {F::Int, "BorderTop"},
        {F::Int, "BorderBottom"},        {F::Int, "BorderCover"},          {F::Int, "BorderBody"},
        {F::Int, "LeftMargin"},          {F::Int, "TopMargin"},            {F::Int, "RightMargin"},
        {F::Int, "BottomMargin"},        {F::PagePos, "PageNumPos"},       {F::Int, "PageRangePos"},
        {F::Int, "PageOrderPos"},        {F::Text, "FullSizedFont"},       {F::Int, "FullSizedPitch"},
        {F::Int, "FullSizedBold"},       {F::Text, "WordIndexFont"},       {F::Int, "WordIndexPitch"},
        {F::Int, "WordIndexBold"},       {F::Text, "PageNumberFont"},      {F::Int, "PageNumberPitch"},
        {F::Int, "PageNumberBold"},      {F::Text, "HdrFtrFont"},          {F::Int, "HdrFtrPitch"},
        {F::Int, "HdrFtrBold"},          {F::Int, "HdrFtrPadding"},        {F::Int, "HdrOnCondensedPgs"},
        {F::Int, "NoCoverPagePrint"},    {F::Int, "BlankDuplexAfterCover"}, {F::Int, "PageNumSwapDuplex"},
        {F::Int, "PageNumPage"},         {F::Int, "PageNumInMargin"},      {F::Int, "SpareFlag"},
        {F::Int, "PageNumInsideHdrFtr"}, {F::Byte, "PageNumberBrackets"},  {F::Int, "SpareValue1"},
        {F::Int, "SpareValue2"},         {F::Int, "SpareValue3"},          {F::Int, "IsCondensed"},
        {F::Int, "IsIndexSetup"},
    };
    return fields;
}

// The page number and range of the condensed pages stand four times; the last read wins.
const std::vector<Field>& TranscriptFields()
{
    static const std::vector<Field> fields = {
        {F::Int, "TranscriptColumns"},   {F::Int, "TranscriptRows"},      {F::Int, "PageLayoutOrder"},
        {F::TimeStampsShown, "TimeStampsShown"}, {F::Int, "TimeStampMode"}, {F::Int, "MarginTimeStamps"},
        {F::Int, "AppendWordIndex"},     {F::Int, "LineToTextSpaces"},    {F::Int, "WhichCondensed"},
        {F::Int, "StartFullSized"},      {F::Int, "EndFullSized"},        {F::Int, "NotesMode"},
        {F::Int, "CentreNotesColumn"},   {F::Int, "ImportWizardIniFound"}, {F::Int, "ExpandBy"},
        {F::Int, "DoubleSpacing"},       {F::Int, "FullPageHeight"},      {F::Byte, "UseSpacing"},
        {F::Int, "NoHdrFirstPage"},      {F::Int, "MarginLineNums"},      {F::Int, "FirstPageLineNumber"},
        {F::Int, "LastPagesLineNumber"}, {F::Byte, "LineNumberParens"},   {F::Byte, "SpeakerBolding"},
        {F::Int, "PrintPitch"},          {F::Text, "CondensedFont"},      {F::Text, "TimeStampFont"},
        {F::Int, "TimeStampPitch"},      {F::Int, "TimeStampBold"},       {F::Text, "AlternateFont"},
        {F::Int, "AlternatePitch"},      {F::Int, "AlternateBold"},       {F::Text, "LineNumberFont"},
        {F::Int, "LineNumberPitch"},     {F::Int, "LineNumberBold"},      {F::Int, "StartAlternate"},
        {F::Int, "EndAlternate"},        {F::Int, "CondensedPageNum"},    {F::Int, "CondensedPageRange"},
        {F::Int, "TextBold"},            {F::Int, "CondensedPageNum"},    {F::Int, "CondensedPageRange"},
        {F::Int, "CondensedPageNum"},    {F::Int, "CondensedPageRange"},  {F::Int, "CondensedPageNum"},
        {F::Int, "PrintUniqueID"},       {F::Int, "PrintSigDetails"},     {F::Byte, "PrintSigImage"},
        {F::Byte, "PrintSeal"},          {F::Int, "AnnotColorPrint"},     {F::Int, "ActiveIssuesOnly"},
    };
    return fields;
}

// The column count and numbering are the word index's members for the dictionary too.
const std::vector<Field>& IndexFields()
{
    static const std::vector<Field> fields = {{F::Int, "WordIndexColumnCount"},
                                              {F::Int, "WordIndexPageNumbering"},
                                              {F::Byte, "WordIndexIncludeHits"},
                                              {F::Byte, "WordIndexWordsSeparate"},
                                              {F::Unused, ""}};
    return fields;
}

int Put(XFile& stream, const void* data, unsigned count)
{
    return stream.Write(data, count) ? static_cast<int>(count) : -1;
}

int PutInt(XFile& stream, int32_t value)
{
    unsigned char b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i));
    return Put(stream, b, 4);
}

int PutByte(XFile& stream, int value)
{
    const unsigned char b = static_cast<unsigned char>(value);
    return Put(stream, &b, 1);
}

int WriteFields(CBasePS& ps, XFile& stream, const std::vector<Field>& fields)
{
    int total = 0;
    for (const Field& f : fields) {
        int n;
        switch (f.kind) {
        case F::Text:
            n = WriteShortText(stream, ps.GetText(f.member), kWriteText);
            break;
        case F::Byte:
            n = PutByte(stream, ps.GetInt(f.member));
            break;
        case F::Unused:
            n = PutByte(stream, 0);
            break;
        case F::PagePos:
            n = PutInt(stream, ps.GetInt(ps.IsCondensed() ? "CondensedPagePos" : "PageNumPos"));
            break;
        default:
            n = PutInt(stream, ps.GetInt(f.member));
            break;
        }
        if (n < 0)
            return -1;
        total += n;
    }
    return total;
}

bool GetExact(const ReadAt& file, int64_t at, void* destination, int count)
{
    return file(at, destination, count) == count;
}

bool GetInt(const ReadAt& file, int64_t at, int32_t& value)
{
    unsigned char b[4];
    if (!GetExact(file, at, b, 4))
        return false;
    value = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}

int64_t ReadFields(CBasePS& ps, const ReadAt& file, int64_t base, int64_t offset, const std::vector<Field>& fields)
{
    for (const Field& f : fields) {
        if (f.kind == F::Text) {
            std::string text;
            offset = ReadShortText(file, base, offset, kReadText, text);
            if (offset < 0)
                return -1;
            ps.SetText(f.member, text);
            continue;
        }
        if (f.kind == F::Byte || f.kind == F::Unused) {
            unsigned char b;
            if (!GetExact(file, base + offset, &b, 1))
                return -1;
            if (f.kind == F::Byte)
                ps.SetInt(f.member, b);
            offset += 1;
            continue;
        }
        int32_t value;
        if (!GetInt(file, base + offset, value))
            return -1;
        offset += 4;
        if (f.kind == F::PagePos) {
            ps.SetInt("PageNumPos", value);
            ps.SetInt("CondensedPagePos", value);
        } else {
            ps.SetInt(f.member, value);
        }
    }
    return offset;
}

void SetTimeStampsShown(CBasePS& ps)
{
    ps.SetInt("TimeStampsShown", ps.GetInt("TimeStampMode") != -1 ? 1 : 0);
}
} // namespace

ReadAt ReaderOf(CIndexLumpFile& file)
{
    return [&file](int64_t offset, void* destination, int count) { return file.ReadAt(offset, destination, count); };
}

int WriteShortText(XFile& stream, const std::string& text, int maxLength)
{
    // The stored length is an int16.
    const int limit = std::clamp(maxLength, 0, 32767);
    const int length = static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(limit)));
    const unsigned char head[2] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8)};
    if (Put(stream, head, 2) < 0 || Put(stream, text.data(), static_cast<unsigned>(length)) < 0)
        return -1;
    return 2 + length;
}

int WriteBaseRecord(CBasePS& printSetup, XFile& stream)
{
    return WriteFields(printSetup, stream, BaseFields());
}

int WriteTranscriptRecord(CBasePS& printSetup, XFile& stream)
{
    SetTimeStampsShown(printSetup);
    const int head = WriteBaseRecord(printSetup, stream);
    const int rest = head < 0 ? -1 : WriteFields(printSetup, stream, TranscriptFields());
    return rest < 0 ? -1 : head + rest;
}

int WriteIndexRecord(CBasePS& printSetup, XFile& stream)
{
    const int head = WriteBaseRecord(printSetup, stream);
    const int rest = head < 0 ? -1 : WriteFields(printSetup, stream, IndexFields());
    return rest < 0 ? -1 : head + rest;
}

int WriteTranscriptExtension(CBasePS& printSetup, XFile& stream)
{
    static const std::vector<Field> fields = {
        {F::Int, "SpeakerOnly"}, {F::Int, "CreateNavObj"}, {F::Int, "FirstHidePageNumber"}};
    return WriteFields(printSetup, stream, fields);
}

int64_t ReadShortText(const ReadAt& file, int64_t base, int64_t offset, int maxLength, std::string& text)
{
    unsigned char head[2];
    if (!GetExact(file, base + offset, head, 2))
        return -1;
    const int16_t stored = static_cast<int16_t>(head[0] | head[1] << 8);
    if (stored < 0)
        return -1;
    const int taken = std::min<int>(stored, std::max(maxLength, 0));
    text.assign(static_cast<size_t>(taken), '\0');
    if (taken > 0 && !GetExact(file, base + offset + 2, text.data(), taken))
        return -1;
    // The whole stored text is passed over, so that what follows a longer text is read in place.
    return offset + 2 + stored;
}

int64_t ReadBaseRecord(CBasePS& printSetup, const ReadAt& file, int64_t base, int64_t offset)
{
    return ReadFields(printSetup, file, base, offset, BaseFields());
}

int64_t ReadTranscriptRecord(CBasePS& printSetup, const ReadAt& file, int64_t base, int64_t offset)
{
    offset = ReadBaseRecord(printSetup, file, base, offset);
    if (offset >= 0)
        offset = ReadFields(printSetup, file, base, offset, TranscriptFields());
    if (offset >= 0)
        SetTimeStampsShown(printSetup);
    return offset;
}

int64_t ReadIndexRecord(CBasePS& printSetup, const ReadAt& file, int64_t base, int64_t offset)
{
    offset = ReadBaseRecord(printSetup, file, base, offset);
    return offset < 0 ? -1 : ReadFields(printSetup, file, base, offset, IndexFields());
}

int64_t ReadTranscriptExtension(CBasePS& printSetup, const ReadAt& file, int64_t base, int64_t offset)
{
    int32_t values[3];
    for (int i = 0; i < 3; ++i)
        if (!GetInt(file, base + offset + 4 * i, values[i]))
            return -1;
    // Only the low-order byte of the stored flag counts.
    printSetup.SetFlag("SpeakerOnly", (values[0] & 0xFF) != 0);
    printSetup.SetInt("CreateNavObj", values[1]);
    printSetup.SetInt("FirstHidePageNumber", values[2]);
    return offset + 12;
}
} // namespace txps
