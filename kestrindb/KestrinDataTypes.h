#pragma once
// The kinds of case content and the identifier of one content item.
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
    };
};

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
