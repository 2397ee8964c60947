/*
 * Exports a document's word information, checks that the result can be read, and repeats the
 * export with other character sets if it cannot. CreateWordOffsetXml drives this loop; each run
 * stores its character set in fields that SetOptions turns into export options. The time zone
 * option comes from a per-user registry value, which is created when missing.
 * ImportDocumentTextInfo puts the page export before the word export and carries the choice
 * between baseline and in-process running from the first to the second.
 */
#include "viewertechctrl/info/CViewerTechWordInfoCreator.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "fileutil/xml/XMLDoc.h"
#include "foundation/settings/LRegKey.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/WinReg.h"
#include "platform/win/Windows1252.h"
#include "viewertechctrl/info/CViewerTechPageInfoCreator.h"

namespace {

constexpr const char* kTimeZoneKey = "Software\\Quorvane\\Talmer Quorvane\\Settings\\General";
// Counted over the whole document, not for each paragraph.
constexpr int kCheckedNodes = 10;

// Blanks, control characters, '~' and bytes from 0x80 up do not count as readable, nor does the
// asterisk, so a text made up only of accented letters is taken as unreadable.
bool ReadableByte(unsigned char b)
{
    return b >= 0x21 && b <= 0x7D && b != '*';
}

bool IsTextInput(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "/docs.old/notes" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".txt";
}

}  // namespace

void CViewerTechWordInfoCreator::SaveTimeZonetoReg()
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, kTimeZoneKey, true, true, false);
    // The write is tried only on an open key. Failure is logged and not reported to the caller.
    CXLogPPDebug(key.IsOpen() && key.WriteInt("SCCTimeZone", 0) ? "Success writing to Registry."
                                                                : "Error writing to Registry.");
    CXLogPPDebug(key.Close() ? "Success closing key" : "Error closing key");
}

uint32_t CViewerTechWordInfoCreator::GetTimeZoneFromReg()
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, kTimeZoneKey, true, false, true);
    // A key that cannot be opened reads as 0 and nothing is written; the default is stored just
    // for a missing value in an existing key.
    if (!key.IsOpen())
        return 0;
    // A missing value (or one of another type) reads as the marker and is written as 0.
    constexpr int kMissing = -0x7FFFFFF0;
    int value = key.ReadInt("SCCTimeZone", kMissing);
    if (value == kMissing) {
        // Closed first, because SaveTimeZonetoReg opens the same key again for itself.
        key.Close();
        SaveTimeZonetoReg();
        return 0;
    }
    return static_cast<uint32_t>(value);
}

void CViewerTechWordInfoCreator::SetOptions()
{
    CXLogPPDebug("  DASetOption _CreateWordOffsetXml");
    SetOption(77u, true);
    SetOption(75u, static_cast<uint32_t>(0x400000));
    // What matters is whether the stored value is zero, not its size; a negative one also counts
    // as set.
    SetOption(338691u, static_cast<uint32_t>(GetTimeZoneFromReg() != 0 ? 61440 : 0));
    // The character set applies to .txt input alone; other formats are exported without this
    // option.
    if (m_bTextInput)
        SetOption(342980u, m_dwInputCharSet);
}

void CViewerTechWordInfoCreator::_CreateWordOffsetXml(std::string inputPath, std::string outputPath,
                                                      uint32_t inputCharSet)
{
    CXLogPPDebugF("  Start _CreateWordOffsetXml czVTFilePath: %s czDesiredOffsetXmlPath: %s dwInputCharSet: %d",
                  inputPath.c_str(), outputPath.c_str(), static_cast<int>(inputCharSet));
    m_bTextInput = false;
    // SetOptions takes no arguments and reads these two fields, so they must be set before the
    // export starts.
    m_dwInputCharSet = inputCharSet;
    m_bTextInput = IsTextInput(inputPath);
    DoExport(k_WordInfoOutputId, inputPath, outputPath);
}

