/*
 * Holds the recognised text of a document as pages of words, punctuation and line breaks with
 * their boxes, and moves it between memory and XML. Pages enter m_pPages either through BeginPage,
 * the Add methods and EndPage, in that order, or from a file, through the DOM in OpenFile or the
 * SAX parser in OpenFileSax. Saving writes header, pages and footer, or the open DOM document
 * itself. Readers walk the list with two cursors, page and object, so NextPage or SelectPage must
 * succeed before NextObject and the methods built on it deliver anything.
 */
#include "images/ocr/COCRData.h"

#include "fileutil/files/XDirectory.h"
#include "fileutil/files/XFileSys.h"
#include "fileutil/files/XErrHandler.h"
#include "foundation/text/CStopWatch.h"
#include "images/ocr/COCRDataSaxParser.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/msxml/XmlFolders.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/Utf8.h"
#include "platform/win/XOSPath.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The length passed is in 16-bit units, not bytes. The units are read as they lie in memory, so
// this relies on a little-endian machine.
std::string FromUtf16(const std::u16string& text)
{
    std::string out;
    if (!text.empty())
        Utf16LeToUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(), out);
    return out;
}

// A number as C's atol (strtoll in base 10) reads it, kept within 32 bits: white space, a sign,
// digits. Read in place, as every word has four of them.
int32_t ReadLong(std::string_view text)
{
    size_t at = 0;
    // The cast matters: isspace is undefined for negative values, which a byte of 0x80 or more can
    // be as a plain char.
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    // Growth stops at the first value past INT32_MAX, at most ten times that plus nine, so 64 bits
    // cannot overflow. "12px" gives 12, and text without leading digits gives 0.
    int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        if (magnitude <= INT32_MAX) // past that the answer is a bound, whatever digits follow
            magnitude = magnitude * 10 + (text[at] - '0');
    // The negative side reaches one further: 2147483648 still fits exactly as INT32_MIN, and
    // anything larger is held there.
    if (negative)
        return magnitude > -static_cast<int64_t>(INT32_MIN) ? INT32_MIN : static_cast<int32_t>(-magnitude);
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
}

// The stored value times the scale, truncated toward zero; the stored value at exactly 1.
int32_t Scaled(int32_t value, double scale)
{
    if (scale == 1.0)
        return value;
    // 101 at 0.5 gives 50, and -101 gives -50. The bounds are tested before the cast, because
    // converting a double outside the range is undefined.
    double product = std::trunc(static_cast<double>(value) * scale);
    // Written as a negated test so that a NaN, which fails every comparison, ends here too and
    // does not reach the cast.
    if (!(product >= INT32_MIN))
        return INT32_MIN;
    if (product > INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(product);
}

void Write(CXmlStore& store, const std::string& text)
{
    store.Write(text.data(), text.size());
}

} // namespace

COCRData::COCRData(const std::string& guid) : m_strGUID(guid)
{
    Reset();
}

COCRData::COCRData(const std::string& folder, const std::string& guid) : m_strGUID(guid), m_strFolder(folder)
{
    Reset();
}

// Makes a new list instead of emptying the old one, so whoever still shares the old pointer keeps
// its pages. A page begun but not ended is dropped; GUID and folder stay.
void COCRData::Reset()
{
    m_pPages = std::make_shared<OCRPages>();
    m_bPageCursorReset = true;
    m_bObjectCursorReset = true;
    m_pCurrentPage.reset();
    m_nIndent = 0;
    m_bNoDoctype = false;
}

// Refuses the empty name, the two dot names and any name with a slash, a backslash or a zero byte.
// The explicit length 3 is what brings the zero byte into the set, as a plain literal would end
// before it.
bool COCRData::IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// With folderOnly the member comes back untouched; OpenFile and OpenFileSax use that when
// m_strFolder holds the path of the file itself. An empty result means that there is no usable
// path.
std::string COCRData::GetFilePath(bool folderOnly) const
{
    if (folderOnly)
        return m_strFolder;
    // The GUID becomes a file name: one that would leave the folder is refused.
    if (!IsPlainFileName(m_strGUID))
        return std::string();
    std::string path = m_strFolder;
    if (path.empty() || (path.back() != '\\' && path.back() != '/'))
        path += '/';
    return path + m_strGUID + ".xml";
}

