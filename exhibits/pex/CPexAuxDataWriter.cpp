/*
 * Writes a record as an XML document with CR LF line ends. WriteToPath opens the file and passes
 * it to WriteToFile, which wraps it in a stream for Write; Write then runs the section methods in
 * a fixed order on that one stream. The header section opens the AuxData and Document elements
 * that the trailer section closes, so the others are valid only between them. Values from the
 * record that are text go through Text or WriteEscaped, while markup goes out as it stands.
 */
#include "exhibits/pex/CPexAuxDataWriter.h"

#include "exhibits/pex/CPexAuxData.h"
#include "kestrindb/services/CustPropDefInfo.h"
#include "platform/win/WinHandle.h"

#include <strings.h>

#include <cstdio>
#include <set>
#include <string>

namespace {
constexpr const char* kEol = "\r\n";

// An ordering for sets in which "Fraud" and "FRAUD" count as the same element, so the spelling
// inserted first is kept.
struct SCaseBlindLess {
    bool operator()(const CString& a, const CString& b) const { return strcasecmp(a, b) < 0; }
};

// Year, month, day, hour, minute and second; -1 each for a date that is not valid.
struct SDateParts {
    int part[6] = {-1, -1, -1, -1, -1, -1};
    explicit SDateParts(const COleDateTime& date)
    {
        SYSTEMTIME st;
        // The parts keep their -1 when the conversion fails, too.
        if (date.GetStatus() == COleDateTime::valid && date.GetAsSystemTime(st)) {
            part[0] = st.wYear;
            part[1] = st.wMonth;
            part[2] = st.wDay;
            part[3] = st.wHour;
            part[4] = st.wMinute;
            part[5] = st.wSecond;
        }
    }
};

// Only minutes and seconds are padded: 5 March 2024, 9:07 gives "2024-3-5 9:07". A date that is
// not valid gives "-1--1--1 -1:-1" without seconds.
std::string DateText(const COleDateTime& date, bool seconds)
{
    const SDateParts p(date);
    // Six numbers of at most 11 characters, five separators and the terminator need 72 bytes, so
    // nothing is cut.
    char text[96];
    if (seconds)
        std::snprintf(text, sizeof text, "%d-%d-%d %d:%02d:%02d", p.part[0], p.part[1], p.part[2], p.part[3],
                      p.part[4], p.part[5]);
    else
        std::snprintf(text, sizeof text, "%d-%d-%d %d:%02d", p.part[0], p.part[1], p.part[2], p.part[3], p.part[4]);
    return text;
}

using WinStdioOwner = WinOwner<FILE*, &std::fclose>;
} // namespace

// The way for record text into the document; a value written with WriteString instead could break
// the markup with a "<" or "&".
void CPexAuxDataWriter::Text(CXmlStream& stream, const CString& value) const
{
    WriteEscaped(&stream, value, value.GetLength());
}

// The tag name is written unescaped, so it must be a valid XML name; the callers pass literals. An
// empty value still gives an element, such as <CC></CC>.
void CPexAuxDataWriter::Element(CXmlStream& stream, const char* name, const CString& value) const
{
    stream.WriteString("  <");
    stream.WriteString(name);
    stream.WriteString(">");
    Text(stream, value);
    stream.WriteString("</");
    stream.WriteString(name);
    stream.WriteString(">\r\n");
}

// The indent is a parameter because the File element of a page sits one level deeper than that of
// the OCR, markup, RTF or attachments.
void CPexAuxDataWriter::FileElement(CXmlStream& stream, const char* indent, const CString& id,
                                    const CString& name) const
{
    stream.WriteString(indent);
    stream.WriteString("<File ID=\"");
    Text(stream, id);
    stream.WriteString("\">");
    Text(stream, name);
    stream.WriteString("</File>\r\n");
}

