/*
 * Turns the SAX events of a word information document into a list of paragraphs, each with its
 * text and start position. A stack of entries, each with a state, a position and gathered text,
 * drives it: startElement pushes by the state on top and the element name, characters adds text or
 * moves the position on, and endElement takes entries off, hands their text or length to the entry
 * below and outputs finished paragraphs. Positions must keep step with the document even where
 * text is dropped, so skipped text still counts by its length. A failing HRESULT reports a missing
 * attribute or a position outside the bound.
 */
#include "viewertechctrl/info/CVTWordInfoSAXParser.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinTypes.h"
#include "viewertechctrl/binding/VTText.h"

#include <algorithm>

namespace {

// A named attribute: absent from an element with attributes ends the read; without any
// attribute the caller decides.
bool NamedValue(const ISAXAttributes& attributes, std::string_view name, std::string_view& value)
{
    return attributes.getValueFromQName(name, value);
}

} // namespace

// The caller's list is emptied and then filled through the pointer, so it must outlive the parser.
// The eDocument entry pushed here stays at the bottom, which is why Top can be used without a
// test.
CVTWordInfoSAXParser::CVTWordInfoSAXParser(ParagraphList& paragraphs, uint32_t positionBound)
    : m_ContainerNames{"searchml", "document", "doc_content", "doc_properties", "record", "tree_node_locator",
                       "cross_reference"},
      m_TagNames{"MAIL_TO", "MAIL_FROM", "MAIL_CLIENT_SUBMIT_TIME", "MAIL_IMPORTANCE", "MAIL_SENSITIVITY",
                 "MAIL_SUBJECT", "MAIL_CC", "hyperlink"},
      m_pParagraphs(&paragraphs), m_nPositionBound(positionBound)
{
    m_pParagraphs->clear();
    m_stack.push_back({eDocument, 0, std::string()});
}

// Container elements are passed over at their start and at their end alike, so they leave the
// stack untouched.
bool CVTWordInfoSAXParser::IsContainer(std::string_view name) const
{
    return std::find(m_ContainerNames.begin(), m_ContainerNames.end(), name) != m_ContainerNames.end();
}

bool CVTWordInfoSAXParser::IsTagName(std::string_view name) const
{
    return std::find(m_TagNames.begin(), m_TagNames.end(), name) != m_TagNames.end();
}

// A new entry starts where the one below stands, so text without a position of its own still gets
// one.
void CVTWordInfoSAXParser::Push(EReadState state) { PushAt(state, Top().position); }

void CVTWordInfoSAXParser::PushAt(EReadState state, uint32_t position)
{
    m_stack.push_back({state, position, std::string()});
}

// Without attributes the paragraph takes the position of the entry below; with attributes an
// offset is required and must not exceed the bound. An offset equal to the bound passes.
HRESULT CVTWordInfoSAXParser::PushParagraph(EReadState state, const ISAXAttributes& attributes)
{
    uint32_t position = Top().position;
    if (attributes.getLength() > 0) {
        std::string_view offset;
        if (!NamedValue(attributes, "offset", offset)) {
            CXLOG_REPORT(CXLOG_ERROR, "A paragraph with attributes lacks its offset");
            return kVTMissingAttribute;
        }
        position = VTLeadingNumber(offset);
        if (position > m_nPositionBound) {
            CXLOG_REPORT(CXLOG_ERROR, "Paragraph offset (" + std::to_string(position) + ") lies beyond the bound (" +
                                          std::to_string(m_nPositionBound) + ") of the file");
            return E_FAIL;
        }
    }
    PushAt(state, position);
    return S_OK;
}

// Takes out the nearest entry of the state, which need not be the top one; entries above it stay.
// Without a match position and text keep their values, and endElement relies on that when it makes
// two calls in a row.
bool CVTWordInfoSAXParser::Extract(EReadState state, uint32_t& position, std::string& text)
{
    for (auto it = m_stack.end(); it != m_stack.begin();) {
        --it;
        if (it->state == state && m_stack.size() > 1) {
            position = it->position;
            text = std::move(it->text);
            m_stack.erase(it);
            return true;
        }
    }
    return false;
}

void CVTWordInfoSAXParser::Output(uint32_t position, const std::string& text)
{
    m_pParagraphs->emplace_back(static_cast<int32_t>(position), text);
}

// The bottom entry stays whatever closes: a document with more ends than starts keeps counting.
void CVTWordInfoSAXParser::Pop()
{
    if (m_stack.size() > 1)
        m_stack.pop_back();
}