// ---- building ----------------------------------------------------------------------------------

bool COCRData::BeginPage(uint16_t pageNumber)
{
    if (m_pCurrentPage)
        return false;
    m_pCurrentPage = std::make_shared<SOCRPage>();
    m_pCurrentPage->m_nPageNum = pageNumber;
    return true;
}

// Only here does the page join the list; an empty page is kept as well.
bool COCRData::EndPage()
{
    if (!m_pCurrentPage)
        return false;
    m_pPages->push_back(m_pCurrentPage);
    m_pCurrentPage.reset();
    return true;
}

// Common end of all the Add methods: false without an open page, otherwise the item goes to the
// end, so the call order is the reading order.
bool COCRData::AddItem(int32_t type, std::string text, const RECT& box)
{
    if (!m_pCurrentPage)
        return false;
    auto item = std::make_shared<SOCRObject>();
    item->m_nType = type;
    item->m_strText = std::move(text);
    item->m_rect = box;
    m_pCurrentPage->m_objects.push_back(std::move(item));
    return true;
}

bool COCRData::AddWord(const std::string& text, const RECT& box)
{
    return AddItem(SOCRObject::eWord, text, box);
}

bool COCRData::AddWord(const std::u16string& text, const RECT& box)
{
    return AddItem(SOCRObject::eWord, FromUtf16(text), box);
}

bool COCRData::AddPunc(const std::u16string& text, const RECT& box)
{
    return AddItem(SOCRObject::ePunc, FromUtf16(text), box);
}

bool COCRData::AddPunc(const std::string& text, const RECT& box)
{
    return AddItem(SOCRObject::ePunc, text, box);
}

// A line break has neither text nor place, so its box is all zeros.
bool COCRData::AddCR()
{
    return AddItem(SOCRObject::eCR, std::string(), RECT {});
}

// ---- writing -----------------------------------------------------------------------------------

bool COCRData::WriteHeader(std::shared_ptr<CXmlStore> store)
{
    store->WriteString("<?xml version=\"1.0\" standalone=\"no\" ?>\r\n");
    if (!m_bNoDoctype)
        store->WriteString("<!DOCTYPE OCRDocument SYSTEM \"ocr2002_11_07.dtd\" >\r\n");
    // The GUID is an attribute value like any other: escaped, so that any text makes a
    // well-formed file.
    Write(*store, "<OCRDocument GUID=\"" + EscapeXmlText(CString(m_strGUID)).str() + "\">\r\n");
    return true;
}

// The indent is a member raised and lowered in pairs, so it is back at its old value after each
// page: from 0, pages stand at 2 spaces and items at 4.
bool COCRData::WritePages(std::shared_ptr<CXmlStore> store, double scale)
{
    // Holds only the fixed part of a line. Four numbers of up to 11 characters fit easily; the
    // text, whose length has no limit, is joined on as a string.
    char line[160];
    for (const std::shared_ptr<SOCRPage>& page : *m_pPages) {
        m_nIndent += 2;
        for (int i = 0; i < m_nIndent; ++i)
            store->PutChar(' ');
        std::snprintf(line, sizeof line, "<Page PageNum=\"%u\">\r\n", static_cast<unsigned>(page->m_nPageNum));
        store->WriteString(line);
        for (const std::shared_ptr<SOCRObject>& item : page->m_objects) {
            m_nIndent += 2;
            for (int i = 0; i < m_nIndent; ++i)
                store->PutChar(' ');
            // An item that is neither word nor punctuation has no name here and is written as a
            // line break.
            const char* name = item->m_nType == SOCRObject::eWord ? "Word" : item->m_nType == SOCRObject::ePunc ? "Punc" : nullptr;
            if (name) {
                std::string text = EscapeXmlText(CString(item->GetText())).str();
                // Each edge is scaled and truncated on its own; the stored boxes do not change.
                std::snprintf(line, sizeof line, "<%s X1=\"%d\" Y1=\"%d\" X2=\"%d\" Y2=\"%d\">", name,
                              Scaled(item->m_rect.left, scale), Scaled(item->m_rect.top, scale),
                              Scaled(item->m_rect.right, scale), Scaled(item->m_rect.bottom, scale));
                Write(*store, line + text + "</" + name + ">\r\n");
            } else {
                store->WriteString("<CR/>\r\n");
            }
            m_nIndent -= 2;
        }
        for (int i = 0; i < m_nIndent; ++i)
            store->PutChar(' ');
        store->WriteString("</Page>\r\n");
        m_nIndent -= 2;
    }
    return true;
}

