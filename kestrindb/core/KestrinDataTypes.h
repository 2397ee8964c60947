#pragma once
// The kinds of case content, their names, tables and the conversions from the other numberings
// of content kinds, and the identifier of one content item.
#include "platform/mfc/CString.h"

#include <string>

class CKestrinDataTypes {
public:
    virtual ~CKestrinDataTypes() = default;
    // The kinds the case database's own operations name; the content layer knows the others.
    enum DataType : int {
        eTranscript = 0,
        eDocument = 12,
        ePleading = 19,
        eResearch = 20,
        eStarAnnotation = 23,
        eVideo = 25,
        eOutline = 30,
        eOCR = 31,
        eNoDataType = 55,
    };
};

// The content view's numbering of content kinds.
enum ETVRContentType : int {};
// The word index's document kinds (0 to 32).
enum EDocType : int {};

// Conversions answer their failure value (55, -1, false or "data") and log at error level.
namespace ESmartKestrinDataTypes {
CKestrinDataTypes::DataType FromTableId(int tableId);
int ToTableId(CKestrinDataTypes::DataType type);
CKestrinDataTypes::DataType FromTVRContentType(ETVRContentType type);
ETVRContentType ToTVRContentType(CKestrinDataTypes::DataType type);
const char* ToString(CKestrinDataTypes::DataType type);
} // namespace ESmartKestrinDataTypes

// The content folders of a case by their exact names; 55 for any other.
CKestrinDataTypes::DataType FromFolderName(const CString& name);
bool ToKestrinDataType(EDocType type, CKestrinDataTypes::DataType& out);
// The data type, or -1 when the kind has none.
int ToKestrinDataType(EDocType type);

// A content identifier: its name text is the stem of the item's content file names.
class CContentId {
public:
    CContentId() = default;
    explicit CContentId(std::string name) : m_strName(std::move(name)) {}
    const std::string& GetName() const { return m_strName; }
    void SetName(const std::string& name) { m_strName = name; }

private:
    std::string m_strName;
};
