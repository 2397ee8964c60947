#include "fileutil/CLongTextSplitter.h"

#include <cstdio>

int CLongTextSplitter::FindBreak(const CString& text) const
{
    if (text.GetLength() <= k_maxPiece)
        return -1;
    const std::string window = text.str().substr(0, k_maxPiece);
    size_t at = window.rfind(".  ");
    if (at == std::string::npos)
        at = window.rfind('.');
    if (at == std::string::npos)
        at = window.rfind(' ');
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

std::vector<CString> CLongTextSplitter::Split(const CString& text) const
{
    std::vector<CString> pieces;
    CString rest = text;
    while (!rest.IsEmpty()) {
        int at = FindBreak(rest);
        if (at < 0) {
            pieces.push_back(rest);
            break;
        }
        CString piece = rest.Left(at + 1);
        pieces.push_back(piece.Trim(' '));
        rest = rest.Mid(at + 1);
        rest.Trim(' ');
    }
    return pieces;
}

CString CLongTextSplitter::Wrap(const CString& text, bool replaceLineBreaks) const
{
    if (text.GetLength() <= k_maxPiece)
        return text;
    CString source = text;
    if (replaceLineBreaks)
        source.Replace("\r\n", "  ");
    CString out;
    for (CString piece : Split(source)) {
        out += piece.Trim();
        out += "\r\n";
    }
    return out;
}

CString QuoteJsonString(const char* text)
{
    CString out("\"");
    for (const char* p = text ? text : ""; *p; ++p) {
        auto c = static_cast<unsigned char>(*p);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20)
                out.AppendFormat("\\u%04x", c);
            else
                out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}
