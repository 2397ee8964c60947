#include "platform/pdfprinter/PdfPrinterKit.h"

#include <utility>

namespace PdfPrinter {

namespace {

struct SProfile {
    std::string name;
    int kind = 0;
    std::map<int, std::string> saved;
};

// The printer's state, shared by every kit object of the process.
struct SPrinter {
    std::mutex lock;
    std::map<std::string, SProfile> profiles;
    std::optional<std::string> active;
    unsigned next = 1;
    std::optional<uintptr_t> window;
    std::function<void(uintptr_t, EEvent)> poster;
};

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
        m_options = found->second.saved;
        return kOk;
    }
    int SetOptionString(int option, const std::string& value) override
    {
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
        auto found = Printer().profiles.find(*m_loaded);
        if (found == Printer().profiles.end())
            return kUnknownProfile;
        found->second.saved = m_options;
        return kOk;
    }
    int SetActiveProfile(const std::optional<std::string>& id) override
    {
        if (!m_bInitialized)
            return kNotInitialized;
        std::lock_guard<std::mutex> guard(Printer().lock);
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
        if (Printer().active == id)
            Printer().active.reset();
        return kOk;
    }
    int RegisterEventWindow(uintptr_t window) override
    {
        if (!m_bInitialized)
            return kNotInitialized;
        std::lock_guard<std::mutex> guard(Printer().lock);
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
    if (option != found->second.saved.end() && IsAbsolute(option->second))
        file = option->second;
    return true;
}

void NotifyJobEnded(bool saved)
{
    std::function<void(uintptr_t, EEvent)> poster;
    std::optional<uintptr_t> window;
    {
        std::lock_guard<std::mutex> guard(Printer().lock);
        poster = Printer().poster;
        window = Printer().window;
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
