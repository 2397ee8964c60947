#pragma once
// A stretch of a document's text that carries a citation reference for copy with reference: the
// annotation's positions, its two numbers and its reference text cleaned of decoration. Written
// and read as one line of XML, <StarAnnot StartPos=".." EndPos=".." User=".." Data="..">text</StarAnnot>.
#include "platform/mfc/CString.h"

#include <cstdint>
#include <ostream>

class CXmlNode;

class CStarAnnotation {
public:
    CStarAnnotation() = default;
    CStarAnnotation(const CStarAnnotation&) = default;
    // From an annotation whose text begins with "copywithreference:" (not checked: 18 characters
    // are always dropped).
    CStarAnnotation(uint32_t start, uint32_t end, uint32_t user, uint32_t data, const CString& annotationText);
    virtual ~CStarAnnotation();

    virtual uint32_t GetStartPos() const { return m_dwStartPos; }
    virtual uint32_t GetEndPos() const { return m_dwEndPos; }
    virtual uint32_t GetUser() const { return m_dwUser; }
    virtual uint32_t GetData() const { return m_dwData; }
    virtual const CString& GetText() const { return m_strText; }
    virtual CStarAnnotation& operator=(const CStarAnnotation& other);
    virtual bool operator==(const CStarAnnotation& other) const;
    virtual void SetStartPos(uint32_t value) { m_dwStartPos = value; }
    virtual void SetEndPos(uint32_t value) { m_dwEndPos = value; }
    virtual void SetUser(uint32_t value) { m_dwUser = value; }
    virtual void SetData(uint32_t value) { m_dwData = value; }
    virtual void SetText(const CString& text) { m_strText = text; }

    void WriteXml(std::ostream& out) const;
    void ToXml(CString& out) const;
    // A missing attribute raises the node's CCXException ("XML attribute not found").
    void ReadXml(const CXmlNode& node);

    // The reference text of an annotation text.
    static CString ReferenceText(const CString& annotationText);

private:
    uint32_t m_dwStartPos = 0;
    uint32_t m_dwEndPos = 0;
    uint32_t m_dwUser = 0;
    uint32_t m_dwData = 0;
    CString m_strText;
};

std::ostream& operator<<(std::ostream& out, const CStarAnnotation& record);
