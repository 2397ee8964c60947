#pragma once
// Printers over CUPS: the destinations and the default one, a printer's capabilities (duplex
// from "sides-supported", more than 10 copies from "copies-supported", collation from
// "multiple-document-handling-supported", the default orientation and the default medium with
// its margins), its document defaults, and print jobs: a drawing context whose document is a
// cairo PDF stream sent with cupsCreateDestJob and cupsStartDestDocument, or written to a file.
// The server is CUPS's own choice (CUPS_SERVER, client.conf, the local scheduler).
#include "platform/gdi/CCairoDC.h"

#include <memory>
#include <string>
#include <vector>

namespace print {

// The device mode of a job, as the printing code keeps it process-wide: a plain record.
constexpr int DMDUP_SIMPLEX = 1;
constexpr int DMDUP_VERTICAL = 2;    // long edge
constexpr int DMDUP_HORIZONTAL = 3;  // short edge
constexpr int DMORIENT_PORTRAIT = 1;
constexpr int DMORIENT_LANDSCAPE = 2;
constexpr int DMTT_BITMAP = 1;
constexpr int DMTT_DOWNLOAD = 2;

struct DevMode {
    char deviceName[256] = {};
    int duplex = DMDUP_SIMPLEX;
    int copies = 1;
    bool collate = false;
    int orientation = DMORIENT_PORTRAIT;
    int trueTypeOption = DMTT_DOWNLOAD;
};

// The names of a printer: device (the queue), driver and port.
struct DevNames {
    char device[256] = {};
    char driver[256] = {};
    char port[256] = {};
};

struct PrinterCapabilities {
    bool duplex = false;
    int maxCopies = 1;
    bool collate = false;
    bool portrait = true;  // the default orientation
    gdi::DeviceMetrics metrics;
    std::string makeAndModel;
    std::string deviceUri;
};

// What a call failed with: the printer cannot be reached, asked or printed to.
enum class SpoolerError { None, NoDefault, NotFound, NoInformation, NoProperties, NoContext };

struct SpoolerResult {
    SpoolerError error = SpoolerError::None;
    int code = 0;  // CUPS's last error (ipp_status_t) when there is one
    std::string text;
    explicit operator bool() const { return error == SpoolerError::None; }
};

// The resolution printers' contexts measure in.
constexpr int kPrinterDpi = 600;

std::vector<std::string> ListPrinters();
// The default printer's name; NoDefault when there is none.
SpoolerResult GetDefaultPrinter(std::string& name);
// Whether the queue refuses new jobs now (taken out of service: "printer-is-accepting-jobs" is
// false). False for a queue the server does not know or cannot tell of (another backend's).
bool IsRefusingJobs(const std::string& printer);
SpoolerResult GetCapabilities(const std::string& printer, PrinterCapabilities& caps);
// The printer's document defaults as a device mode.
SpoolerResult GetDocumentDefaults(const std::string& printer, DevMode& mode);
// An information context with the printer's metrics in the mode's orientation.
std::unique_ptr<gdi::CCairoDC> CreateInformationContext(const std::string& printer, const DevMode* mode,
                                                        SpoolerResult* result = nullptr);
// A printer context whose documents go to the printer as jobs with the mode's settings, or,
// with an output file, into that file as PDF.
std::unique_ptr<gdi::CCairoDC> CreatePrinterContext(const std::string& printer, const DevMode& mode,
                                                    const std::string& outputFile = {},
                                                    SpoolerResult* result = nullptr);
// The job id of the last document a printer context of this thread sent (0 before any).
int LastJobId();

} // namespace print
