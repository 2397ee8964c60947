#pragma once
// XSL style sheets compiled from a DOM document and run with named text parameters into a
// stream, over libxslt. Transforms may read local documents but never write files, create
// folders or reach the network.
#include "platform/msxml/Stream.h"
#include "platform/msxml/XmlDom.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class IXSLProcessor;
using IXSLProcessorPtr = std::shared_ptr<IXSLProcessor>;

namespace XslDetail {
struct Compiled;
}

class IXSLTemplate {
public:
    IXSLTemplate();
    ~IXSLTemplate();
    // Compiles the document as the style sheet; a failing result when it is not one.
    HRESULT putref_stylesheet(const IXMLDOMDocumentPtr& stylesheet);
    // Null before a style sheet was set.
    IXSLProcessorPtr createProcessor() const;

private:
    std::shared_ptr<XslDetail::Compiled> m_compiled;
};

class IXSLProcessor {
public:
    explicit IXSLProcessor(std::shared_ptr<XslDetail::Compiled> compiled) : m_compiled(std::move(compiled)) {}
    HRESULT put_input(const IXMLDOMDocumentPtr& input);
    HRESULT put_output(const IStreamPtr& output);
    // A text value; it reaches the style sheet as a string, never as an expression.
    HRESULT addParameter(const std::string& name, const std::string& value, const std::string& namespaceURI);
    // Runs the transform and writes the serialised result to the output.
    HRESULT transform();
    const std::string& LastError() const { return m_lastError; }

private:
    std::shared_ptr<XslDetail::Compiled> m_compiled;
    IXMLDOMDocumentPtr m_input;
    IStreamPtr m_output;
    std::vector<std::pair<std::string, std::string>> m_parameters;
    std::string m_lastError;
};
