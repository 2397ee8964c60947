/*
 * Turns the events of a SAX parse into page and item objects. Process runs the reader with a
 * handler on the caller's page list; startElement, characters and endElement then move one state
 * from outside to page to item and back, or to done after the last wanted page. Pages and items
 * join their lists when their element opens, so text that comes later reaches them through shared
 * pointers.
 */
#include "images/ocr/COCRDataSaxParser.h"

#include "platform/devkitcx/CCXLogger.h"

#include <climits>
#include <cstdlib>

namespace {

// A decimal attribute as C reads it: leading blanks, a sign, digits; anything else ends it.
long long Decimal(std::string_view text)
{
    // strtoll needs a terminated text: short values are copied to the stack.
    char buffer[64];
    // At most 63 characters are copied, which leaves room for the terminator; a string_view has
    // none of its own.
    if (text.size() < sizeof buffer) {
        text.copy(buffer, text.size());
        buffer[text.size()] = 0;
        return std::strtoll(buffer, nullptr, 10);
    }
    std::string copy(text);
    return std::strtoll(copy.c_str(), nullptr, 10);
}

// Clamps instead of wrapping: 3000000000 becomes 2147483647.
int32_t Long32(long long value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

} // namespace

COCRDataSaxParser::COCRDataSaxParser(std::shared_ptr<OCRPages> pages, const OCRPageFilter* filter)
    : m_pPages(std::move(pages)), m_pPageFilter(filter)
{
    // No 16-bit page number equals -1, so without a filter EndPage never sets eDone and the file
    // is read to its end. The filter is kept as a plain pointer and must outlive the parser.
    m_nLastPage = -1;
    if (filter)
        m_nLastPage = filter->empty() ? 0 : static_cast<int32_t>(filter->rbegin()->first);
}

bool COCRDataSaxParser::Process(const std::string& path, const std::shared_ptr<OCRPages>& pages,
                                const OCRPageFilter* filter)
{
    if (!pages) {
        CXLOG_REPORT(CXLOG_ERROR, "Pages are not valid");
        return false;
    }
    COCRDataSaxParser handler(pages, filter);
    SAXXMLReader reader;
    reader.putContentHandler(&handler);
    HRESULT hr = reader.parseURL(path);
    // E_ABORT is how startElement ends the parse once the last filtered page is complete, so it
    // counts as success.
    if (hr >= 0 || hr == E_ABORT)
        return true;
    std::string why = !handler.Failure().empty() ? handler.Failure() : reader.ErrorDescription();
    CXLOG_REPORT(CXLOG_ERROR, "An error occurred while parsing " + path + (why.empty() ? "" : " : " + why));
    return false;
}

bool COCRDataSaxParser::StartPage(const ISAXAttributes& attributes)
{
    // The state stays eOutside for a Page without attributes, so its items are ignored.
    if (attributes.getLength() == 0)
        return true;
    std::string_view value;
    if (!attributes.getValueFromQName("PageNum", value)) {
        m_strFailure = "The Page element has no PageNum attribute.";
        return false;
    }
    // Only the low 16 bits are kept: 65537 gives page 1.
    uint16_t number = static_cast<uint16_t>(static_cast<unsigned long long>(Decimal(value)) & 0xFFFF);
    // A page not in the filter is no failure. The state stays eOutside, and startElement passes
    // over its items.
    if (m_pPageFilter && m_pPageFilter->find(number) == m_pPageFilter->end())
        return true;
    m_pCurrentPage = std::make_shared<SOCRPage>();
    m_pCurrentPage->m_nPageNum = number;
    m_pPages->push_back(m_pCurrentPage);
    m_nState = eInPage;
    return true;
}

void COCRDataSaxParser::EndPage()
{
    // Both sides are compared as int32_t, so the -1 of an unfiltered run matches no page, not even
    // 65535.
    m_nState = m_pCurrentPage && static_cast<int32_t>(m_pCurrentPage->m_nPageNum) == m_nLastPage ? eDone : eOutside;
    m_pCurrentPage.reset();
}

bool COCRDataSaxParser::ProcessPageItem(std::string_view name, const ISAXAttributes& attributes)
{
    if (!m_pCurrentPage)
        return false;
    m_pCurrentItem = std::make_shared<SOCRObject>();
    if (name == "Word")
        m_pCurrentItem->m_nType = SOCRObject::eWord;
    else if (name == "Punc")
        m_pCurrentItem->m_nType = SOCRObject::ePunc;
    else if (name == "CR")
        m_pCurrentItem->m_nType = SOCRObject::eCR;
    else {
        CXLOG_REPORT(CXLOG_ERROR, "Unexpected page item: " + std::string(name));
        m_pCurrentItem.reset();
        return false;
    }
    // A word or mark with no attributes at all is kept with its initial box; one with some
    // attributes must have all four corners.
    if (m_pCurrentItem->m_nType != SOCRObject::eCR && attributes.getLength() > 0) {
        std::string_view x1, y1, x2, y2;
        // Leaves before the item is added, so the page never holds an item with half a box.
        if (!attributes.getValueFromQName("X1", x1) || !attributes.getValueFromQName("Y1", y1) ||
            !attributes.getValueFromQName("X2", x2) || !attributes.getValueFromQName("Y2", y2)) {
            m_strFailure = "The " + std::string(name) + " element lacks one of X1, Y1, X2, Y2.";
            return false;
        }
        m_pCurrentItem->m_rect.left = Long32(Decimal(x1));
        m_pCurrentItem->m_rect.top = Long32(Decimal(y1));
        m_pCurrentItem->m_rect.right = Long32(Decimal(x2));
        m_pCurrentItem->m_rect.bottom = Long32(Decimal(y2));
    }
    m_nState = eInItem;
    m_pCurrentPage->m_objects.push_back(m_pCurrentItem);
    return true;
}

HRESULT COCRDataSaxParser::startElement(std::string_view, std::string_view, std::string_view qName,
                                        const ISAXAttributes& attributes)
{
    switch (m_nState) {
    case eOutside:
        if (qName == "Page" && !StartPage(attributes))
            return E_FAIL;
        return S_OK;
    case eInPage:
        // An unknown item is logged and skipped; its own children are taken as items in turn.
        if (!ProcessPageItem(qName, attributes) && !m_strFailure.empty())
            return E_FAIL;
        return S_OK;
    // EndPage can only set the state; the next opening element stops the reader. If none follows,
    // the parse ends normally.
    case eDone:
        return E_ABORT;
    default:
        return S_OK;
    }
}

HRESULT COCRDataSaxParser::endElement(std::string_view, std::string_view, std::string_view qName)
{
    if (m_nState == eInItem) {
        m_nState = eInPage;
        m_pCurrentItem.reset();
    } else if (m_nState == eInPage && qName == "Page") {
        EndPage();
    }
    return S_OK;
}

HRESULT COCRDataSaxParser::characters(const char* text, int length)
{
    // A reader may deliver one text in several pieces, hence the append.
    if (m_nState == eInItem && m_pCurrentItem && length > 0)
        m_pCurrentItem->m_strText.append(text, static_cast<size_t>(length));
    return S_OK;
}
