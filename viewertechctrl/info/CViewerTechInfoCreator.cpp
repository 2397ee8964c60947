/*
 * Exports a document to an output file, either through the viewer filter loaded in this process or
 * by running a separate helper program. DoExport chooses by the baseline flag. The in-process way
 * opens the document, exports and closes, sharing the handle m_hDoc, where 0 means nothing is
 * open. The helper way starts the tool, waits up to a time limit taken from the settings and
 * judges by its exit code. Failures on both ways leave as exceptions through Fail, and the
 * destructor closes a document left open by one.
 */
#include "viewertechctrl/info/CViewerTechInfoCreator.h"

#include <fcntl.h>
#include <unistd.h>

#include "fileutil/files/XFileSys.h"
#include "foundation/settings/LRegKey.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/WinReg.h"
#include "platform/win/MsFormat.h"
#include "platform/win/WinError.h"
#include "platform/win/WinProcess.h"
#include "foundation/threads/CProcessTether.h"
#include "viewertechctrl/binding/ViewerTechBinding.h"

namespace {

constexpr const char* kSource = "ViewerTechInfoCreator";
constexpr const char* kSettingsKey = "Software\\Quorvane\\Talmer Quorvane";
constexpr uint32_t kDefaultBaselineSeconds = 600;

// Does not return, so code after a failed check may rely on what was checked.
[[noreturn]] void Fail(const std::string& message)
{
    ThrowCXExceptionFn(1, message.c_str(), kSource, __LINE__, "%s", "");
}

// The calls of the started filter; an export without it fails as the filter would.
const ViewerTechApi* Api()
{
    return GetViewerTechApi();
}

// A descriptor owned for one call.
class FdOwner {
public:
    explicit FdOwner(int fd) : m_fd(fd) {}
    ~FdOwner()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time, perhaps after the number had been
    // given to another file.
    FdOwner(const FdOwner&) = delete;
    FdOwner& operator=(const FdOwner&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

// The setting is stored as a number; any value other than 0 counts as true.
bool ReadViewerTechSetting(const char* name, bool defaultValue)
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, kSettingsKey, true, false, false);
    return key.ReadInt(name, defaultValue ? 1 : 0) != 0;
}

bool GetImportAsRuntimeOnBaselineFailure()
{
    // Read once, at the first call; a later change of the setting is seen only after a restart.
    // GetAlwaysImportAsRuntime works the same way, while the time limit is read at each call.
    static const bool value = ReadViewerTechSetting("ImportAsRuntimeOnBaselineFailure", true);
    return value;
}

bool GetAlwaysImportAsRuntime()
{
    static const bool value = ReadViewerTechSetting("AlwaysImportAsRuntime", false);
    return value;
}

uint32_t GetBaselineTimeLimitSeconds()
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, kSettingsKey, true, false, true);
    int seconds = key.ReadInt("ViewerXmlMakerTimeLimit", static_cast<int>(kDefaultBaselineSeconds));
    // Zero or a negative number falls back to 600 seconds, so a bad setting cannot make the wait
    // end at once.
    return seconds > 0 ? static_cast<uint32_t>(seconds) : kDefaultBaselineSeconds;
}

CViewerTechInfoCreator::CViewerTechInfoCreator(bool baseline) : m_bBaseline(baseline) {}

CViewerTechInfoCreator::~CViewerTechInfoCreator()
{
    _CloseDocument();
}

// Sets nothing here. _Export calls it while the document is open and before the export is opened,
// as options are set on m_hDoc.
void CViewerTechInfoCreator::SetOptions() {}

// Works without the filter too, so the failure messages below can be built when the filter was not
// started.
std::string CViewerTechInfoCreator::GetErrorText(uint32_t code)
{
    const ViewerTechApi* api = Api();
    if (!api)
        return "Module has not yet been initialized";
    // Zero-filled, so the text is an empty string if the call writes nothing.
    char text[260] = {};
    api->DAGetErrorString(code, text, sizeof text);
    return text;
}