bool CPexAuxDataWriter::Write(const CPexAuxData* data, CXmlStream* stream) const
{
    if (!data || !stream)
        return false;
    using Section = bool (CPexAuxDataWriter::*)(const CPexAuxData&, CXmlStream&) const;
    // This table is the element order of the document. A new section belongs between WriteHeader
    // and WriteTrailer, or it would fall outside the Document element.
    static constexpr Section sections[] = {
        &CPexAuxDataWriter::WriteHeader,     &CPexAuxDataWriter::WriteDocumentFields,
        &CPexAuxDataWriter::WritePages,      &CPexAuxDataWriter::WriteOcr,
        &CPexAuxDataWriter::WritePageML,     &CPexAuxDataWriter::WriteRTF,
        &CPexAuxDataWriter::WriteAttachments, &CPexAuxDataWriter::WriteLinks,
        &CPexAuxDataWriter::WriteAnnotations, &CPexAuxDataWriter::WriteCustomPropDefinitions,
        &CPexAuxDataWriter::WriteKeyFacts,   &CPexAuxDataWriter::WriteTrailer,
    };
    // Stops at the first section that fails, without the trailer. The stream then holds an
    // unfinished document, which the caller must not use.
    for (Section section : sections)
        if (!(this->*section)(*data, *stream))
            return false;
    return true;
}

// The result tells whether the sections succeeded, not whether the bytes reached the disk;
// WriteToPath checks that itself, and also closes the file.
bool CPexAuxDataWriter::WriteToFile(const CPexAuxData* data, FILE* file) const
{
    if (!file)
        return false;
    CXmlFileStream stream(file);
    return Write(data, &stream);
}

bool CPexAuxDataWriter::WriteToPath(const CPexAuxData& data, const char* path) const
{
    // Binary mode keeps the written CR LF as it is. An existing file is emptied on opening, so a
    // later failure does not bring its old content back.
    WinStdioOwner file(std::fopen(path, "wb"));
    if (!file)
        return false;
    // The error state has to be read before Close, after which the FILE can no longer be used.
    const bool written = WriteToFile(&data, file.Get()) && !std::ferror(file.Get());
    // Close stands first so that it runs even when the writing failed. Its own result counts
    // because buffered data may reach the disk only then.
    return file.Close() && written;
}

bool CPexAuxDataWriter::WriteHeader(const CPexAuxData& data, CXmlStream& stream) const
{
    stream.WriteString("<?xml version=\"1.0\"?>\r\n");
    // XML itself knows no nbsp entity, so a parser would reject a reference to it without this
    // declaration. It stands for character 32, a plain space.
    stream.WriteString("<!DOCTYPE AuxData [<!ENTITY nbsp \"&#32;\">]>\r\n");
    stream.WriteString("<AuxData>\r\n");
    stream.WriteString("<Document GUID=\"");
    Text(stream, data.m_strGUID);
    stream.WriteString("\">\r\n\r\n");
    return true;
}

