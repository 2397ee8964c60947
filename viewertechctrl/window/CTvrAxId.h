#pragma once
// The identity of the content item a content window shows, and the names of content and file
// types that every content window shares.
#include <cstdint>
#include <string>

namespace TvrAx {

enum : int32_t {
    kContentTranscript = 3,
    kContentDocument = 4,
    kContentPleading = 5,
    kContentResearch = 6,
    kContentKeyFact = 7,
    kContentCharacter = 8,
    kContentReport = 11,
    kContentOutline = 12,
    kContentUnknown = -1,
};

enum : int32_t { kFileUnknown = 0, kFileTranscript = 1, kFileImage = 2, kFileNative = 3, kFileReport = 4 };

// "Error" for a value without a name.
const char* ContentTypeName(int32_t type);
const char* FileTypeName(int32_t type);

class CTvrAxId {
public:
    CTvrAxId(uint32_t itemId = 0, int32_t contentType = kContentUnknown) : m_itemId(itemId), m_contentType(contentType) {}
    // The item id as decimal text (base 10, as far as it reads as digits).
    CTvrAxId(const std::wstring& itemId, int32_t contentType);
    CTvrAxId(const CTvrAxId&) = default;
    CTvrAxId& operator=(const CTvrAxId&) = default;
    virtual ~CTvrAxId() = default;

    // Item id and content type; the file type is not compared.
    bool operator==(const CTvrAxId& other) const
    {
        return m_itemId == other.m_itemId && m_contentType == other.m_contentType;
    }

    uint32_t m_itemId;
    int32_t m_contentType;
    int32_t m_fileType = kFileUnknown;
};

}  // namespace TvrAx
