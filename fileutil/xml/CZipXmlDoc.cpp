/*
 * Gathers the bytes of a zip entry or another stream into one string and parses it at the end. The
 * zip form wraps the entry in a stream and checks the engine's error code after the parse.
 */
#include "fileutil/xml/CZipXmlDoc.h"

#include "foundation/zip/CZipStream.h"
#include "foundation/zip/ZlibEngineEx.h"

HRESULT CZipXmlDoc::LoadFromZipEntry(QVFC::ZlibEngineEx* engine, QVFC::ZipHandle* zip)
{
    // The stream is reference counted, so it is given up with Release and not with delete.
    auto* stream = new QVFC::CZipStream;
    stream->Attach(engine, zip);
    HRESULT hr = LoadFromStream(stream);
    // Data that failed its check is not a document, however much of it parsed.
    if (SUCCEEDED(hr) && engine->ErrorCode() != QVFC::ZLIB_OK)
        hr = E_FAIL;
    stream->Release();
    return hr;
}

HRESULT CZipXmlDoc::LoadFromStream(IStream* stream)
{
    if (!stream)
        return E_POINTER;
    if (!CreateXmlParser())
        return E_FAIL;
    m_pDoc->validateOnParse = false;
    m_pDoc->preserveWhiteSpace = true;
    m_pDoc->async = false;
    std::string text;
    char buffer[4096];
    for (;;) {
        ULONG got = 0;
        const HRESULT hr = stream->Read(buffer, sizeof buffer, &got);
        if (FAILED(hr))
            return hr;
        if (hr == S_FALSE || got == 0)
            break;
        text.append(buffer, got);
    }
    m_pDoc->loadXML(text);
    return CheckParseError();
}
