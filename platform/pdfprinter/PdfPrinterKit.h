#pragma once
// The PDF printer's kit: the print profiles of the program's own PDF printer, one of them the
// active profile, and the window that is told when a job ends. A print job reads the active
// profile's output file (option kOutputFile); a profile that names no absolute path makes the
// job ask for one. Profiles live in the process: nothing outside it changes, and a crash leaves
// nothing behind.
//
// Every operation answers a result code: 0 (or a positive value) for success, a negative one
// for a failure.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace PdfPrinter {

constexpr int kOk = 0;
constexpr int kFailed = static_cast<int>(0x80004005u);
constexpr int kNotInitialized = static_cast<int>(0x8000FFFFu);
constexpr int kUnknownProfile = static_cast<int>(0x80070490u);
constexpr int kUnknownPrinter = static_cast<int>(0x80070709u);

// The only printer the kit drives.
constexpr const char* kPrinterName = "Varnholt Software Suite PDF Printer";
// The option that names the output file of a profile's jobs.
constexpr int kOutputFile = 66;
// The events a registered window is told of.
enum EEvent { eFileSaved = 1, ePrintError = 2 };

class IPdfPrinterKit {
public:
    virtual ~IPdfPrinterKit() = default;
    virtual int Initialize(const std::string& printer) = 0;
    virtual int GetActiveProfile(std::optional<std::string>& id) = 0;
    // A new profile of the kind; its identifier in id.
    virtual int AddProfile(const std::string& name, int kind, std::optional<std::string>& id) = 0;
    // The profile that the option calls and SaveProfile work on.
    virtual int LoadProfile(const std::string& id) = 0;
    virtual int SetOptionString(int option, const std::string& value) = 0;
    virtual int SaveProfile() = 0;
    // None makes the printer's defaults active again.
    virtual int SetActiveProfile(const std::optional<std::string>& id) = 0;
    virtual int DeleteProfile(const std::string& id) = 0;
    // The window (an opaque number of the caller's) told of the end of each job.
    virtual int RegisterEventWindow(uintptr_t window) = 0;
    virtual int UnregisterEventWindow() = 0;

    // Options by number and yes/no, kept as their decimal text.
    virtual int SetOptionNumber(int option, int32_t value) { return SetOptionString(option, std::to_string(value)); }
    virtual int SetOptionBool(int option, bool value) { return SetOptionString(option, value ? "1" : "0"); }
    // The file-saved event: registered, then waited for (time-out in ms, 0xFFFFFFFF without
    // limit); timedOut tells whether the wait ended without the event. A kit without the event
    // answers kFailed and a wait that timed out.
    virtual int RegisterFileSavedEvent() { return kFailed; }
    virtual int WaitForFileSaved(uint32_t timeoutMs, bool& timedOut)
    {
        (void)timeoutMs;
        timedOut = true;
        return kFailed;
    }
    // The job names its own output file (begun after the event window is registered, ended at
    // release), and the release of the printer.
    virtual int BeginNamedOutput() { return kOk; }
    virtual int EndNamedOutput() { return kOk; }
    virtual int ReleasePrinter(const std::string& printer)
    {
        (void)printer;
        return kOk;
    }
};

// The options a profile names its output with: the folder, the file name ("[N]" stands for
// the document's name) and the whole output file.
constexpr int kOutputFolder = 103;
constexpr int kOutputName = 104;
// The file a job of the document writes by the active profile: the output file when it names
// an absolute path, else the folder and the name; false when no profile is active or it names
// no absolute place.
bool ResolveActiveOutput(const std::string& documentName, std::string& file);

// A new kit object of the process's PDF printer.
int CreateKit(std::unique_ptr<IPdfPrinterKit>& kit);

// What a print job asks: whether a profile of the printer is active and the file it names
// (empty when it names none: the job asks).
bool GetActiveOutput(std::string& file);
// The end of a job: the registered window is told through the poster (on its own thread), and
// a saved file sets the file-saved event.
void NotifyJobEnded(bool saved);
// How events reach windows: (window, event). Set once by the program; without one the events
// are dropped.
void SetEventPoster(std::function<void(uintptr_t, EEvent)> poster);

} // namespace PdfPrinter
