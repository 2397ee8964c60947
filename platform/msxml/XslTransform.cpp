/*
 * Compiles a DOM document into a libxslt style sheet and runs it over an input document, writing
 * the serialised result to a stream. The template shares its compiled sheet with the processors it
 * creates, so a processor keeps its sheet when the template compiles another or goes away.
 * InitLibrary sets the process-wide loader and security preferences before the first compile or
 * transform. A processor needs both input and output before transform, while parameters are
 * optional.
 */
#include "platform/msxml/XslTransform.h"
#include "platform/win/MsFormat.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace XslDetail {

struct Compiled {
    xsltStylesheetPtr sheet = nullptr;
    ~Compiled()
    {
        if (sheet)
            xsltFreeStylesheet(sheet); // frees the copy of the document it was built from
    }
};

} // namespace XslDetail

namespace {

// Documents that a style sheet includes, imports or reads are parsed with the same safe options
// as outside files (no network, no external DTD, no entity substitution).
xmlDocPtr SafeLoader(const xmlChar* uri, xmlDictPtr dict, int, void* ctxt, xsltLoadType type)
{
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    if (!parser)
        return nullptr;
    // The parser's own dictionary gives way to the one libxslt passes, so that names in both
    // documents are shared strings. The extra reference balances the one xmlFreeParserCtxt drops.
    if (dict) {
        if (parser->dict)
            xmlDictFree(parser->dict);
        parser->dict = dict;
        xmlDictReference(dict);
    }
    (void)ctxt;
    (void)type;
    xmlDocPtr doc = xmlCtxtReadFile(parser, reinterpret_cast<const char*>(uri), nullptr, XmlDomParseOptions(true));
    xmlFreeParserCtxt(parser);
    return doc;
}

void InitLibrary()
{
    static std::once_flag once;
    // Threads that arrive during the first call wait here until the whole setup is done.
    std::call_once(once, [] {
        xmlInitParser();
        xsltInit();
        xsltSetLoaderFunc(SafeLoader);
        // The library keeps this pointer as its default, so it is not freed here. Reading local
        // files is not among the forbidden operations.
        xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
        xsltSetDefaultSecurityPrefs(prefs);
    });
}

struct ErrorCollector {
    std::string text;
    static void Handler(void* context, const char* format, ...)
    {
        auto* self = static_cast<ErrorCollector*>(context);
        va_list args;
        va_start(args, format);
        // libxslt may report one message in several calls, so the pieces are appended.
        self->text += FormatStringV(format, args);
        va_end(args);
    }
};

} // namespace

IXSLTemplate::IXSLTemplate() = default;
IXSLTemplate::~IXSLTemplate() = default;

HRESULT IXSLTemplate::putref_stylesheet(const IXMLDOMDocumentPtr& stylesheet)
{
    InitLibrary();
    if (!stylesheet)
        return E_POINTER;
    // A compiled sheet owns and alters its document, so it gets a copy and the caller's stays as
    // it was.
    xmlDocPtr copy = xmlCopyDoc(static_cast<xmlDocPtr>(stylesheet->Handle()), 1);
    if (!copy)
        return E_OUTOFMEMORY;
    // The compiler reports through the library's one global handler.
    static std::mutex compileMutex;
    // Held from setting the handler to resetting it; otherwise two compiles could write into each
    // other's collector.
    std::unique_lock<std::mutex> lock(compileMutex);
    ErrorCollector errors;
    xsltSetGenericErrorFunc(&errors, ErrorCollector::Handler);
    xsltStylesheetPtr sheet = xsltParseStylesheetDoc(copy);
    // The handler must come off before errors goes out of scope, as the library would keep a
    // pointer to it.
    xsltSetGenericErrorFunc(nullptr, nullptr);
    lock.unlock();
    // A sheet can come back with errors counted. Freeing it frees the copy too; without a sheet
    // the copy is still ours to free. Either way m_compiled keeps the sheet set before.
    if (!sheet || sheet->errors) {
        if (sheet)
            xsltFreeStylesheet(sheet);
        else
            xmlFreeDoc(copy);
        return E_FAIL;
    }
    auto compiled = std::make_shared<XslDetail::Compiled>();
    compiled->sheet = sheet;
    m_compiled = compiled;
    return S_OK;
}

IXSLProcessorPtr IXSLTemplate::createProcessor() const
{
    return m_compiled ? std::make_shared<IXSLProcessor>(m_compiled) : nullptr;
}

HRESULT IXSLProcessor::put_input(const IXMLDOMDocumentPtr& input)
{
    if (!input)
        return E_POINTER;
    m_input = input;
    return S_OK;
}

HRESULT IXSLProcessor::put_output(const IStreamPtr& output)
{
    if (!output)
        return E_POINTER;
    m_output = output;
    return S_OK;
}

HRESULT IXSLProcessor::addParameter(const std::string& name, const std::string& value, const std::string&)
{
    if (name.empty())
        return E_INVALIDARG;
    // A name given again replaces the value it had.
    for (auto& parameter : m_parameters)
        if (parameter.first == name) {
            parameter.second = value;
            return S_OK;
        }
    m_parameters.emplace_back(name, value);
    return S_OK;
}

HRESULT IXSLProcessor::transform()
{
    InitLibrary();
    // Cleared first, so that an early return does not show the messages of an earlier run.
    m_lastError.clear();
    if (!m_input || !m_output)
        return E_UNEXPECTED;
    xmlDocPtr input = static_cast<xmlDocPtr>(m_input->Handle());
    xsltTransformContextPtr context = xsltNewTransformContext(m_compiled->sheet, input);
    if (!context)
        return E_OUTOFMEMORY;
    xsltSetCtxtSecurityPrefs(xsltGetDefaultSecurityPrefs(), context);
    // libxslt wants names and values in turn, closed by a null: one parameter a=1 gives "a", "1",
    // nullptr. The pointers lead into m_parameters, which must not change until the transform is
    // done.
    std::vector<const char*> params;
    for (const auto& [name, value] : m_parameters) {
        params.push_back(name.c_str());
        params.push_back(value.c_str());
    }
    params.push_back(nullptr);
    ErrorCollector errors;
    xsltSetTransformErrorFunc(context, &errors, ErrorCollector::Handler);
    xmlDocPtr result = nullptr;
    // Quoting registers the values as plain strings, so "1+1" stays that text. The parameter
    // argument of the apply call is therefore null, as values passed there would be evaluated as
    // XPath.
    if (xsltQuoteUserParams(context, params.data()) == 0)
        result = xsltApplyStylesheetUser(m_compiled->sheet, input, nullptr, nullptr, nullptr, context);
    // A run that is stopped, as by a terminating xsl:message, can still leave a result document,
    // so the state is checked too, before the context is freed.
    bool failed = !result || context->state == XSLT_STATE_ERROR || context->state == XSLT_STATE_STOPPED;
    xsltFreeTransformContext(context);
    // Copied on success as well, so LastError can hold messages of a transform that worked.
    m_lastError = errors.text;
    if (failed) {
        if (result)
            xmlFreeDoc(result);
        return E_FAIL;
    }
    xmlChar* bytes = nullptr;
    int size = 0;
    int saved = xsltSaveResultToString(&bytes, &size, result, m_compiled->sheet);
    xmlFreeDoc(result);
    if (saved < 0) {
        xmlFree(bytes);
        return E_FAIL;
    }
    ULONG written = 0;
    // An empty result is a success with nothing written.
    HRESULT hr = size > 0 ? m_output->Write(bytes, static_cast<ULONG>(size), &written) : S_OK;
    xmlFree(bytes);
    return hr;
}