// Closes the top entry but keeps its text, added behind the text of the entry below, whose
// position doesn't change.
void CVTWordInfoSAXParser::MergeUp()
{
    if (m_stack.size() < 2)
        return;
    std::string text = std::move(Top().text);
    m_stack.pop_back();
    Top().text += text;
}

HRESULT CVTWordInfoSAXParser::RunRule(EReadState notHidden, const ISAXAttributes& attributes)
{
    if (attributes.getLength() == 0)
        return S_OK;
    // The first attribute decides by its value alone, whatever its name.
    if (attributes.getValue(0) == "on") {
        SReadStackEntry& top = Top();
        if (!top.text.empty()) {
            // Each character becomes a filler, so the length stays and later positions computed
            // from it still fit.
            top.text.assign(top.text.size(), kVTFiller);
            Push(eHiddenRun);
        }
        return S_OK;
    }
    Push(notHidden);
    return S_OK;
}

// Fills the text up to an absolute position. An entry at 100 with 20 characters and a marker of
// 125 gets 5 fillers. A marker at or before the current end, here 120 or less, is refused.
HRESULT CVTWordInfoSAXParser::PaddingRule(const ISAXAttributes& attributes)
{
    if (attributes.getLength() == 0)
        return S_OK;
    std::string_view valueText;
    if (!NamedValue(attributes, "value", valueText)) {
        CXLOG_REPORT(CXLOG_ERROR, "A position marker with attributes lacks its value");
        return kVTMissingAttribute;
    }
    const uint32_t value = VTLeadingNumber(valueText);
    SReadStackEntry& top = Top();
    if (value > m_nPositionBound) {
        CXLOG_REPORT(CXLOG_ERROR, "Position marker (" + std::to_string(value) + ") lies beyond the bound (" +
                                      std::to_string(m_nPositionBound) + ") of the file");
        return E_FAIL;
    }
    // Computed signed and in 64 bits, since a marker before the current end gives a negative
    // length that must be seen as such.
    const int64_t pad = static_cast<int64_t>(value) - static_cast<int64_t>(top.text.size()) -
                        static_cast<int64_t>(top.position);
    if (pad <= 0) {
        CXLOG_REPORT(CXLOG_ERROR, "Padding length (" + std::to_string(pad) + ") is less than pVal(" +
                                      std::to_string(value) + ") - offset (" + std::to_string(top.position) +
                                      ") + text length: " + std::to_string(top.text.size()));
        return E_FAIL;
    }
    // Padding over all paragraphs stays within the bound too: nested paragraphs could claim it
    // again and again.
    m_nPadded += static_cast<uint64_t>(pad);
    if (m_nPadded > m_nPositionBound) {
        CXLOG_REPORT(CXLOG_ERROR, "Padding of the file (" + std::to_string(m_nPadded) + ") exceeds the bound (" +
                                      std::to_string(m_nPositionBound) + ") of the file");
        return E_FAIL;
    }
    top.text.append(static_cast<size_t>(pad), kVTFiller);
    return S_OK;
}