// A file that does not load gives false, which ends the retries; one without a root element or
// without paragraphs gives true, which causes another try.
bool CViewerTechWordInfoCreator::_IsOffsetXmlAllAsterisks(const std::string& path)
{
    XMLDoc doc(3, false);
    if (!doc.Load(path.c_str(), true)) {
        CXLogPPErrorF("_IsOffsetXmlAllAsterisks unable to open xml file '%s'.", path.c_str());
        return false;
    }
    IXMLDOMElementPtr root = doc.GetDocumentElement();
    if (!root)
        return true;
    IXMLDOMNodeListPtr paragraphs = root->selectNodes("//p");
    std::string text;  // accumulated over every node, never emptied
    int checked = 0;
    for (long i = 0; paragraphs && i < paragraphs->length(); ++i) {
        if (checked >= kCheckedNodes)
            return true;
        IXMLDOMNodeListPtr nodes = paragraphs->item(i)->selectNodes("./node()");
        for (long k = 0; nodes && k < nodes->length(); ++k) {
            if (checked >= kCheckedNodes)
                return true;
            text += Utf8ToWindows1252(nodes->item(k)->text());
            // Skips empty nodes just until some text has been gathered; after that an empty node
            // counts towards the limit as well.
            if (text.empty())
                continue;
            // One readable byte settles it, so whatever text has been gathered by the next node is
            // known to be unreadable.
            for (unsigned char b : text)
                if (ReadableByte(b))
                    return false;
            ++checked;
        }
    }
    return true;
}

// Runs the export once with character set 0 and then at most five more times. Each result is
// checked before the next set is tried, so the first readable one is kept.
void CViewerTechWordInfoCreator::CreateWordOffsetXml(std::string inputPath, std::string outputPath)
{
    _CreateWordOffsetXml(inputPath, outputPath, 0);
    for (uint32_t charset : kWordInfoRetryCharsets) {
        if (!_IsOffsetXmlAllAsterisks(outputPath))
            return;
        CXLogPPErrorF("_CreateWordOffsetXml created an invalid xml file. Trying format (%d).",
                      static_cast<int>(charset));
        ::unlink(outputPath.c_str());
        _CreateWordOffsetXml(inputPath, outputPath, charset);
    }
    // The loop ends without checking the last export, so that is done here. An unreadable result
    // is logged but stays in place, and the call still returns normally.
    if (_IsOffsetXmlAllAsterisks(outputPath))
        CXLogPPErrorF("Offset XML '%s' created from VT doc '%s' seems to be corrupt. Continuing...",
                      outputPath.c_str(), inputPath.c_str());
}

void CViewerTechWordInfoCreator::CreateTmpWordOffsetXml(std::string inputPath, std::string& outputPath)
{
    // The path is handed out before the export, so the caller can delete the file even if the
    // export throws.
    outputPath = CreatePrivateTempXml("~EO");
    CreateWordOffsetXml(inputPath, outputPath);
}

void ImportDocumentTextInfo(const std::string& inputPath, const std::string& pageInfoPath,
                            const std::string& wordInfoPath, bool* fellBack)
{
    if (fellBack)
        *fellBack = false;
    bool baseline = !GetAlwaysImportAsRuntime();
    try {
        CViewerTechPageInfoCreator creator(baseline);
        creator.CreatePageInfoXml(inputPath, pageInfoPath);
    } catch (const CCXException& e) {
        // Passes the error on when the failed run was already in process or the retry is switched
        // off.
        if (!baseline || !GetImportAsRuntimeOnBaselineFailure()) {
            CXLogPPErrorF("Skipping the file '%s': %s", inputPath.c_str(), e.Text().c_str());
            throw;
        }
        CXLogPPErrorF("The baseline export of '%s' failed (%s); exporting in process.",
                      inputPath.c_str(), e.Text().c_str());
        // Also decides how the word export below runs, so both exports of a document use the same
        // mode.
        baseline = false;
        // Set before the retry, so the caller sees true even when the retry throws as well.
        if (fellBack)
            *fellBack = true;
        try {
            CViewerTechPageInfoCreator creator(false);
            creator.CreatePageInfoXml(inputPath, pageInfoPath);
        } catch (const CCXException& again) {
            CXLogPPErrorF("Skipping the file '%s': %s", inputPath.c_str(), again.Text().c_str());
            throw;
        }
    }
    // Reached only after a page export has succeeded. An exception from here goes straight to the
    // caller, without a second attempt in process.
    CViewerTechWordInfoCreator words(baseline);
    words.CreateWordOffsetXml(inputPath, wordInfoPath);
}
