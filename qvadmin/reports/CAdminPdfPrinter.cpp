/*
 * Runs one PDF print job through the printer kit: PrintPDF makes the kit, switches to a temporary
 * profile and registers the window, and RestoreProfile undoes it. Both share the kit and the two
 * profile names, so the clean-up follows from how far the start got. Failures inside the start are
 * thrown and end in PrintPDF as a log entry and false.
 */
#include "qvadmin/reports/CAdminPdfPrinter.h"

#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <cstdio>
#include <utility>

CAdminPdfPrintException::CAdminPdfPrintException(const char* operation, int result)
{
    std::snprintf(m_text, sizeof m_text, "Nova API %s returned %d", operation, result);
}

CAdminPdfPrinter::CAdminPdfPrinter(std::string printer, std::string profile, uintptr_t window, KitFactory factory)
    : m_factory(factory ? std::move(factory) : KitFactory(&PdfPrinter::CreateKit)),
      m_printer(std::move(printer)),
      m_profile(std::move(profile)),
      m_window(window)
{
}

CAdminPdfPrinter::~CAdminPdfPrinter()
{
    RestoreProfile();
}

bool CAdminPdfPrinter::PrintPDF(uintptr_t window)
{
    try {
        m_pKit.reset();
        std::unique_ptr<PdfPrinter::IPdfPrinterKit> kit;
        const int created = m_factory(kit);
        // Success without an object counts as a failure too.
        if (created != PdfPrinter::kOk || !kit)
            throw CAdminPdfPrintException("CreateInstance", created);
        m_pKit = std::move(kit);
        if (const int result = m_pKit->Initialize(m_printer); result != 0)
            throw CAdminPdfPrintException("Initialize", result);
        AddPrintProfile();
        m_pKit->RegisterEventWindow(window);
        return true;
    } catch (const CAdminPdfPrintException& e) {
        CXLogPPErrorF("The PDF writer cannot print the document. Reinstalling the printer driver may resolve this "
                      "issue.\r\n\r\nFor technical support:  %s.",
                      e.what());
    } catch (const CCXException& e) {
        CXLogPPErrorF("The PDF writer cannot print the document.\r\n\r\n%s.", e.FullText().c_str());
    } catch (const std::exception& e) {
        CXLogPPErrorF("The PDF writer cannot print the document. Reinstalling the printer driver may resolve this "
                      "issue.\r\n\r\nFor technical support:  %s.",
                      (std::string("Unexpected exception while printing as pdf: ") + e.what()).c_str());
    } catch (...) {
        CXLogPPError(kFirstMessage);
    }
    return false;
}

void CAdminPdfPrinter::AddPrintProfile()
{
    m_previousProfile.reset();
    m_pKit->GetActiveProfile(m_previousProfile);
    std::optional<std::string> made;
    const int result = m_pKit->AddProfile(m_profile, 0, made);
    // A negative result always fails. A positive one is accepted if a profile name came back and
    // fails otherwise. Zero without a name leaves the active profile as it is, so there is nothing
    // to restore later.
    if (result < 0)
        throw CAdminPdfPrintException("AddProfile", result);
    if (!made) {
        if (result > 0)
            throw CAdminPdfPrintException("AddProfile", result);
        return;
    }
    // Recorded before the profile is edited, so that RestoreProfile can still delete it when a
    // later call throws.
    m_newProfile = made;
    m_bProfileAdded = true;
    m_pKit->LoadProfile(*m_newProfile);
    m_pKit->SetOptionString(PdfPrinter::kOutputFile, "[F]");
    m_pKit->SaveProfile();
    m_pKit->SetActiveProfile(m_newProfile);
}

void CAdminPdfPrinter::RestoreProfile()
{
    if (m_pKit && m_newProfile) {
        // The previous profile comes back first, so the one being deleted is no longer active.
        m_pKit->SetActiveProfile(m_previousProfile);
        if (m_bProfileAdded) {
            m_pKit->DeleteProfile(*m_newProfile);
            m_bProfileAdded = false;
        }
    }
    // With the names cleared, a second call skips the profile part.
    m_newProfile.reset();
    m_previousProfile.reset();
    if (m_pKit)
        m_pKit->UnregisterEventWindow();
}