// Overwrites m_hDoc without closing an earlier document, so _CloseDocument must come between two
// opens.
void CViewerTechInfoCreator::_OpenDocument(const std::string& path)
{
    CXLogPPDebugF("Opening Viewer Technology document '%s'.", path.c_str());
    const ViewerTechApi* api = Api();
    uint32_t result = api ? api->DAOpenDocument(&m_hDoc, VT_SPEC_PATH, path.c_str(), 0)
                          : static_cast<uint32_t>(VT_ERR_NOT_INITIALIZED);
    if (result != 0) {
        // Cleared before the throw, so the destructor does not close a document that failed to
        // open.
        m_hDoc = 0;
        Fail(FormatString("Error in opening Viewer Technology document '%s'. (%s)", path.c_str(),
                          (GetErrorText(result)).c_str()));
    }
}

void CViewerTechInfoCreator::_OpenDocument(const BASEIO* stream)
{
    CXLogPPDebug("Opening Viewer Technology document from stream.");
    const ViewerTechApi* api = Api();
    uint32_t result = api ? api->DAOpenDocument(&m_hDoc, VT_SPEC_BASEIO, stream, 0)
                          : static_cast<uint32_t>(VT_ERR_NOT_INITIALIZED);
    if (result != 0) {
        m_hDoc = 0;
        Fail(FormatString("Error in opening Viewer Technology document from stream. (%s)",
                          (GetErrorText(result)).c_str()));
    }
}

void CViewerTechInfoCreator::SetOption(uint32_t id, const void* value)
{
    // The size passed is 4 whatever the option, so value must point to at least four readable
    // bytes.
    const ViewerTechApi* api = Api();
    if (!api || api->DASetOption(m_hDoc, id, value, 4) != 0)
        Fail("Error in setting export option");
}

void CViewerTechInfoCreator::SetOption(uint32_t id, uint32_t value)
{
    SetOption(id, static_cast<const void*>(&value));
}

void CViewerTechInfoCreator::SetOption(uint32_t id, bool value)
{
    // Widened to 32 bits because the filter is told to read four bytes, more than a bool usually
    // holds.
    uint32_t v = value ? 1 : 0;
    SetOption(id, static_cast<const void*>(&v));
}

void CViewerTechInfoCreator::_Export(uint32_t outputType, const std::string& outputPath, uint32_t flags)
{
    SetOptions();
    // An old output left in place could pass for the new one after a failed export. The result is
    // ignored, since there is often no such file.
    CXLogPPDebugF("Deleting '%s' before the export.", outputPath.c_str());
    ::unlink(outputPath.c_str());
    const ViewerTechApi* api = Api();
    VTHEXPORT exportHandle = 0;
    uint32_t result = api ? api->EXOpenExport(m_hDoc, outputType, VT_SPEC_PATH, outputPath.c_str(), flags, 0,
                                              nullptr, nullptr, &exportHandle)
                          : static_cast<uint32_t>(VT_ERR_NOT_INITIALIZED);
    if (result != 0)
        Fail(FormatString("Error in opening document for export '%s'. (%s)", outputPath.c_str(),
                          (GetErrorText(result)).c_str()));
    CXLogPPDebugF("Running the export into '%s'.", outputPath.c_str());
    // The filter pointer is not null here, provided VT_ERR_NOT_INITIALIZED is not 0: without a
    // filter the check above has already thrown.
    result = api->EXRunExport(exportHandle);
    // Closed before the result is looked at, because Fail throws and would leave the export open.
    api->EXCloseExport(exportHandle);
    if (result != 0)
        Fail(
            FormatString("Error in exporting document '%s'. (%s)", outputPath.c_str(), (GetErrorText(result)).c_str()));
}

void CViewerTechInfoCreator::_CloseDocument()
{
    // Makes a second call harmless: DoExport closes on success, and the destructor calls this
    // again.
    if (m_hDoc != 0) {
        if (const ViewerTechApi* api = Api())
            api->DACloseDocument(m_hDoc);
        m_hDoc = 0;
    }
}

