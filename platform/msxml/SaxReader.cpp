/*
 * Runs libxml2's push parser over a file or a string and passes its events to the content handler.
 * Both entry points go through Run, which sets up the callbacks and the context, lets a feed
 * function push the bytes, and then turns the outcome into one HRESULT and a description. The
 * callbacks find their SaxState through the context's _private pointer, and the first failure a
 * handler answers is kept there, halts the parser and silences later events. Strings handed to the
 * handler are views into the parser's or the state's buffers, so a handler must copy what it wants
 * to keep beyond the call.
 */
#include "platform/msxml/SaxReader.h"

#include "platform/msxml/XmlDom.h"
#include "platform/win/WinError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <memory>

namespace {

struct SaxState;

// Lives on the stack of OnStartElement and points into the parser's own array, so neither it nor
// its views may be kept after startElement returns.
class Attributes : public ISAXAttributes {
public:
    // libxml2's five pointers per attribute: local name, prefix, URI, value start, value end.
    // Names and values are looked at in place; only a value holding an ampersand is copied.
    Attributes(const xmlChar** raw, int count) : m_raw(raw), m_count(count) {}
    int getLength() const override { return m_count; }
    std::string_view getQName(int index) const override
    {
        if (index < 0 || index >= m_count)
            return std::string_view();
        if (!Prefix(index))
            return Local(index);
        // Sized for all attributes at the first use: growing later would move the strings and
        // break views already returned for other indexes.
        m_names.resize(static_cast<size_t>(m_count));
        std::string& name = m_names[static_cast<size_t>(index)];
        name = std::string(Prefix(index)) + ":" + std::string(Local(index));
        return name;
    }
    std::string_view getValue(int index) const override
    {
        if (index < 0 || index >= m_count)
            return std::string_view();
        const char* begin = reinterpret_cast<const char*>(m_raw[5 * index + 3]);
        const char* end = reinterpret_cast<const char*>(m_raw[5 * index + 4]);
        std::string_view value(begin, static_cast<size_t>(end - begin));
        if (value.find("&#38;") == std::string_view::npos)
            return value;
        m_values.resize(static_cast<size_t>(m_count));
        return m_values[static_cast<size_t>(index)] = Decoded(value);
    }
    bool getValueFromQName(std::string_view qName, std::string_view& value) const override
    {
        // Compares the parts in place without joining them. For "xlink:href" the colon is at 5, so
        // "xlink" must equal the prefix and "href" the local name. A name without a colon matches
        // only an attribute without a prefix. On no match the value is left untouched.
        size_t colon = qName.find(':');
        for (int i = 0; i < m_count; ++i) {
            const char* prefix = Prefix(i);
            bool same = colon == std::string_view::npos
                            ? !prefix && Local(i) == qName
                            : prefix && qName.substr(0, colon) == prefix && qName.substr(colon + 1) == Local(i);
            if (same) {
                value = getValue(i);
                return true;
            }
        }
        return false;
    }

private:
    std::string_view Local(int i) const { return reinterpret_cast<const char*>(m_raw[5 * i]); }
    const char* Prefix(int i) const { return reinterpret_cast<const char*>(m_raw[5 * i + 1]); }

    // Without entity substitution libxml2 keeps every ampersand of a value as "&#38;" (so that
    // a tree could tell it from an entity reference): the value the document means has "&".
    static std::string Decoded(std::string_view value)
    {
        // One pass, and what is written is not scanned again: "a&#38;b" becomes "a&b", while
        // "&#38;#38;" becomes "&#38;" and not "&".
        std::string out;
        out.reserve(value.size());
        for (size_t i = 0; i < value.size();) {
            if (value.compare(i, 5, "&#38;") == 0) {
                out += '&';
                i += 5;
            } else {
                out += value[i++];
            }
        }
        return out;
    }

    const xmlChar** m_raw;
    int m_count;
    mutable std::vector<std::string> m_names;
    mutable std::vector<std::string> m_values;
};

struct SaxState {
    ISAXContentHandler* handler = nullptr;
    xmlParserCtxtPtr context = nullptr;
    HRESULT stopped = S_OK; // the handler's failure that stopped the parse
    // Scratch for prefixed names, reused so that not every element allocates; the next prefixed
    // element overwrites it.
    std::string qName;