bool CPexAuxDataWriter::WriteDocumentFields(const CPexAuxData& data, CXmlStream& stream) const
{
    Element(stream, "Name", data.m_strName);
    stream.WriteString("  <Description>");
    Text(stream, data.m_strDescription);
    stream.WriteString("</Description>\r\n\r\n");
    stream.WriteString("  <DataFormat>");
    stream.WriteString(data.m_bIsImage ? "Image" : "Text");
    stream.WriteString("</DataFormat>\r\n");
    stream.WriteString("  <DataType>");
    switch (data.m_nDataType) {
    case CPexAuxData::ePleading: stream.WriteString("Pleading"); break;
    case CPexAuxData::eResearch: stream.WriteString("Research"); break;
    case CPexAuxData::eOutline: stream.WriteString("Outline"); break;
    // A type outside the enum is written as "Document", so the element holds one of four known
    // words.
    default: stream.WriteString("Document"); break;
    }
    stream.WriteString("</DataType>\r\n");
    stream.WriteString("  <AuxDataVersion>");
    WriteNumber(&stream, data.m_nAuxDataVersion);
    stream.WriteString("</AuxDataVersion>\r\n");
    stream.WriteString("  <Exhibit Prefix=\"");
    Text(stream, data.m_strExhibitPrefix);
    stream.WriteString("\" Number=\"");
    Text(stream, data.m_strExhibitNumber);
    stream.WriteString("\" />\r\n\r\n");
    stream.WriteString("  <Bates Start=\"");
    Text(stream, data.m_strBatesStart);
    stream.WriteString("\" End=\"");
    Text(stream, data.m_strBatesEnd);
    stream.WriteString("\" />\r\n");
    Element(stream, "Type", data.m_strType);
    Element(stream, "Author", data.m_strAuthor);
    Element(stream, "Recipient", data.m_strRecipient);
    Element(stream, "CC", data.m_strCC);
    Element(stream, "BCC", data.m_strBCC);
    Element(stream, "Custodian", data.m_strCustodian);

    // Receives only numbers and fixed text, at most some 130 characters, so it needs no escaping
    // and is not cut.
    char line[256];
    stream.WriteString("  <DocLevelDates>");
    // A date that is not valid is still written, with -1 in each part, so its type and its place
    // in the list are kept.
    for (const CPexItemDate& date : data.m_listDates) {
        const SDateParts p(date.m_dtDate);
        std::snprintf(line, sizeof line,
                      "<Date Type = \"%d\" TimeSet = \"%d\" Date = \"%d-%d-%d %d:%02d:%02d\" > </Date>\r\n",
                      date.m_nType, date.m_bTimeSet ? 1 : 0, p.part[0], p.part[1], p.part[2], p.part[3], p.part[4],
                      p.part[5]);
        stream.WriteString(line);
    }
    stream.WriteString("</DocLevelDates>\r\n");

    stream.WriteString("  <Issues>");
    // The map key is not written; the ID comes from the issue's own number. WriteAnnotations
    // builds its IDREF values with the same "Iss" prefix and the same number routine, so a change
    // to one needs the same change to the other.
    for (const auto& [key, issue] : data.m_mapIssues) {
        stream.WriteString("<Issue ID=\"Iss");
        WriteNumber3(&stream, issue.m_nID);
        stream.WriteString("\" Color=\"");
        Text(stream, issue.m_strColor);
        stream.WriteString("\" Number=\"");
        Text(stream, issue.m_strNumber);
        stream.WriteString("\">");
        Text(stream, issue.m_strName);
        stream.WriteString("</Issue>\r\n");
    }
    stream.WriteString("</Issues>\r\n");

    stream.WriteString("  <DocLevelIssues>");
    // Collects the issues once each, sorted without regard to case, for the Category element. From
    // "Fraud", "damages" and "FRAUD" the list above keeps all three, while Category becomes
    // "damages - Fraud".
    std::set<CString, SCaseBlindLess> category;
    for (const CString& issue : data.m_listDocLevelIssues) {
        stream.WriteString("<Issue>");
        Text(stream, issue);
        stream.WriteString("</Issue>\r\n");
        category.insert(issue);
    }
    stream.WriteString("</DocLevelIssues>\r\n");
    std::string categoryText;
    for (const CString& issue : category) {
        if (!categoryText.empty())
            categoryText += " - ";
        categoryText += issue.GetString();
    }
    Element(stream, "Category", categoryText);

    stream.WriteString("  <DocLevelNotes>");
    std::string comments;
    // Notes come out in key order, which also sets the order of their texts in Comments.
    for (const auto& [key, note] : data.m_mapNotes) {
        stream.WriteString("<Note CreateDate = \"");
        stream.WriteString(DateText(note.m_dtCreated, false).c_str());
        stream.WriteString("\" ModifyDate = \"");
        stream.WriteString(DateText(note.m_dtModified, false).c_str());
        stream.WriteString("\" Author = \"");
        Text(stream, note.m_strAuthor);
        stream.WriteString("\" >\r\n   ");
        // Runs of line ends become one CR LF; what lies between them is escaped as it stands.
        const std::string text = note.m_strText.GetString();
        // Starts as true because no text is pending yet; it turns false when a piece is written
        // and true again after a line end.
        bool endedWithBreak = true;
        // For "a", CR LF, CR LF, "b" the first pass writes "a", jumps from position 1 to 5 and
        // writes one CR LF. The second pass finds no further line end, writes "b" and leaves the
        // loop.
        for (size_t at = 0; at < text.size();) {
            const size_t stop = text.find_first_of("\r\n", at);
            const size_t end = stop == std::string::npos ? text.size() : stop;
            // The piece is empty when the text begins with a line end; only the CR LF is written
            // then.
            if (end > at) {
                WriteEscaped(&stream, text.data() + at, static_cast<int>(end - at));
                endedWithBreak = false;
            }
            if (stop == std::string::npos)
                break;
            at = text.find_first_not_of("\r\n", stop);
            stream.WriteString(kEol);
            endedWithBreak = true;
            if (at == std::string::npos)
                break;
        }
        // Ends the last line when the text did not, so the closing tag starts on a line of its
        // own.
        if (!text.empty() && !endedWithBreak)
            stream.WriteString(kEol);
        stream.WriteString("</Note>\r\n");
        // Takes the text with its line ends unchanged and unescaped, since Element escapes the
        // whole later. Two spaces follow each note, the last one included: "A" and "B" give "A  B
        // ".
        comments += text;
        comments += "  ";
    }
    stream.WriteString("</DocLevelNotes>\r\n");
    Element(stream, "Comments", comments);

    // Writes a date as six attributes of an empty element. Each name after the first also carries
    // the closing quote of the value before it, and the final string closes the seconds, so the
    // order of the table and the loop must stay matched.
    auto attributeDate = [&](const char* name, const COleDateTime& date) {
        const SDateParts p(date);
        stream.WriteString("  <");
        stream.WriteString(name);
        static const char* const names[] = {" Year=\"", "\" Month=\"", "\" Day=\"", "\" Hour=\"", "\" Minute=\"",
                                            "\" Second=\""};
        for (int i = 0; i < 6; ++i) {
            stream.WriteString(names[i]);
            WriteNumber(&stream, p.part[i]);
        }
        stream.WriteString("\" />\r\n");
    };
    // Flag and date are public fields that can be set apart, so both must agree before the element
    // is written. An absent date has no DateTime element at all.
    if (data.m_bHasDateTime && data.m_dtDateTime.GetStatus() == COleDateTime::valid)
        attributeDate("DateTime", data.m_dtDateTime);
    stream.WriteString("  <IsDatesTimeSet>");
    stream.WriteString(data.m_bIsDatesTimeSet ? "1" : "0");
    stream.WriteString("</IsDatesTimeSet>\r\n");
    stream.WriteString("  <IsVorbex>");
    stream.WriteString(data.m_bIsVorbex ? "1" : "0");
    stream.WriteString("</IsVorbex>\r\n");
    // With the flag off, the VX values in the record do not reach the document, even when they are
    // filled.
    if (data.m_bIsVorbex) {
        stream.WriteString("  <VXPellavoId>");
        WriteNumber(&stream, data.m_nVXPellavoId);
        stream.WriteString("</VXPellavoId>\r\n");
        Element(stream, "VXResearchEvent", data.m_strVXResearchEvent);
        Element(stream, "VXDatabase", data.m_strVXDatabase);
        Element(stream, "VXResultType", data.m_strVXResultType);
        Element(stream, "VXXMLVersion", data.m_strVXXMLVersion);
        Element(stream, "VXMatterNumber", data.m_strVXMatterNumber);
        Element(stream, "VXCopyWithReferenceTitle", data.m_strVXCopyWithReferenceTitle);
        Element(stream, "VXCopyWithReferenceData", data.m_strVXCopyWithReferenceData);
        Element(stream, "VXPellavoUpdateString", data.m_strVXPellavoUpdateString);
        Element(stream, "VXPersistentURL", data.m_strVXPersistentURL);
        Element(stream, "VXPellavoURL", data.m_strVXPellavoURL);
        if (data.m_bHasVXRequestDate && data.m_dtVXRequestDate.GetStatus() == COleDateTime::valid)
            attributeDate("VXRequestDate", data.m_dtVXRequestDate);
        if (data.m_bHasVXPellavoUpdateDate && data.m_dtVXPellavoUpdateDate.GetStatus() == COleDateTime::valid)
            attributeDate("VXPellavoUpdateDate", data.m_dtVXPellavoUpdateDate);
    }
    stream.WriteString(kEol);
    return true;
}

