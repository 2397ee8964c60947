#pragma once
// The printers the print engine works with: CUPS in the program (CCupsPrinterSystem), a scripted
// system in tests. Each call answers false (or null) on failure with the cause in LastError.
#include "platform/gdi/CDeviceContext.h"
#include "platform/print/PrintSpooler.h"

#include <memory>
#include <string>
#include <vector>

class IPrinterSystem {
public:
    virtual ~IPrinterSystem() = default;
    virtual std::vector<std::string> Printers() = 0;
    virtual bool GetDefaultPrinter(std::string& name) = 0;
    virtual std::unique_ptr<gdi::DeviceContext> CreateIC(const std::string& device, const print::DevMode* mode) = 0;
    // OpenPrinter: whether the printer can be reached.
    virtual bool OpenPrinter(const std::string& device) = 0;
    // GetPrinter and DeviceCapabilities: duplex, copies, collation and orientation.
    virtual bool GetCapabilities(const std::string& device, print::PrinterCapabilities& caps) = 0;
    // DocumentProperties: the printer's default device mode.
    virtual bool GetDocumentDefaults(const std::string& device, print::DevMode& mode) = 0;
    // CreateDC: a printer context printing with the mode, or into the output file.
    virtual std::unique_ptr<gdi::DeviceContext> CreateDC(const std::string& device, const print::DevMode& mode,
                                                         const std::string& outputFile) = 0;
    virtual unsigned LastError() = 0;
};

// The installed system (CUPS unless a test installed another).
IPrinterSystem& PrinterSystem();
void SetPrinterSystem(IPrinterSystem* system);  // null: CUPS again

class CCupsPrinterSystem : public IPrinterSystem {
public:
    std::vector<std::string> Printers() override;
    bool GetDefaultPrinter(std::string& name) override;
    std::unique_ptr<gdi::DeviceContext> CreateIC(const std::string& device, const print::DevMode* mode) override;
    bool OpenPrinter(const std::string& device) override;
    bool GetCapabilities(const std::string& device, print::PrinterCapabilities& caps) override;
    bool GetDocumentDefaults(const std::string& device, print::DevMode& mode) override;
    std::unique_ptr<gdi::DeviceContext> CreateDC(const std::string& device, const print::DevMode& mode,
                                                 const std::string& outputFile) override;
    unsigned LastError() override { return m_lastError; }

private:
    bool Keep(const print::SpoolerResult& r)
    {
        m_lastError = static_cast<unsigned>(r.code);
        return static_cast<bool>(r);
    }
    unsigned m_lastError = 0;
};