    void Answer(HRESULT hr)
    {
        // Only negative results are failures, so S_FALSE lets the parse go on. The first failure
        // wins, as Run reports it to the caller.
        if (hr < 0 && stopped >= 0) {
            stopped = hr;
            xmlStopParser(context);
        }
    }
    bool Live() const { return stopped >= 0; }
};

SaxState* State(void* user)
{
    // Works only because Run makes the context its own userData; libxml2's xmlSAX2 handlers in the
    // same table expect the context there too.
    return static_cast<SaxState*>(static_cast<xmlParserCtxtPtr>(user)->_private);
}

std::string_view View(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

const std::string& QName(SaxState* state, const xmlChar* local, const xmlChar* prefix)
{
    state->qName.clear();
    if (prefix) {
        state->qName = reinterpret_cast<const char*>(prefix);
        state->qName += ':';
    }
    state->qName += reinterpret_cast<const char*>(local);
    return state->qName;
}

void OnStartDocument(void* user)
{
    xmlSAX2StartDocument(user); // keeps the context's own bookkeeping (encoding, version)
    SaxState* state = State(user);
    if (state->Live())
        state->Answer(state->handler->startDocument());
}

void OnEndDocument(void* user)
{
    // Checked in every callback: events that still arrive after a stop must not reach the handler.
    SaxState* state = State(user);
    if (state->Live())
        state->Answer(state->handler->endDocument());
}

void OnStartElement(void* user, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri, int, const xmlChar**,
                    int attributeCount, int, const xmlChar** attributes)
{
    SaxState* state = State(user);
    if (!state->Live())
        return;
    // The namespace declarations come in separate parameters that are ignored here, so xmlns
    // attributes do not appear in the list.
    Attributes list(attributes, attributeCount);
    std::string_view qName = prefix ? std::string_view(QName(state, local, prefix)) : View(local);
    state->Answer(state->handler->startElement(View(uri), View(local), qName, list));
}

void OnEndElement(void* user, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri)
{
    SaxState* state = State(user);
    if (!state->Live())
        return;
    std::string_view qName = prefix ? std::string_view(QName(state, local, prefix)) : View(local);
    state->Answer(state->handler->endElement(View(uri), View(local), qName));
}

void OnCharacters(void* user, const xmlChar* text, int length)
{
    SaxState* state = State(user);
    if (state->Live())
        state->Answer(state->handler->characters(reinterpret_cast<const char*>(text), length));
}

void OnWhitespace(void* user, const xmlChar* text, int length)
{
    SaxState* state = State(user);
    if (state->Live())
        state->Answer(state->handler->ignorableWhitespace(reinterpret_cast<const char*>(text), length));
}

void OnInstruction(void* user, const xmlChar* target, const xmlChar* data)
{
    SaxState* state = State(user);
    if (state->Live())
        state->Answer(state->handler->processingInstruction(View(target), View(data)));
}

void OnError(void*, xmlErrorPtr) {} // read from the context after the parse

struct ContextDeleter {
    void operator()(xmlParserCtxt* context) const
    {
        // xmlFreeParserCtxt leaves the document alone. There is one even in a SAX parse, because
        // xmlSAX2StartDocument creates it and the internal subset's declarations are stored in it.
        if (context->myDoc)
            xmlFreeDoc(context->myDoc);
        xmlFreeParserCtxt(context);
    }
};

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

} // namespace

// The feed pushes all the bytes and returns a failure only when it could not read them, having set
// the description itself. Handler stops and parse errors are worked out here afterwards.
template <class Feed>
HRESULT SAXXMLReader::Run(const std::string& url, Feed&& feed)
{
    m_description.clear();
    if (!m_handler) {
        m_description = "No content handler.";
        return E_INVALIDARG;
    }
    xmlInitParser();
    xmlSAXHandler sax {};
    // Without this mark libxml2 ignores the namespace-aware element callbacks and the structured
    // error callback.
    sax.initialized = XML_SAX2_MAGIC;
    sax.startDocument = OnStartDocument;
    sax.endDocument = OnEndDocument;
    sax.startElementNs = OnStartElement;
    sax.endElementNs = OnEndElement;
    sax.characters = OnCharacters;
    // CDATA reaches the handler as ordinary characters. Comments have no callback and pass
    // unreported.
    sax.cdataBlock = OnCharacters;
    sax.ignorableWhitespace = OnWhitespace;
    sax.processingInstruction = OnInstruction;
    sax.serror = OnError;
    // The internal subset's declarations are kept by libxml2's own handlers, so that attribute
    // defaults and entity limits work as in the DOM.
    sax.internalSubset = xmlSAX2InternalSubset;
    sax.entityDecl = xmlSAX2EntityDecl;
    sax.attributeDecl = xmlSAX2AttributeDecl;
    sax.elementDecl = xmlSAX2ElementDecl;
    sax.getEntity = xmlSAX2GetEntity;
    sax.getParameterEntity = xmlSAX2GetParameterEntity;

    // Declared before the context so that it outlives it: the context holds a pointer to it.
    SaxState state;
    state.handler = m_handler;
    std::unique_ptr<xmlParserCtxt, ContextDeleter> context(
        xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, url.empty() ? nullptr : url.c_str()));
    if (!context) {
        m_description = "Out of memory.";
        return E_OUTOFMEMORY;
    }
    state.context = context.get();
    context->_private = &state;
    // True keeps XML_PARSE_NOBLANKS out of the options, so white space is not discarded by the
    // parser.
    xmlCtxtUseOptions(context.get(), XmlDomParseOptions(true));
    // libxml2 hands the context itself to the callbacks when userData is the context.
    context->userData = context.get();

