#include "exhibits/bundle/CBundleCaseDescriptor.h"

namespace {

const char kSkeleton[] = "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n%s\r\n"
                         "<Bundle GUID=\"\" Version=\"0\">\r\n"
                         "<Publisher></Publisher>\r\n"
                         "<Case>\r\n"
                         "<CaseDescriptor Plaintiff=\"\" Defendant=\"\" Number=\"\" Type=\"\">\r\n"
                         "</CaseDescriptor>\r\n"
                         "</Case>\r\n"
                         "</Bundle>\r\n";

} // namespace

const char* CBundleCaseDescriptor::Skeleton()
{
    return kSkeleton;
}

CBundleCaseDescriptor::CBundleCaseDescriptor()
{
    MakeFromSkeleton(kSkeleton, {"Case", "CaseDescriptor"});
}

CBundleCaseDescriptor::CBundleCaseDescriptor(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& node)
    : CBundleElementView(doc, node)
{
}

std::string CBundleCaseDescriptor::GetText() const
{
    return m_bValid && m_pDoc ? GetNodeText(m_pElement).str() : std::string();
}

void CBundleCaseDescriptor::SetText(const std::string& text)
{
    if (m_bValid && m_pDoc)
        PutNodeText(m_pElement, text.c_str());
}
