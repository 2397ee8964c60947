/*
 * Escapes plain values and wraps text in character-data sections.
 */
#include "qvadmin/reports/CHtmlUtils.h"

#include "qvadmin/lists/CListExportWriter.h"

std::string CHtmlUtils::EscapeText(const std::string& text)
{
    return CRepositoryReportXml::Escape(text);
}

std::string CHtmlUtils::WrapCData(const std::string& text)
{
    std::string out = "<![CDATA[";
    size_t from = 0;
    for (size_t at = text.find("]]>"); at != std::string::npos; at = text.find("]]>", from)) {
        out.append(text, from, at - from);
        // For "a]]>b" the first section holds "a]]" and the second ">b", so neither contains the
        // terminator.
        out += "]]]]><![CDATA[>";
        from = at + 3;
    }
    out.append(text, from, std::string::npos);
    out += "]]>";
    return out;
}