bool COCRData::WriteFooter(std::shared_ptr<CXmlStore> store)
{
    store->WriteString("</OCRDocument>\r\n");
    return true;
}

bool COCRData::WriteTo(FILE* file, double scale)
{
    auto store = std::make_shared<CXmlFileStore>(file);
    WriteHeader(store);
    WritePages(store, scale);
    WriteFooter(store);
    return true;
}

namespace {

// Lets a unique_ptr close the file on an early exit. The save methods take the file back before
// their own fclose, so it is not closed twice.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

} // namespace

// Writes to the given path, so the GUID appears only inside the file and need not be a plain file
// name. The document type line is always left out.
bool COCRData::SaveToFile(const std::string& path, double scale)
{
    // A page still open is ended first; otherwise it would be missing from the file.
    if (m_pCurrentPage && !EndPage())
        return false;
    m_bNoDoctype = true;
    std::string os;
    if (!XOSPath(path, os) || os.empty())
        return false;
    std::unique_ptr<FILE, FileCloser> file(ContentFile::OpenStream(os, "wb"));
    if (!file)
        return false;
    WriteTo(file.get(), scale);
    // Buffered text may reach the disk only in fclose, so its result decides. release comes first,
    // to keep the deleter from closing the file again.
    return std::fclose(file.release()) == 0;
}

// Writes the GUID's file into the folder, next to a copy of the DTD. The GUID is checked before
// anything on disk is touched.
bool COCRData::SaveToFolder(const std::string& folderIn, bool noDoctype, double scale)
{
    if (m_pCurrentPage && !EndPage())
        return false;
    m_bNoDoctype = noDoctype;
    if (!IsPlainFileName(m_strGUID))
        return false;
    std::string folder = folderIn;
    // Drops one trailing separator, but leaves a folder that is a single character alone, as "/"
    // would become empty.
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/') && folder.size() > 1)
        folder.pop_back();
    {
        // The directory object lives only for this test; the block ends it before files are made
        // in the folder.
        XDirectory directory;
        if (!directory.Open(folder.c_str(), 0) && !directory.Open(folder.c_str(), 1))
            return false;
    }
    XClearError();
    const std::string dtd = folder + "/" + GetDTDName();
    // An existing DTD is not replaced. Clearing the error afterwards keeps a failed copy from
    // showing up as an error of the save.
    if (!XFileSys::Exists(dtd.c_str())) {
        XFileSys copier;
        const std::string source = XmlFolders::FindBesideProgram("XML") + GetDTDName();
        copier.Copy(source.c_str(), dtd.c_str(), false, false); // a missing DTD does not stop the save
        XClearError();
    }
    const std::string target = folder + "/" + m_strGUID + ".xml";
    std::string os;
    if (!XOSPath(target, os) || os.empty())
        return false;
    // With a document open and no scaling, the DOM itself is saved with only its GUID renewed;
    // m_pPages and noDoctype play no part on this route. Any other scale goes through WriteTo,
    // since only that scales the boxes.
    if (m_pDoc && scale == 1.0) {
        IXMLDOMElementPtr root = GetDocumentElement();
        if (root)
            PutAttributeValue(root, "GUID", m_strGUID.c_str());
        return m_pDoc->save(os) == S_OK;
    }
    std::unique_ptr<FILE, FileCloser> file(ContentFile::OpenStream(os, "wb"));
    if (!file)
        return false;
    WriteTo(file.get(), scale);
    return std::fclose(file.release()) == 0;
}

