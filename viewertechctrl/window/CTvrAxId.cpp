/*
 * Turns content and file type numbers into fixed display names and builds an item's identity from
 * an id written as text.
 */
#include "viewertechctrl/window/CTvrAxId.h"

#include <cwchar>

namespace TvrAx {

const char* ContentTypeName(int32_t type)
{
    switch (type) {
    case kContentTranscript: return "Transcript";
    case kContentDocument: return "Document";
    case kContentPleading: return "Pleading";
    case kContentResearch: return "Research";
    case kContentKeyFact: return "Key Fact";
    case kContentCharacter: return "Character";
    case kContentReport: return "Report";
    case kContentOutline: return "Outline";
    case kContentUnknown: return "Unknown";
    default: return "Error";
    }
}

const char* FileTypeName(int32_t type)
{
    switch (type) {
    case kFileUnknown: return "Unknown";
    case kFileTranscript: return "Transcript";
    case kFileImage: return "Image";
    case kFileNative: return "Native";
    case kFileReport: return "Report";
    default: return "Error";
    }
}

// wcstoul skips leading white space and stops at the first character that is no digit: L"42abc"
// gives 42, and text without a leading number gives 0.
CTvrAxId::CTvrAxId(const std::wstring& itemId, int32_t contentType)
    : m_itemId(static_cast<uint32_t>(std::wcstoul(itemId.c_str(), nullptr, 10))), m_contentType(contentType)
{
}

}  // namespace TvrAx
