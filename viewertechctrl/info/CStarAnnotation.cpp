/*
 * Turns the raw text of an annotation into a clean reference and moves the record to and from its
 * XML line. The constructor cleans through ReferenceText, while ReadXml and the setter take their
 * text as it is. WriteXml does the formatting for both ToXml and the stream operator, so the three
 * outputs stay alike.
 */
#include "viewertechctrl/info/CStarAnnotation.h"

#include "fileutil/xml/CXmlNode.h"
#include "fileutil/xml/XMLDoc.h"
#include "viewertechctrl/binding/VTText.h"

#include <sstream>

namespace {

constexpr size_t kPrefixLength = 18; // "copywithreference:"

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text can't loop forever. The searched text must not be empty.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void Trim(std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

uint32_t Number(const CXmlNode& node, const char* name)
{
    IXMLDOMNodePtr attribute = node.GetAttributeNode(name);
    return attribute ? VTLeadingNumber(attribute->text()) : 0;
}

} // namespace

CStarAnnotation::CStarAnnotation(uint32_t start, uint32_t end, uint32_t user, uint32_t data,
                                 const CString& annotationText)
    : m_dwStartPos(start), m_dwEndPos(end), m_dwUser(user), m_dwData(data), m_strText(ReferenceText(annotationText))
{
}

CStarAnnotation::~CStarAnnotation()
{
    m_dwStartPos = m_dwEndPos = m_dwUser = m_dwData = 0;
}

CStarAnnotation& CStarAnnotation::operator=(const CStarAnnotation& other)
{
    m_dwStartPos = other.m_dwStartPos;
    m_dwEndPos = other.m_dwEndPos;
    m_dwUser = other.m_dwUser;
    m_dwData = other.m_dwData;
    m_strText = other.m_strText;
    return *this;
}

bool CStarAnnotation::operator==(const CStarAnnotation& other) const
{
    return m_dwStartPos == other.m_dwStartPos && m_dwEndPos == other.m_dwEndPos && m_dwUser == other.m_dwUser &&
           m_dwData == other.m_dwData && m_strText.str() == other.m_strText.str();
}

// "copywithreference:(Cite as: 12+U.S.+34)" loses its first 18 characters, becomes "(Cite as: 12
// U.S. 34)", then "12 U.S. 34)" and at last "12 U.S. 34". A text of 18 characters or fewer gives
// an empty reference.
CString CStarAnnotation::ReferenceText(const CString& annotationText)
{
    const std::string& in = annotationText.str();
    std::string text = in.size() > kPrefixLength ? in.substr(kPrefixLength) : std::string();
    // Plus signs go first, because "(Cite+as:" is only found by the next step once it reads "(Cite
    // as:".
    ReplaceAll(text, "+", " ");
    ReplaceAll(text, "(Cite as:", " ");
    // Blanks at the end would hide the closing parenthesis from the test below; the second Trim
    // takes those that stood before it.
    Trim(text);
    if (!text.empty() && text.back() == ')')
        text.pop_back();
    Trim(text);
    return CString(text.c_str());
}

void CStarAnnotation::WriteXml(std::ostream& out) const
{
    out << "<StarAnnot StartPos=\"" << m_dwStartPos << "\" EndPos=\"" << m_dwEndPos << "\" User=\"" << m_dwUser
        << "\" Data=\"" << m_dwData << "\">" << EscapeXmlText(m_strText).str() << "</StarAnnot>\n";
}

void CStarAnnotation::ToXml(CString& out) const
{
    std::ostringstream s;
    WriteXml(s);
    out = CString(s.str().c_str());
}

void CStarAnnotation::ReadXml(const CXmlNode& node)
{
    m_dwStartPos = Number(node, "StartPos");
    m_dwEndPos = Number(node, "EndPos");
    m_dwUser = Number(node, "User");
    m_dwData = Number(node, "Data");
    // Taken over uncleaned: the written text was cleaned already, and ReferenceText would cut 18
    // more characters from it.
    m_strText = node.GetText();
}

std::ostream& operator<<(std::ostream& out, const CStarAnnotation& record)
{
    record.WriteXml(out);
    return out;
}
