/*
 * Lets the tests look into a container through the zip engine directly, so that a check on the
 * writer does not depend on the reader, nor the other way round. EntryNames and EntryText open and
 * close the zip on each call and can be mixed freely with writes to it. Written is the counterpart
 * to EntryText: comparing the two shows that a stored description agrees with an object in memory.
 * The property collection is driven through its public fields, which a test sets before a call and
 * inspects after it.
 */
#pragma once
// What the PEX tests share: files written and read whole, the entry names of a zip, a zip made
// straight from (name, bytes) pairs as the layout describes one, and a small custom property
// collection that writes and reads one element of its own.
#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/pex/CPexAuxDataWriter.h"
#include "fileutil/xml/XMLDoc.h"
#include "foundation/zip/ZlibEngineEx.h"
#include "kestrindb/services/CustPropDefInfo.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace pextest {

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream is closed at the end of this statement, so the bytes can be read back
    // as soon as the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadFile(const std::string& path)
{
    // A missing file reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::string> EntryNames(const std::string& zipPath)
{
    QVFC::ZlibEngineEx engine;
    std::vector<std::string> names;
    QVFC::ZipHandle* zip = engine.OpenZip(zipPath.c_str(), "r");
    if (!zip)
        return names;
    // Names come in the order of the zip's entries, so tests can check positions too. A zip that
    // cannot be opened gives an empty list.
    for (int i = 0; i < engine.GetEntryCount(zip); ++i)
        names.emplace_back(engine.GetEntryName(zip, i));
    engine.CloseZip(zip);
    return names;
}

inline std::string EntryText(const std::string& zipPath, const char* name)
{
    QVFC::ZlibEngineEx engine;
    QVFC::ZipHandle* zip = engine.OpenZip(zipPath.c_str(), "r");
    if (!zip)
        return "<no zip>";
    // Failures come back as text, so a failed comparison shows whether the zip or the entry was
    // lacking. An entry that is found but not extracted gives an empty string.
    std::string text = "<no entry>";
    const int index = engine.FindEntry(zip, name);
    void* block = nullptr;
    uint32_t length = 0;
    if (index >= 0 && engine.ExtractEntry(zip, index, &block, &length)) {
        text.assign(static_cast<char*>(block), length);
        std::free(block);
    } else if (index >= 0) {
        text = "";
    }
    engine.CloseZip(zip);
    return text;
}

// A zip of the entries, each written to a file in the folder first.
inline bool MakeZip(const std::string& zipPath, const std::string& folder,
                    const std::vector<std::pair<std::string, std::string>>& entries)
{
    // Two passes are needed: the pointers are taken only once sources has stopped growing, because
    // a reallocation moves the strings and would leave earlier c_str pointers dangling.
    std::vector<std::string> sources;
    std::vector<const char*> names, paths;
    int n = 0;
    for (const auto& [name, bytes] : entries) {
        sources.push_back(folder + "/src" + std::to_string(n++));
        WriteFile(sources.back(), bytes);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        names.push_back(entries[i].first.c_str());
        paths.push_back(sources[i].c_str());
    }
    QVFC::ZlibEngineEx engine;
    return engine.ZIPcompressEx(static_cast<int>(names.size()), paths.data(), names.data(), zipPath.c_str(), 6,
                                nullptr) == QVFC::ZLIB_OK;
}

inline std::string Written(const CPexAuxData& data)
{
    CXmlStringStream stream;
    CPexAuxDataWriter().Write(&data, &stream);
    return stream.GetText();
}

// Writes "  <CustomPropDefinitions>" with one definition per title, reads the titles back.
class CFakeCustPropDefs : public ICustPropDefCollection {
public:
    // The result is decided by writable after all the text has gone out, so a test can simulate a
    // failure with output already in the stream. Titles are not escaped and must be free of quotes
    // and markup.
    bool WriteXML(CXmlStream* stream) const override
    {
        stream->WriteString("  <CustomPropDefinitions>\r\n");
        for (const std::string& title : titles)
            stream->WriteString(("    <CustPropDef Title=\"" + title + "\"/>\r\n").c_str());
        stream->WriteString("  </CustomPropDefinitions>\r\n");
        return writable;
    }
    bool ReadXML(XMLDoc*, const IXMLDOMNodePtr& node) override
    {
        // A node without this element adds no titles, and the result is still readable.
        IXMLDOMNodePtr defs = XMLDoc::FindChildNode(node, "CustomPropDefinitions", 0);
        IXMLDOMNodeListPtr children = defs ? defs->childNodes() : nullptr;
        // Text nodes such as line breaks between elements are skipped. Titles are appended, so a
        // second call adds to those already read.
        for (long i = 0; children && i < children->length(); ++i)
            if (children->item(i)->nodeType() == NODE_ELEMENT)
                read.push_back(XMLDoc::GetAttributeValue(children->item(i), "Title").GetString());
        return readable;
    }
    bool ReadXML(const char*) override { return false; }
    bool InsertValue(unsigned long, unsigned long, const CString&, const CString&, std::vector<CString>&,
                     std::vector<int>&) const override
    {
        return false;
    }
    bool Get(std::shared_ptr<ICustPropDefCollection>&) override { return false; }
    bool GetDefinitionsForItemType(std::map<long, std::pair<CCustPropType, CString>>&) override { return false; }
    bool ForwardToManager(int32_t, int32_t, int32_t) override { return false; }

    std::vector<std::string> titles;
    std::vector<std::string> read;
    bool writable = true;
    bool readable = true;
};

} // namespace pextest
