/*
 * Keeps the print profiles, the active one and the file-saved event in one process-wide SPrinter,
 * which all kit objects and the free functions reach under its lock. A kit object has to be
 * initialized, then loads a profile into its own copy of the options, edits that copy and
 * publishes it with SaveProfile. Jobs read only saved options of the active profile, through
 * GetActiveOutput or ResolveActiveOutput. When a job ends, NotifyJobEnded wakes the kit waiting in
 * WaitForFileSaved and passes the outcome to the registered window.
 */
#include "platform/pdfprinter/PdfPrinterKit.h"

#include <chrono>
#include <condition_variable>
#include <utility>

namespace PdfPrinter {

namespace {

struct SProfile {
    std::string name;
    int kind = 0;
    // The options as last saved; edits a kit object has not saved yet are not seen here.
    std::map<int, std::string> saved;
};

// The printer's state, shared by every kit object of the process.
struct SPrinter {
    // Guards every other field of the struct, and is the mutex that waits on the condition
    // variable release.
    std::mutex lock;
    std::map<std::string, SProfile> profiles;
    std::optional<std::string> active;
    // Counts up and is not reset when a profile is deleted, so an old identifier does not come to
    // mean a newer profile.
    unsigned next = 1;
    std::optional<uintptr_t> window;
    std::function<void(uintptr_t, EEvent)> poster;
    // The file-saved event: set when a job saved its file, reset by the wait that saw it.
    bool eventRegistered = false;
    bool fileSaved = false;
    std::condition_variable saved;
    bool namedOutput = false;
};

// The state is built on the first call; the language makes that safe when several threads call at
// once.
SPrinter& Printer()
{
    static SPrinter printer;
    return printer;
}

bool IsAbsolute(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

class CKit : public IPdfPrinterKit {
public:
    int Initialize(const std::string& printer) override
    {
        if (printer != kPrinterName)
            return kUnknownPrinter;
        m_bInitialized = true;
        return kOk;
    }
    int GetActiveProfile(std::optional<std::string>& id) override
    {
        if (!m_bInitialized)
            return kNotInitialized;
        std::lock_guard<std::mutex> guard(Printer().lock);
        id = Printer().active;
        return kOk;
    }
    int AddProfile(const std::string& name, int kind, std::optional<std::string>& id) override
    {
        if (!m_bInitialized)
            return kNotInitialized;
        SPrinter& printer = Printer();
        std::lock_guard<std::mutex> guard(printer.lock);
        // The first profile gets "{profile-1}", the second "{profile-2}". Names are not compared,
        // so two profiles may share one and still differ by identifier.
        const std::string made = "{profile-" + std::to_string(printer.next++) + "}";
        printer.profiles[made] = SProfile{name, kind, {}};
        id = made;
        return kOk;
    }
    int LoadProfile(const std::string& id) override
    {
        if (!m_bInitialized)
            return kNotInitialized;
        std::lock_guard<std::mutex> guard(Printer().lock);
        auto found = Printer().profiles.find(id);
        if (found == Printer().profiles.end())
            return kUnknownProfile;
        m_loaded = id;
        // Works on a copy from here on: loading again, even the same profile, drops edits that
        // were not saved.
        m_options = found->second.saved;
        return kOk;
    }
    int SetOptionString(int option, const std::string& value) override
    {
        // Only LoadProfile sets m_loaded, so passing this check means a profile was loaded after a
        // successful Initialize.
        if (!m_loaded)
            return kNotInitialized;
        m_options[option] = value;
        return kOk;
    }
    int SaveProfile() override
    {
        if (!m_loaded)
            return kNotInitialized;
        std::lock_guard<std::mutex> guard(Printer().lock);
        // Looked up again because the profile may have been deleted, by this or another kit
        // object, since it was loaded.
        auto found = Printer().profiles.find(*m_loaded);
        if (found == Printer().profiles.end())
            return kUnknownProfile;
        // Replaces the whole saved map, so when two kit objects loaded the same profile, the later
        // save decides every option.
        found->second.saved = m_options;
        return kOk;
    }
    int SetActiveProfile(const std::optional<std::string>& id) override
    {
        if (!m_bInitialized)
            return kNotInitialized;
        std::lock_guard<std::mutex> guard(Printer().lock);
        // An empty id skips the lookup and leaves the printer with no active profile.
        if (id && !Printer().profiles.count(*id))
            return kUnknownProfile;
        Printer().active = id;
        return kOk;
    }
    int DeleteProfile(const std::string& id) override
    {
        if (!m_bInitialized)
            return kNotInitialized;
        std::lock_guard<std::mutex> guard(Printer().lock);
        if (!Printer().profiles.erase(id))
            return kUnknownProfile;
        // Keeps the rule that the active identifier names an existing profile.
        if (Printer().active == id)
            Printer().active.reset();
        return kOk;
    }
    int RegisterEventWindow(uintptr_t window) override
    {
        if (!m_bInitialized)
            return kNotInitialized;
        std::lock_guard<std::mutex> guard(Printer().lock);
        // There is one slot for the whole process; a later registration replaces the window before
        // it.
        Printer().window = window;
        m_bRegistered = true;
        return kOk;
    }
    int UnregisterEventWindow() override
    {
        if (!m_bRegistered)
            return kOk;
        std::lock_guard<std::mutex> guard(Printer().lock);
        Printer().window.reset();
        m_bRegistered = false;
        return kOk;
    }

    int RegisterFileSavedEvent() override
    {
        if (!m_bInitialized)
            return kNotInitialized;
        std::lock_guard<std::mutex> guard(Printer().lock);
        Printer().eventRegistered = true;
        // Forgets a save from before the registration, which would otherwise end the next wait at
        // once.
        Printer().fileSaved = false;
        return kOk;
    }
    int WaitForFileSaved(uint32_t timeoutMs, bool& timedOut) override
    {
        if (!m_bInitialized)
            return kNotInitialized;
        SPrinter& printer = Printer();
        std::unique_lock<std::mutex> guard(printer.lock);
        // Testing the flag lets a save that came before the wait count, and sends a spurious
        // wake-up back to waiting.
        auto ready = [&] { return printer.fileSaved; };
        // Taken as a number of milliseconds this value would end the wait after about 49.7 days,
        // so it gets the wait without a limit.
        if (timeoutMs == 0xFFFFFFFFu)
            printer.saved.wait(guard, ready);
        else
            printer.saved.wait_for(guard, std::chrono::milliseconds(timeoutMs), ready);
        timedOut = !printer.fileSaved;
        // One save answers one wait: a second wait needs another saved job.
        printer.fileSaved = false;
        return kOk;
    }
    int BeginNamedOutput() override
    {
        std::lock_guard<std::mutex> guard(Printer().lock);
        Printer().namedOutput = true;
        return kOk;
    }
    int EndNamedOutput() override
    {
        std::lock_guard<std::mutex> guard(Printer().lock);
        Printer().namedOutput = false;
        return kOk;
    }
    int ReleasePrinter(const std::string& printer) override
    {
        if (printer != kPrinterName)
            return kUnknownPrinter;
        m_bInitialized = false;
        return kOk;
    }

private:
    bool m_bInitialized = false;
    bool m_bRegistered = false;
    std::optional<std::string> m_loaded;
    std::map<int, std::string> m_options;
};

} // namespace

int CreateKit(std::unique_ptr<IPdfPrinterKit>& kit)
{
    kit = std::make_unique<CKit>();
    return kOk;
}

bool GetActiveOutput(std::string& file)
{
    SPrinter& printer = Printer();
    std::lock_guard<std::mutex> guard(printer.lock);
    file.clear();
    if (!printer.active)
        return false;
    auto found = printer.profiles.find(*printer.active);
    if (found == printer.profiles.end())
        return false;
    auto option = found->second.saved.find(kOutputFile);
    // A relative path counts as none: with "out.pdf" the answer is true and file stays empty.
    if (option != found->second.saved.end() && IsAbsolute(option->second))
        file = option->second;
    return true;
}

bool ResolveActiveOutput(const std::string& documentName, std::string& file)
{
    SPrinter& printer = Printer();
    std::lock_guard<std::mutex> guard(printer.lock);
    file.clear();
    if (!printer.active)
        return false;
    auto found = printer.profiles.find(*printer.active);
    if (found == printer.profiles.end())
        return false;
    const auto& saved = found->second.saved;
    auto option = [&](int number) {
        auto it = saved.find(number);
        return it == saved.end() ? std::string() : it->second;
    };
    std::string whole = option(kOutputFile);
    if (IsAbsolute(whole)) {
        file = whole;
        return true;
    }
    std::string folder = option(kOutputFolder), name = option(kOutputName);
    if (!IsAbsolute(folder) || name.empty())
        return false;
    for (size_t at; (at = name.find("[N]")) != std::string::npos;)
        name.replace(at, 3, documentName);
    // Checked after the document's name is in place, since that name can bring a slash: "[N].pdf"
    // with "Q1/Q2" becomes "Q1/Q2.pdf" and is refused.
    if (name.find('/') != std::string::npos || name == "." || name == "..")
        return false;
    // Both "/srv/out" and "/srv/out/" with "a.pdf" give "/srv/out/a.pdf".
    file = folder + (folder.back() == '/' ? "" : "/") + name;
    return true;
}

void NotifyJobEnded(bool saved)
{
    // Copied under the lock and called after it is released: the mutex is not recursive, so a
    // poster that calls back into the kit would otherwise deadlock.
    std::function<void(uintptr_t, EEvent)> poster;
    std::optional<uintptr_t> window;
    {
        std::lock_guard<std::mutex> guard(Printer().lock);
        poster = Printer().poster;
        window = Printer().window;
        // A save before any registration leaves no mark, and a failed job does not wake the
        // waiting kit.
        if (saved && Printer().eventRegistered) {
            Printer().fileSaved = true;
            Printer().saved.notify_all();
        }
    }
    if (poster && window)
        poster(*window, saved ? eFileSaved : ePrintError);
}

void SetEventPoster(std::function<void(uintptr_t, EEvent)> poster)
{
    std::lock_guard<std::mutex> guard(Printer().lock);
    Printer().poster = std::move(poster);
}

} // namespace PdfPrinter