// The ID is the slot's index, while Number holds the entry's own m_nNumber. A null slot is skipped
// but still counted: three slots with the middle one null give Number 3 with the IDs p0 and p2.
bool CPexAuxDataWriter::WritePages(const CPexAuxData& data, CXmlStream& stream) const
{
    stream.WriteString("  <Pages Number=\"");
    WriteNumber(&stream, static_cast<int32_t>(data.m_nPageCount));
    stream.WriteString("\">\r\n");
    for (uint32_t i = 0; i < data.m_nPageCount; ++i) {
        const CPexAuxDataPage* page = data.GetPage(i);
        if (!page)
            continue;
        stream.WriteString("   <Page ID=\"p");
        WriteNumber(&stream, static_cast<int32_t>(i));
        stream.WriteString("\" Number=\"");
        WriteNumber(&stream, page->m_nNumber);
        stream.WriteString("\" Type=\"");
        Text(stream, page->m_strType);
        stream.WriteString("\" Pages=\"");
        // The count of document pages in this entry, the same field from which SetPages builds the
        // ranges for GetDocumentPage.
        WriteNumber(&stream, page->m_nPages);
        stream.WriteString("\">\r\n");
        stream.WriteString("    <Original>");
        Text(stream, page->m_strOriginal);
        stream.WriteString("</Original>\r\n");
        FileElement(stream, "    ", page->m_file.m_strID, page->m_file.m_strFileName);
        stream.WriteString("    <NativeDPI>");
        WriteNumber(&stream, page->m_nNativeDPI);
        stream.WriteString("</NativeDPI>\r\n");
        stream.WriteString("   </Page>\r\n");
    }
    stream.WriteString("  </Pages>\r\n\r\n");
    return true;
}

