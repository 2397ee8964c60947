#include "qvadmin/printing/IPrinterSystem.h"

namespace {
IPrinterSystem* g_installed = nullptr;
}

IPrinterSystem& PrinterSystem()
{
    static CCupsPrinterSystem cups;
    return g_installed ? *g_installed : cups;
}

void SetPrinterSystem(IPrinterSystem* system)
{
    g_installed = system;
}

std::vector<std::string> CCupsPrinterSystem::Printers()
{
    return print::ListPrinters();
}

bool CCupsPrinterSystem::GetDefaultPrinter(std::string& name)
{
    return Keep(print::GetDefaultPrinter(name));
}

std::unique_ptr<gdi::DeviceContext> CCupsPrinterSystem::CreateIC(const std::string& device, const print::DevMode* mode)
{
    print::SpoolerResult r;
    auto ic = print::CreateInformationContext(device, mode, &r);
    Keep(r);
    return ic;
}

bool CCupsPrinterSystem::OpenPrinter(const std::string& device)
{
    print::PrinterCapabilities caps;
    return Keep(print::GetCapabilities(device, caps));
}

bool CCupsPrinterSystem::GetCapabilities(const std::string& device, print::PrinterCapabilities& caps)
{
    return Keep(print::GetCapabilities(device, caps));
}

bool CCupsPrinterSystem::GetDocumentDefaults(const std::string& device, print::DevMode& mode)
{
    return Keep(print::GetDocumentDefaults(device, mode));
}

std::unique_ptr<gdi::DeviceContext> CCupsPrinterSystem::CreateDC(const std::string& device, const print::DevMode& mode,
                                                                 const std::string& outputFile)
{
    print::SpoolerResult r;
    auto dc = print::CreatePrinterContext(device, mode, outputFile, &r);
    Keep(r);
    return dc;
}
