#pragma once
// The SAX2 reader in the shapes the system's streaming readers call: a reader that parses a
// file and hands its elements, attributes and text to a content handler as they pass, over
// libxml2's SAX2 push parser with the DOM's safe options (no network, no external DTD, no
// entity substitution, libxml2's entity limits). A handler answering a failure stops the parse;
// E_ABORT is the handler's own early stop, which the reader reports as E_ABORT.
#include "platform/win/WinTypes.h"

#include <string>
#include <string_view>
#include <vector>

// The attributes of one element, by index or by qualified name ("prefix:name" or "name").
class ISAXAttributes {
public:
    virtual ~ISAXAttributes() = default;
    virtual int getLength() const = 0;
    virtual std::string_view getQName(int index) const = 0;
    virtual std::string_view getValue(int index) const = 0;
    // False when the element has no attribute of that qualified name (case matters).
    virtual bool getValueFromQName(std::string_view qName, std::string_view& value) const = 0;
};

// Text is UTF-8, with its length; an element's text may come in several calls.
class ISAXContentHandler {
public:
    virtual ~ISAXContentHandler() = default;
    virtual HRESULT startDocument() { return S_OK; }
    virtual HRESULT endDocument() { return S_OK; }
    virtual HRESULT startElement(std::string_view namespaceUri, std::string_view localName, std::string_view qName,
                                 const ISAXAttributes& attributes) = 0;
    virtual HRESULT endElement(std::string_view namespaceUri, std::string_view localName, std::string_view qName) = 0;
    virtual HRESULT characters(const char* text, int length) = 0;
    virtual HRESULT ignorableWhitespace(const char* text, int length) { return S_OK; }
    virtual HRESULT processingInstruction(std::string_view target, std::string_view data) { return S_OK; }
};

class SAXXMLReader {
public:
    void putContentHandler(ISAXContentHandler* handler) { m_handler = handler; }
    ISAXContentHandler* getContentHandler() const { return m_handler; }

    // Parses the file at the operating-system path: S_OK; E_ABORT when the handler stopped the
    // parse with it; the handler's failure; E_INVALIDARG without a handler; or a parse error
    // (XML_E_PARSEBASE with libxml2's code, ERROR_FILE_NOT_FOUND and the like for a file that
    // cannot be read) with its description.
    HRESULT parseURL(const std::string& osPath);
    // The same over text in memory.
    HRESULT parse(const std::string& text);

    // Why the last parse failed ("line 3: ..."), empty after success.
    const std::string& ErrorDescription() const { return m_description; }

private:
    template <class Feed>
    HRESULT Run(const std::string& url, Feed&& feed);

    ISAXContentHandler* m_handler = nullptr;
    std::string m_description;
};