// Like the PageML and RTF sections, it leaves the element out when the flag is off and still
// answers true, because a missing optional file is no failure.
bool CPexAuxDataWriter::WriteOcr(const CPexAuxData& data, CXmlStream& stream) const
{
    if (data.m_bHasOcr) {
        stream.WriteString("  <Ocr>\r\n");
        FileElement(stream, "   ", data.m_fileOcr.m_strID, data.m_fileOcr.m_strFileName);
        stream.WriteString("  </Ocr>\r\n\r\n");
    }
    return true;
}

bool CPexAuxDataWriter::WritePageML(const CPexAuxData& data, CXmlStream& stream) const
{
    if (data.m_bHasPageML) {
        stream.WriteString("  <PageML>\r\n");
        FileElement(stream, "   ", data.m_filePageML.m_strID, data.m_filePageML.m_strFileName);
        stream.WriteString("  </PageML>\r\n\r\n");
    }
    return true;
}

bool CPexAuxDataWriter::WriteRTF(const CPexAuxData& data, CXmlStream& stream) const
{
    if (data.m_bHasRTF) {
        stream.WriteString("  <RTF>\r\n");
        FileElement(stream, "   ", data.m_fileRTF.m_strID, data.m_fileRTF.m_strFileName);
        stream.WriteString("  </RTF>\r\n\r\n");
    }
    return true;
}

bool CPexAuxDataWriter::WriteAttachments(const CPexAuxData& data, CXmlStream& stream) const
{
    // No attachments means no Attachments element, unlike Pages, Annotations and KeyFacts, which
    // are written even when empty.
    if (data.m_nAttachmentCount == 0)
        return true;
    stream.WriteString("  <Attachments>\r\n");
    for (uint32_t i = 0; i < data.m_nAttachmentCount; ++i)
        if (const CPexAuxDataFile* file = data.GetAttachment(i))
            FileElement(stream, "   ", file->m_strID, file->m_strFileName);
    stream.WriteString("  </Attachments>\r\n\r\n");
    return true;
}

bool CPexAuxDataWriter::WriteLinks(const CPexAuxData& data, CXmlStream& stream) const
{
    if (data.m_nLinkCount == 0)
        return true;
    stream.WriteString("  <Links>\r\n");
    auto point = [&](const char* name, const CPexAuxDataTxLinkPoint& p) {
        stream.WriteString("    <");
        stream.WriteString(name);
        stream.WriteString(" Page=\"");
        WriteNumber(&stream, p.GetPage());
        stream.WriteString("\" Line=\"");
        WriteNumber(&stream, p.GetLine());
        stream.WriteString("\" Pos=\"");
        WriteNumber(&stream, p.GetPos());
        stream.WriteString("\"/>\r\n");
    };
    // A null link is passed over, and the rest keep their order. The ID is the link's own text,
    // not its index.
    for (uint32_t i = 0; i < data.m_nLinkCount; ++i) {
        const CPexAuxDataTxLink* link = data.GetLink(i);
        if (!link)
            continue;
        stream.WriteString("   <TranscriptLink ID=\"");
        Text(stream, link->m_strID);
        stream.WriteString("\" Action=\"");
        Text(stream, link->m_strAction);
        stream.WriteString("\">\r\n");
        point("StartPoint", link->m_ptStart);
        point("EndPoint", link->m_ptEnd);
        stream.WriteString("    <Title>");
        Text(stream, link->m_strTitle);
        stream.WriteString("</Title>\r\n");
        stream.WriteString("    <Text>");
        Text(stream, link->m_strText);
        stream.WriteString("</Text>\r\n");
        stream.WriteString("   </TranscriptLink>\r\n");
    }
    stream.WriteString("  </Links>\r\n\r\n");
    return true;
}