// ---- reading -----------------------------------------------------------------------------------

bool COCRData::OpenDocument()
{
    if (m_pDoc && GetDocumentElement())
        return true;
    std::string path = GetFilePath(false);
    return !path.empty() && Open(path.c_str()) && m_pDoc;
}

// The page's items read in place: a page holds hundreds of words, each with four numbers.
bool COCRData::LoadPage(XmlNodeView node)
{
    auto page = std::make_shared<SOCRPage>();
    // One buffer serves all lookups of the page, so a value is copied or parsed before the next
    // lookup is made.
    std::string scratch;
    std::string_view value;
    const std::string number = node.Attribute("PageNum", value, scratch) ? std::string(value) : std::string();
    // Keeps the low 16 bits of the number: 65537 becomes 1. A missing attribute gives 0.
    page->m_nPageNum = static_cast<uint16_t>(static_cast<unsigned long long>(std::strtoll(number.c_str(), nullptr, 10)) & 0xFFFF);
    const auto read = [&](XmlNodeView item, const char* name) {
        return item.Attribute(name, value, scratch) ? ReadLong(value) : 0;
    };
    // Children with other names are passed over. A missing coordinate becomes 0 and does not
    // reject the item.
    for (XmlNodeView child = node.FirstChild(); child; child = child.Next()) {
        const bool word = child.NameIs("Word");
        if (word || child.NameIs("Punc")) {
            auto item = std::make_shared<SOCRObject>();
            item->m_nType = word ? SOCRObject::eWord : SOCRObject::ePunc;
            item->m_strText = child.Text(scratch);
            item->m_rect.left = read(child, "X1");
            item->m_rect.top = read(child, "Y1");
            item->m_rect.right = read(child, "X2");
            item->m_rect.bottom = read(child, "Y2");
            page->m_objects.push_back(std::move(item));
        } else if (child.NameIs("CR")) {
            auto item = std::make_shared<SOCRObject>();
            item->m_nType = SOCRObject::eCR;
            page->m_objects.push_back(std::move(item));
        }
    }
    m_pPages->push_back(std::move(page));
    return true;
}

// Loads all pages through the DOM. If a document is already open, it returns true at once and
// leaves the pages as they are.
bool COCRData::OpenFile(bool pathIsFile)
{
    QVFC::CStopWatch watch("COCRData::OpenFile", true);
    std::string step;
    if (m_pDoc && GetDocumentElement())
        return true;
    watch.FormatElapsed(step, false, "Opening XML");
    std::string path = GetFilePath(pathIsFile);
    if (path.empty() || !Open(path.c_str())) {
        CXLOG_REPORT(CXLOG_INFO, "Failed to open xml file: " + path);
        return false;
    }
    watch.FormatElapsed(step, false, "Finished opening XML");
    // Cleared only after the file has opened, so a failed open keeps the earlier pages. Both
    // cursors must be reset with it, because their iterators point into what is removed.
    m_pPages->clear();
    m_bPageCursorReset = true;
    m_bObjectCursorReset = true;
    IXMLDOMElementPtr root = GetDocumentElement();
    if (!root)
        return false;
    watch.FormatElapsed(step, false, "Loading Pages");
    long i = 0;
    // Each child of the root is taken as a page, whatever its name.
    for (XmlNodeView child = XmlNodeView(*root).FirstChild(); child; child = child.Next(), ++i) {
        if (!LoadPage(child))
            return false;
        char label[48];
        std::snprintf(label, sizeof label, "Loaded page %ld", i);
        watch.FormatElapsed(step, false, label);
    }
    return true;
}

