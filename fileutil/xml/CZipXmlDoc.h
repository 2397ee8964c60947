#pragma once
// An XML document loaded from an entry of a zip archive.
#include "fileutil/xml/XMLDoc.h"
#include "platform/msxml/Stream.h"

namespace QVFC {
class ZlibEngineEx;
struct ZipHandle;
} // namespace QVFC

class CZipXmlDoc : public XMLDoc {
public:
    // The handle's entry must be open; its data is checked (CRC and size) as it is read.
    HRESULT LoadFromZipEntry(QVFC::ZlibEngineEx* engine, QVFC::ZipHandle* zip);
    // Reads the stream to its end and parses what it gave.
    HRESULT LoadFromStream(IStream* stream);
};