bool CPexAuxDataWriter::WriteAnnotations(const CPexAuxData& data, CXmlStream& stream) const
{
    stream.WriteString("  <Annotations>\r\n");
    for (uint32_t i = 0; i < data.m_nAnnotationCount; ++i) {
        const CPexAuxDataAnnotation* a = data.GetAnnotation(i);
        if (!a)
            continue;
        stream.WriteString("   <Annotation ID=\"Ann");
        // Numbered by slot, so a null annotation leaves a gap and does not shift the later IDs.
        WriteNumber3(&stream, static_cast<int32_t>(i));
        stream.WriteString("\" Page=\"p");
        // Uses the "p" form of the page IDs in WritePages, but takes the number from the
        // annotation as it is, -1 when it was never set.
        WriteNumber(&stream, a->m_nPage);
        stream.WriteString("\" X1=\"");
        WriteNumber(&stream, a->m_nX1);
        stream.WriteString("\" Y1=\"");
        WriteNumber(&stream, a->m_nY1);
        stream.WriteString("\" X2=\"");
        WriteNumber(&stream, a->m_nX2);
        stream.WriteString("\" Y2=\"");
        WriteNumber(&stream, a->m_nY2);
        stream.WriteString("\">\r\n");
        if (a->m_bHasDateTime) {
            const SDateParts p(a->m_dtDateTime);
            // Works as in attributeDate, except that the first string also opens the tag.
            static const char* const names[] = {"    <DateTime Year=\"", "\" Month=\"", "\" Day=\"", "\" Hour=\"",
                                                "\" Minute=\"", "\" Second=\""};
            for (int k = 0; k < 6; ++k) {
                stream.WriteString(names[k]);
                WriteNumber(&stream, p.part[k]);
            }
            stream.WriteString("\" />\r\n");
        }
        stream.WriteString("    <IssueList>\r\n");
        // Both the count and the vector size limit the loop, since the two are separate public
        // fields.
        for (uint32_t k = 0; k < a->m_nIssueCount && k < a->m_ppIssues.size(); ++k) {
            if (!a->m_ppIssues[k])
                continue;
            // Only the number is written, as a reference; colour and name stand in the Issues
            // element, which is filled from the record's issue map.
            stream.WriteString("     <IssueID IDREF=\"Iss");
            WriteNumber3(&stream, a->m_ppIssues[k]->m_nID);
            stream.WriteString("\"/>\r\n");
        }
        stream.WriteString("    </IssueList>\r\n");
        stream.WriteString("    <Flags FollowUp=\"");
        stream.WriteString(a->m_bFollowUp ? "Yes" : "No");
        stream.WriteString("\" Importance=\"");
        WriteNumber(&stream, a->m_wImportance);
        stream.WriteString("\" Weight=\"");
        WriteNumber(&stream, a->m_wWeight);
        stream.WriteString("\" />\r\n");
        stream.WriteString("    <Comment>");
        Text(stream, a->m_strComment);
        stream.WriteString("</Comment>\r\n");
        stream.WriteString("    <Attachment><Locator>");
        Text(stream, a->m_strAttachmentLocator);
        stream.WriteString("</Locator></Attachment>\r\n");
        stream.WriteString("   </Annotation>\r\n");
    }
    stream.WriteString("  </Annotations>\r\n\r\n");
    return true;
}

// Having no definitions counts as success. This is the one section that can answer false, and
// Write then leaves out the key facts and the trailer.
bool CPexAuxDataWriter::WriteCustomPropDefinitions(const CPexAuxData& data, CXmlStream& stream) const
{
    return !data.m_spCustPropDefs || data.m_spCustPropDefs->WriteXML(&stream);
}

// Keeps the order of the vector and any duplicates. The title goes into an attribute, so it
// depends on the escaping for quotes as well.
bool CPexAuxDataWriter::WriteKeyFacts(const CPexAuxData& data, CXmlStream& stream) const
{
    stream.WriteString("  <KeyFacts>\r\n");
    for (const auto& [id, title] : data.m_vecKeyFacts) {
        stream.WriteString("    <KeyFact Title=\"");
        Text(stream, title);
        stream.WriteString("\" ID=\"");
        WriteNumber(&stream, id);
        stream.WriteString("\"></KeyFact>\r\n");
    }
    stream.WriteString("  </KeyFacts>\r\n\r\n");
    return true;
}

// Closes the two elements from WriteHeader, the inner one first, so it must remain the last
// section.
bool CPexAuxDataWriter::WriteTrailer(const CPexAuxData& data, CXmlStream& stream) const
{
    stream.WriteString("</Document>\r\n</AuxData>\r\n");
    return true;
}