// Lets the parser fill m_pPages directly, with the filter handed on to it. m_pDoc is not set here,
// so if none was open, a later SaveToFolder writes from the pages.
bool COCRData::OpenFileSax(const OCRPageFilter* filter)
{
    QVFC::CStopWatch watch("COCRData::OpenFileSax", true);
    std::string step;
    if (m_pDoc && GetDocumentElement())
        return true;
    std::string path = GetFilePath(true);
    // Unlike in OpenFile, the old pages go before the file is read, so a failure does not bring
    // them back.
    m_pPages->clear();
    m_bPageCursorReset = true;
    m_bObjectCursorReset = true;
    watch.FormatElapsed(step, false, "Open and process XML");
    if (!COCRDataSaxParser::Process(path, m_pPages, filter)) {
        CXLOG_REPORT(CXLOG_INFO, "Failed to open xml file: " + path);
        return false;
    }
    watch.FormatElapsed(step, false, "Finished processing XML");
    return true;
}

// ---- iteration ---------------------------------------------------------------------------------

void COCRData::ResetIteration()
{
    m_bPageCursorReset = true;
    m_bObjectCursorReset = true;
}

// index is a position in the list, not a page number. NextObject then reads this page, and
// NextPage goes on to the one after it: after SelectPage(0) it gives the second page.
bool COCRData::SelectPage(uint16_t index)
{
    ResetIteration();
    if (index >= m_pPages->size())
        return false;
    m_itPage = m_pPages->begin() + index;
    m_bPageCursorReset = false;
    return true;
}

// Steps to the next page and reports its number. After the last one it returns false and rewinds,
// so a further call starts at the first page again.
bool COCRData::NextPage(uint16_t& pageNumber)
{
    if (m_pPages->empty()) {
        m_bPageCursorReset = true;
        return false;
    }
    if (m_bPageCursorReset) {
        m_itPage = m_pPages->begin();
        m_bPageCursorReset = false;
    } else if (m_itPage != m_pPages->end()) {
        // The object cursor is not moved here. NextObject rewinds it at the end of a page, so read
        // a page to its end before asking for the next.
        ++m_itPage;
    }
    if (m_itPage == m_pPages->end()) {
        m_bPageCursorReset = true;
        return false;
    }
    pageNumber = (*m_itPage)->m_nPageNum;
    return true;
}

// False before the first page and after the last, when the iterator stands for no page.
bool COCRData::GetCurrentPageIndex(uint16_t& index) const
{
    if (m_bPageCursorReset)
        return false;
    index = static_cast<uint16_t>(m_itPage - m_pPages->begin());
    return true;
}

// Copies the next item of the current page into item, so changes to it do not reach the stored
// page. At the end it returns false, leaves item alone and rewinds to the start of the page.
bool COCRData::NextObject(SOCRObject& item)
{
    if (!m_pPages || m_bPageCursorReset || m_itPage == m_pPages->end()) {
        m_bObjectCursorReset = true;
        return false;
    }
    auto& objects = (*m_itPage)->m_objects;
    if (m_bObjectCursorReset) {
        m_itObject = objects.begin();
        m_bObjectCursorReset = false;
    } else if (m_itObject != objects.end()) {
        ++m_itObject;
    }
    if (m_itObject == objects.end()) {
        m_bObjectCursorReset = true;
        return false;
    }
    item = **m_itObject;
    return true;
}

// Skipped items pass through the same argument, so after false it can hold the last item that was
// not a word. Neither this nor NextWordOrPunc crosses into the next page.
bool COCRData::NextWord(SOCRObject& item)
{
    while (NextObject(item))
        if (item.m_nType == SOCRObject::eWord)
            return true;
    return false;
}

bool COCRData::NextWordOrPunc(SOCRObject& item)
{
    while (NextObject(item))
        if (item.m_nType == SOCRObject::eWord || item.m_nType == SOCRObject::ePunc)
            return true;
    return false;
}

// Works on an item of its own, so text and box keep their values when no word is left.
bool COCRData::NextWordText(std::string& text, RECT& box)
{
    SOCRObject item;
    if (!NextWord(item))
        return false;
    text = item.GetText();
    box = item.m_rect;
    return true;
}

// Counts over all the pages in the list without moving the cursors; punctuation and line breaks do
// not count.
int COCRData::CountWords() const
{
    int count = 0;
    for (const auto& page : *m_pPages)
        for (const auto& item : page->m_objects)
            if (item->m_nType == SOCRObject::eWord)
                ++count;
    return count;
}
