#include "exhibits/bundle/CBundleClient.h"

namespace {

const char kSkeleton[] = "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n%s\r\n"
                         "<Bundle GUID=\"\" Version=\"0\">\r\n"
                         "<Publisher>\r\n"
                         "<Client Reference=\"\"></Client>\r\n"
                         "</Publisher>\r\n"
                         "</Bundle>\r\n";

} // namespace

const char* CBundleClient::Skeleton()
{
    return kSkeleton;
}

CBundleClient::CBundleClient()
{
    MakeFromSkeleton(kSkeleton, {"Publisher", "Client"});
}

CBundleClient::CBundleClient(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& node) : CBundleElementView(doc, node) {}

std::string CBundleClient::GetText() const
{
    return m_bValid && m_pDoc ? GetNodeText(m_pElement).str() : std::string();
}

void CBundleClient::SetText(const std::string& text)
{
    if (m_bValid && m_pDoc)
        PutNodeText(m_pElement, text.c_str());
}