// Chooses the entries for a tagged region from the state on top and the tag's type. Unknown states
// push nothing.
HRESULT CVTWordInfoSAXParser::BeginTag(EReadState top, const ISAXAttributes& attributes)
{
    std::string_view type;
    const bool none = attributes.getLength() == 0;
    if (!none && !NamedValue(attributes, "type", type)) {
        CXLOG_REPORT(CXLOG_ERROR, "A tag with attributes lacks its type");
        return kVTMissingAttribute;
    }
    // The second entry lies on top. Where it is eSkip, the end event of begin_tag itself pops it
    // and uncovers the first entry, which then lasts until end_tag.
    auto two = [this](EReadState a, EReadState b) {
        Push(a);
        Push(b);
    };
    switch (top) {
    case eParagraph:
    case eTaggedText:
        // In "ab", a bookmark around "cd", then "ef", the eTaggedText entry gathers "cd"; at
        // end_tag it is added to the paragraph, which ends up as "abcdef".
        if (none || type == "bookmark" || IsTagName(type))
            two(eTaggedText, eSkip);
        else if (type == "linked_object")
            two(eTagRegion, eLinkedObjectText);
        else if (type == "mailtype_email")
            Push(eMailText);
        else
            Push(eTargetText);
        break;
    case eSkip:
        if (none || IsTagName(type))
            two(eTagRegion, eSkip);
        else if (type == "linked_object")
            two(eTagRegion, eLinkedObjectText);
        else if (type == "bookmark")
            two(eTaggedText, eSkip);
        else
            Push(eTargetText);
        break;
    case eTargetText:
        if (none)
            Push(eTargetText);
        else if (type == "linked_object")
            two(eTagRegion, eLinkedObjectText);
        else if (type == "bookmark")
            two(eTagRegion, eSkip);
        else
            Push(eTargetText);
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT CVTWordInfoSAXParser::startElement(std::string_view, std::string_view, std::string_view name,
                                           const ISAXAttributes& attributes)
{
    if (IsContainer(name))
        return S_OK;
    // The same element means different things by state: a p opens a paragraph inside normal text
    // but only a skipped stretch inside eSkip or eTargetText.
    switch (Top().state) {
    case eDocument:
        if (name == "p")
            return PushParagraph(eParagraph, attributes);
        return S_OK;
    case eParagraph:
    case eTaggedText:
        if (name == "r")
            return RunRule(eParagraph, attributes);
        if (name == "begin_tag")
            return BeginTag(Top().state, attributes);
        if (name == "p")
            return PushParagraph(eParagraph, attributes);
        if (name == "offset")
            return PaddingRule(attributes);
        Push(name == "target" ? eTargetText : eSkip);
        return S_OK;
    case eHiddenRun:
        if (name == "begin_tag") {
            // The hidden run becomes a target region in place, with its position and gathered text
            // kept.
            uint32_t position = 0;
            std::string text;
            Extract(eHiddenRun, position, text);
            m_stack.push_back({eTargetText, position, std::move(text)});
        }
        return S_OK;
    case eSkip:
        if (name == "r")
            return RunRule(eSkip, attributes);
        if (name == "p")
            return PushParagraph(eSkip, attributes);
        if (name == "begin_tag")
            return BeginTag(eSkip, attributes);
        // An end_tag pushes nothing here, so its end event meets the eSkip entry that is already
        // open.
        if (name != "end_tag")
            Push(eSkip);
        return S_OK;
    case eTagRegion:
        // A nested tag adds a region of its own; the eSkip above it is pushed for every element,
        // begin_tag or not.
        if (name == "begin_tag")
            Push(eTagRegion);
        Push(eSkip);
        return S_OK;
    case eMailText:
        if (name == "begin_tag") {
            // Only a first attribute called type with a value outside the tag names makes a
            // target; otherwise the nested tag is mail text as well.
            bool target = attributes.getLength() > 0 && attributes.getQName(0) == "type" &&
                          !IsTagName(attributes.getValue(0));
            Push(target ? eTargetText : eMailText);
        }
        return S_OK;
    case eTargetText:
        if (name == "p")
            return PushParagraph(eSkip, attributes);
        if (name == "begin_tag")
            return BeginTag(eTargetText, attributes);
        return S_OK;
    // An element instead of text means that the linked object has none: the entry goes, and the
    // eTagRegion under it is left for the end event to close.
    case eLinkedObjectText:
        Pop();
        return S_OK;
    default:
        Push(eSkip);
        return S_OK;
    }
}

// Closes by the state on top, not by the element alone. For a p with offset 10 and the text
// "Hello" the eParagraph entry is taken out and (10, "Hello") is output.
HRESULT CVTWordInfoSAXParser::endElement(std::string_view, std::string_view, std::string_view name)
{
    if (IsContainer(name))
        return S_OK;
    uint32_t position = 0;
    std::string text;
    const EReadState state = Top().state;
    switch (state) {
    case eDocument:
        return S_OK;
    case eParagraph:
    case eHiddenRun:
    case eTaggedText:
        if (name == "p") {
            Extract(eParagraph, position, text);
            // Text still held by the enclosing tag or mail entry joins this paragraph and is
            // cleared there, so that it isn't output a second time.
            if (Top().state == eTaggedText || Top().state == eMailText) {
                text += Top().text;
                Top().text.clear();
            }
            Output(position, text);
            // A nested paragraph is output by itself and its text also stays part of the enclosing
            // one.
            if (Top().state == eParagraph)
                Top().text += text;
            return S_OK;
        }
        if (name == "r") {
            if (state == eHiddenRun)
                MergeUp();
            return S_OK;
        }
        if (name == "offset")
            return S_OK;
        if (name == "end_tag" && state == eParagraph) {
            MergeUp();
            if (Top().state == eMailText) {
                // Mail text becomes a paragraph of its own at its end_tag; empty mail text is left
                // out.
                if (Extract(eMailText, position, text) && !text.empty())
                    Output(position, text);
            } else {
                Pop();
            }
            return S_OK;
        }
        CXLOG_REPORT(CXLOG_ERROR, "Unexpected XML " + std::string(name) + " Read State: " + std::to_string(state));
        CXLOG_REPORT(CXLOG_DEBUG, Top().text);
        // An unexpected end is logged but doesn't stop the read, and the text gathered so far
        // moves to the entry below.
        MergeUp();
        return S_OK;
    case eSkip:
        if (name == "p") {
            Extract(eSkip, position, text);
            // The entry below goes on behind the skipped stretch. Skipped characters have already
            // moved the position, so an eSkip entry at 40 that met 7 of them passes on 47.
            Top().position = position + static_cast<uint32_t>(text.size());
            return S_OK;
        }
        if (name == "end_tag") {
            Extract(eSkip, position, text);
            // What lies under the skipped entry tells which kind of region this end_tag closes.
            if (Top().state == eHiddenRun) {
                Pop();
            } else if (Top().state == eTargetText) {
                // The skipped stretch first moves the target on; then the target is taken out and
                // its own text length moves the entry below it.
                Top().position = position + static_cast<uint32_t>(text.size());
                Extract(eTargetText, position, text);
                Top().position = position + static_cast<uint32_t>(text.size());
            } else {
                // A region was opened with either state. A call that finds nothing leaves text
                // alone, so the text of the one found reaches the entry below; if both are found,
                // that of eTagRegion is used.
                Extract(eTaggedText, position, text);
                Extract(eTagRegion, position, text);
                Top().text += text;
            }
            return S_OK;
        }
        Pop();
        return S_OK;
    case eTagRegion:
        if (name != "p" && name != "r" && name != "target")
            Pop();
        return S_OK;
    case eMailText:
    case eTargetText:
        // The end event of the begin_tag that opened this entry arrives right after its start, so
        // it must not close the entry.
        if (name == "begin_tag" || name == "p" || name == "r")
            return S_OK;
        if (name == "end_tag") {
            if (state == eTargetText) {
                // The text of a target is not output, but its length counts below: a target at 60
                // with "abcd" leaves the entry under it at 64.
                Extract(eTargetText, position, text);
            } else if (Extract(eMailText, position, text) && !text.empty()) {
                Output(position, text);
            }
            Top().position = position + static_cast<uint32_t>(text.size());
            return S_OK;
        }
        Pop();
        return S_OK;
    case eLinkedObjectText:
        // Without any text both entries pushed by BeginTag go, the linked object's and the
        // eTagRegion under it. The end of begin_tag itself is passed over.
        if (name != "begin_tag") {
            Pop();
            Pop();
        }
        return S_OK;
    default:
        Pop();
        return S_OK;
    }
}

HRESULT CVTWordInfoSAXParser::characters(const char* utf8, int length)
{
    if (length <= 0)
        return S_OK;
    // Lengths are taken from the narrowed text, not from the UTF-8 bytes, so positions count its
    // characters.
    std::string text = VTNarrow(std::string_view(utf8, static_cast<size_t>(length)));
    SReadStackEntry& top = Top();
    switch (top.state) {
    case eParagraph:
    case eTaggedText:
    case eMailText:
    case eTargetText:
        top.text += text;
        return S_OK;
    case eHiddenRun:
        if (!top.text.empty())
            top.text.append(text.size(), kVTFiller);
        return S_OK;
    // The text is output as a paragraph of its own and its entry removed at once, which leaves
    // eTagRegion on top with its position moved behind the text. The reference top no longer holds
    // after Extract, so Top is called again.
    case eLinkedObjectText: {
        top.text += text;
        uint32_t position = 0;
        std::string extracted;
        Extract(eLinkedObjectText, position, extracted);
        if (!extracted.empty())
            Output(position, extracted);
        Top().position = position + static_cast<uint32_t>(extracted.size());
        return S_OK;
    }
    default:
        // Text in the remaining states is dropped, but its length still moves the position on.
        top.position += static_cast<uint32_t>(text.size());
        return S_OK;
    }
}

// Tells whether each paragraph starts one position behind the end of the one before: after a start
// of 0 and 5 characters the next must start at 6. The first may start anywhere, and an empty list
// counts as contiguous.
bool CVTWordInfoSAXParser::AreParagraphsContiguous() const
{
    if (m_pParagraphs->empty())
        return true;
    int64_t expected = m_pParagraphs->front().m_nStart;
    for (const ParagraphData& p : *m_pParagraphs) {
        if (p.m_nStart != expected)
            return false;
        expected += static_cast<int64_t>(p.m_strText.size()) + 1;
    }
    return true;
}