void CViewerTechInfoCreator::DoExport(uint32_t outputType, const std::string& inputPath,
                                      const std::string& outputPath)
{
    // Leaves before anything is opened, so m_hDoc plays no part in a baseline export.
    if (m_bBaseline) {
        CXLogPPDebug("Running the baseline export.");
        DoBaseLineExport(outputType, inputPath, outputPath);
        return;
    }
    _OpenDocument(inputPath);
    CXLogPPDebug("Running _Export.");
    _Export(outputType, outputPath, 0);
    _CloseDocument();
}

std::string CViewerTechInfoCreator::BaselineToolPath()
{
    std::string program = XFileSys::GetModulePath();
    size_t cut = program.find_last_of('/');
    // For a program at /opt/app/prog the folder is /opt/app and the candidate passed on is
    // /opt/app/ViduZI/ViewerXmlMaker. Without a slash the current folder is used.
    std::string folder = cut == std::string::npos ? std::string(".") : program.substr(0, cut);
    return XFileSys::FindInstalledFile(folder, folder + "/ViduZI/ViewerXmlMaker", XFileSys::kInstalledHelperFolder);
}

bool CViewerTechInfoCreator::IsBaselineToolPresent()
{
    // Tests only that the file exists, not that it may be run.
    return ::access(BaselineToolPath().c_str(), F_OK) == 0;
}

void CViewerTechInfoCreator::DoBaseLineExport(uint32_t outputType, const std::string& inputPath,
                                              const std::string& outputPath)
{
    std::string tool = BaselineToolPath();
    if (!IsBaselineToolPresent())
        Fail("OIVT baseline application does not exist.");
    // The tool takes the output type as a word, and only these two ids have one; another id fails
    // before a process is started.
    const char* type = outputType == k_PageInfoOutputId ? "PageInfo"
                       : outputType == k_WordInfoOutputId ? "WordInfo" : nullptr;
    if (!type)
        Fail("Unknown type for DoBaseLineExport().");

    // An argument vector: no name can add or split arguments, whatever its quotes, blanks or
    // leading "-"; the quoted line is only for the log.
    std::vector<std::string> argv{tool, inputPath, outputPath, "-t", type};
    std::string commandLine = "\"" + tool + "\" \"" + inputPath + "\" \"" + outputPath + "\" -t " + type;
    // Gives the tool an empty input, so a read from it ends at once instead of waiting on this
    // program's own input.
    FdOwner input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    WinProcess process;
    // Declared after the process, so it is destroyed first, while the process object it was
    // attached to still exists.
    CProcessTether tether;
    if (!process.Create(argv, input.Get(), -1, -1)) {
        CXLogPPDebugF("Fail to create baseline Viewer Tech XML File \"%s\" from file \"%s\".",
                      outputPath.c_str(), inputPath.c_str());
        CXLogPPDebugF("  ## Command line \"%s\" ", commandLine.c_str());
        Fail("Fail to create baseline Viewer Tech XML File.");
    }
    // Tethered: the tool ends with this program, and at the time limit.
    tether.Attach(process);
    DWORD exitCode = 1;
    // The limit is turned into milliseconds; the default of 600 seconds becomes 600000.
    bool ended = process.WaitForExit(GetBaselineTimeLimitSeconds() * 1000, &exitCode);
    if (!ended || exitCode != 0) {
        // After a timeout there is no exit code to report, so the log shows 1 whatever the wait
        // left in the variable.
        if (!ended)
            exitCode = 1;
        process.Close();
        CXLogPPErrorF("Fail to create baseline Viewer Tech XML File \"%s\" from file \"%s\".",
                      outputPath.c_str(), inputPath.c_str());
        CXLogPPDebugF("  ### Command line (err %d) \"%s\" ", static_cast<int>(exitCode), commandLine.c_str());
        Fail("Baseline Viewer Tech XML File creator fails.");
    }
    process.Close();
}
