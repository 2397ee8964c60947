/*
 * Logs an exception first and then, unless told not to, hands its text to Show, which posts a
 * closure to the UI thread and returns without waiting for an answer. ReportCurrentException finds
 * the kind by rethrowing what is being handled and passes it to the matching function.
 */
#include "fileutil/progress/ReportException.h"

#include "fileutil/progress/IUIServices.h"

#include <string>

namespace {
constexpr const char* kSource = "ReportException";

// The text goes by value: the exception it came from is gone when the UI thread shows it.
void Show(std::string text)
{
    IUIServices* ui = GetUIServices();
    if (!ui)
        return;
    // The services are fetched again when the call runs, since they may be gone by then.
    ui->PostToUIThread([text = std::move(text)] {
        if (IUIServices* shown = GetUIServices())
            shown->MessageBox(text, kReportMessageBoxFlags, 0);
    });
}
} // namespace

void ReportCXException(const CCXException& e, bool show)
{
    LogCXException(e, kSource, __LINE__);
    if (show)
        Show(e.FullText());
}

void ReportMFCException(const std::exception& e)
{
    LogMFCException(e, kSource, __LINE__);
    const char* what = e.what();
    Show(what && *what ? what : "An unknown error occurred.");
}

void ReportUnknownException()
{
    LogUnknownException(kSource, __LINE__);
    Show("An unknown error occurred.");
}

void ReportCurrentException()
{
    try {
        // A bare throw with nothing being handled ends the program through std::terminate.
        throw;
    } catch (const CCXException& e) {
        ReportCXException(e, true);
    } catch (const std::exception& e) {
        ReportMFCException(e);
    } catch (...) {
        ReportUnknownException();
    }
}