    HRESULT readFailure = feed(context.get(), state);
    // The handler's stop is judged first, because a halted parse says nothing about whether the
    // document is well formed. E_ABORT leaves the description empty, as it is no error.
    if (state.stopped < 0) {
        if (state.stopped != E_ABORT)
            m_description = "The content handler stopped the parse.";
        return state.stopped;
    }
    if (readFailure < 0)
        return readFailure;
    if (!context->wellFormed) {
        const xmlError* error = xmlCtxtGetLastError(context.get());
        // With no recorded error the document counts as empty. The low 12 bits of libxml2's code
        // go into the result: code 76 (0x4C) gives XML_E_PARSEBASE | 0x04C.
        int code = error && error->code ? error->code : XML_ERR_DOCUMENT_EMPTY;
        std::string reason = error && error->message ? error->message : "The document is empty.";
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
            reason.pop_back();
        m_description = "line " + std::to_string(error ? error->line : 0) + ": " + reason;
        return static_cast<HRESULT>(static_cast<uint32_t>(XML_E_PARSEBASE) | (code & 0xFFF));
    }
    return S_OK;
}

HRESULT SAXXMLReader::parseURL(const std::string& osPath)
{
    // The lambda runs inside Run, after the handler check, so without a handler the file is not
    // even opened.
    return Run(osPath, [&](xmlParserCtxtPtr context, SaxState& state) -> HRESULT {
        std::unique_ptr<FILE, FileCloser> file(std::fopen(osPath.c_str(), "rb"));
        if (!file) {
            // Read before any other call can change errno. Every cause but a denied access is
            // reported as a file not found.
            DWORD code = errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
            m_description = Win32ErrorText(code);
            while (!m_description.empty() && (m_description.back() == '\n' || m_description.back() == '\r'))
                m_description.pop_back();
            return HRESULT_FROM_WIN32(code);
        }
        char chunk[64 * 1024];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
            xmlParseChunk(context, chunk, static_cast<int>(n), 0);
            // Once the handler has stopped or a fatal error has occurred, reading the rest is
            // pointless. S_OK only means that reading did not fail; Run finds the real outcome.
            if (!state.Live() || context->disableSAX || context->instate == XML_PARSER_EOF)
                return S_OK;
        }
        // The final empty chunk tells the parser that the input is over; without it an unclosed
        // element would go unnoticed. An empty file comes straight here.
        xmlParseChunk(context, nullptr, 0, 1);
        return S_OK;
    });
}

HRESULT SAXXMLReader::parse(const std::string& text)
{
    return Run(std::string(), [&](xmlParserCtxtPtr context, SaxState&) -> HRESULT {
        // The whole text is one chunk and also the last, hence the 1.
        xmlParseChunk(context, text.data(), static_cast<int>(text.size()), 1);
        return S_OK;
    });
}
