/*
 * Answers questions about printers through CUPS and makes the drawing contexts that print on them.
 * Each query fetches the destination list anew, finds the printer in it and, where needed, asks
 * for its detailed information. CreatePrinterContext turns the printer's capabilities into page
 * metrics and gives a PDF context its sink: a file, or a CupsSink that streams the document into a
 * print job. The sink expects Open, then Write calls, then Close, and records the job's number for
 * LastJobId.
 */
#include "platform/print/PrintSpooler.h"

#include <cups/cups.h>

#include <atomic>
#include <cmath>
#include <cstring>

namespace print {

namespace {

// Zero until a job's document has been started; atomic because jobs and LastJobId may run on
// different threads.
std::atomic<int> g_lastJob{0};

// The destination list of one call, freed with it.
class Dests {
public:
    Dests() { m_count = cupsGetDests2(CUPS_HTTP_DEFAULT, &m_dests); }
    ~Dests() { cupsFreeDests(m_count, m_dests); }
    // A copy would free the same list twice.
    Dests(const Dests&) = delete;
    Dests& operator=(const Dests&) = delete;
    // The pointer leads into the list and is valid only as long as this object. Only the plain
    // printer is matched, not one of its named instances; an empty name finds nothing.
    cups_dest_t* Find(const std::string& name) const
    {
        return name.empty() ? nullptr : cupsGetDest(name.c_str(), nullptr, m_count, m_dests);
    }
    int Count() const { return m_count; }
    cups_dest_t* At(int i) const { return &m_dests[i]; }

private:
    cups_dest_t* m_dests = nullptr;
    int m_count = 0;
};

struct DestInfoDeleter {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using DestInfo = std::unique_ptr<cups_dinfo_t, DestInfoDeleter>;

// Reads the last CUPS error, so it must run before another CUPS call replaces it. The text becomes
// "what: reason", or just the first part when CUPS has no reason.
SpoolerResult Failure(SpoolerError error, const std::string& what)
{
    SpoolerResult r;
    r.error = error;
    r.code = static_cast<int>(cupsLastError());
    const char* text = cupsLastErrorString();
    r.text = what + (text && *text ? std::string(": ") + text : std::string());
    return r;
}

gdi::DeviceMetrics MetricsOf(cups_dest_t* dest, cups_dinfo_t* info)
{
    // US Letter with a quarter inch all round unless the printer names its default medium.
    gdi::DeviceMetrics m = gdi::DeviceMetrics::ForPaper(8.5, 11, kPrinterDpi, 0.25);
    cups_size_t size{};
    // The fallback stays when the call fails or reports an empty size, so the metrics never take a
    // zero width or height from the printer.
    if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size) && size.width > 0 && size.length > 0) {
        auto units = [](int hundredthsOfMm) {
            // CUPS measures in hundredths of a millimetre, 2540 to the inch: a width of 21590 is
            // 8.5 inches, so 8.5 * kPrinterDpi units.
            return static_cast<int>(std::lround(hundredthsOfMm / 2540.0 * kPrinterDpi));
        };
        m.physicalWidth = units(size.width);
        m.physicalHeight = units(size.length);
        m.physicalOffsetX = units(size.left);
        m.physicalOffsetY = units(size.top);
        // Subtracts the margins as already rounded, so that the offset, the printable width and
        // the right margin add up exactly to the physical width.
        m.horzRes = m.physicalWidth - units(size.left) - units(size.right);
        m.vertRes = m.physicalHeight - units(size.top) - units(size.bottom);
    }
    return m;
}

std::string DefaultValue(cups_dest_t* dest, cups_dinfo_t* info, const char* name)
{
    // An option set on the destination wins over the printer's own default; with neither the
    // answer is empty.
    if (const char* option = cupsGetOption(name, dest->num_options, dest->options))
        return option;
    ipp_attribute_t* a = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, name);
    if (!a)
        return {};
    char buffer[256];
    // Writes enum values as keywords where an option may hold the number, which is why callers
    // compare the orientation with both "4" and "landscape".
    ippAttributeString(a, buffer, sizeof buffer);
    return buffer;
}

// A job on the printer: made at StartDoc, its document streamed, finished at EndDoc and
// cancelled on AbortDoc.
class CupsSink : public gdi::IDocumentSink {
public:
    CupsSink(std::string printer, const DevMode& mode) : m_printer(std::move(printer)), m_mode(mode) {}
    ~CupsSink() override
    {
        // A document that was never closed is cancelled, so that no half-written job gets printed.
        if (m_open)
            Close(true);
        cupsFreeOptions(m_numOptions, m_options);
    }
    bool Open(const std::string& documentName) override
    {
        // Held in a member, not a local, because m_dest points into it until the job is closed.
        m_dests = std::make_unique<Dests>();
        m_dest = m_dests->Find(m_printer);
        if (!m_dest)
            return false;
        m_info.reset(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, m_dest));
        if (!m_info)
            return false;
        // Starts the options afresh, so that a second Open does not leak or inherit those of the
        // first.
        cupsFreeOptions(m_numOptions, m_options);
        m_numOptions = 0;
        m_options = nullptr;
        const char* sides = m_mode.duplex == DMDUP_VERTICAL     ? CUPS_SIDES_TWO_SIDED_PORTRAIT
                            : m_mode.duplex == DMDUP_HORIZONTAL ? CUPS_SIDES_TWO_SIDED_LANDSCAPE
                                                                : CUPS_SIDES_ONE_SIDED;
        m_numOptions = cupsAddOption(CUPS_SIDES, sides, m_numOptions, &m_options);
        // A count of zero or less is sent as "1".
        m_numOptions = cupsAddOption(CUPS_COPIES, std::to_string(std::max(1, m_mode.copies)).c_str(), m_numOptions,
                                     &m_options);
        if (m_mode.copies > 1)
            m_numOptions = cupsAddOption("multiple-document-handling",
                                         m_mode.collate ? "separate-documents-collated-copies"
                                                        : "separate-documents-uncollated-copies",
                                         m_numOptions, &m_options);
        std::string title = documentName.empty() ? "Document" : documentName;
        int job = 0;
        // The statuses up to this one are successes: the job exists even if the printer ignored or
        // replaced some of the options.
        if (cupsCreateDestJob(CUPS_HTTP_DEFAULT, m_dest, m_info.get(), &job, title.c_str(), m_numOptions, m_options) >
            IPP_STATUS_OK_CONFLICTING)
            return false;
        m_job = job;
        // The final 1 marks this as the job's last document. CONTINUE means that the server is
        // ready for the data.
        if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, m_dest, m_info.get(), job, title.c_str(), CUPS_FORMAT_PDF,
                                  m_numOptions, m_options, 1) != HTTP_STATUS_CONTINUE) {
            // The job already exists at this point and would stay in the queue without a document.
            cupsCancelDestJob(CUPS_HTTP_DEFAULT, m_dest, job);
            return false;
        }
        m_open = true;
        g_lastJob = job;
        return true;
    }
    bool Write(const unsigned char* data, size_t length) override
    {
        return m_open && cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(data), length) ==
                             HTTP_STATUS_CONTINUE;
    }
    bool Close(bool aborted) override
    {
        if (!m_open)
            return false;
        // Cleared first, so that a second Close or the destructor does not finish the same
        // document again.
        m_open = false;
        // The open request is ended even for an aborted job, because the cancel that follows uses
        // the same connection.
        ipp_status_t status = cupsFinishDestDocument(CUPS_HTTP_DEFAULT, m_dest, m_info.get());
        if (aborted) {
            cupsCancelDestJob(CUPS_HTTP_DEFAULT, m_dest, m_job);
            return false;
        }
        return status <= IPP_STATUS_OK_CONFLICTING;
    }

private:
    std::string m_printer;
    DevMode m_mode;
    std::unique_ptr<Dests> m_dests;
    cups_dest_t* m_dest = nullptr;
    DestInfo m_info;
    int m_numOptions = 0;
    cups_option_t* m_options = nullptr;
    int m_job = 0;
    bool m_open = false;
};

} // namespace

std::vector<std::string> ListPrinters()
{
    Dests dests;
    std::vector<std::string> names;
    // An instance is a second set of options for the same printer; leaving them out lists each
    // printer once.
    for (int i = 0; i < dests.Count(); ++i)
        if (!dests.At(i)->instance)
            names.push_back(dests.At(i)->name);
    return names;
}

bool IsRefusingJobs(const std::string& printer)
{
    Dests dests;
    const cups_dest_t* dest = dests.Find(printer);
    const char* accepting = dest ? cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options) : nullptr;
    // Only an explicit "false" counts as refusing: an unknown printer, or one that does not report
    // the option, gives false here.
    return accepting && std::string(accepting) == "false";
}

SpoolerResult GetDefaultPrinter(std::string& name)
{
    Dests dests;
    for (int i = 0; i < dests.Count(); ++i)
        if (dests.At(i)->is_default) {
            name = dests.At(i)->name;
            return {};
        }
    SpoolerResult r;
    // name is left as the caller passed it when no destination is marked as default.
    r.error = SpoolerError::NoDefault;
    r.text = "no default printer";
    return r;
}

SpoolerResult GetCapabilities(const std::string& printer, PrinterCapabilities& caps)
{
    Dests dests;
    cups_dest_t* dest = dests.Find(printer);
    if (!dest)
        return Failure(SpoolerError::NotFound, "no printer " + printer);
    DestInfo info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest));
    if (!info)
        return Failure(SpoolerError::NoInformation, "no information for " + printer);
    // Reset only after both lookups succeeded; on a failure the caller's caps stay untouched.
    caps = PrinterCapabilities{};
    if (ipp_attribute_t* sides = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info.get(), CUPS_SIDES))
        caps.duplex = ippContainsString(sides, CUPS_SIDES_TWO_SIDED_PORTRAIT) ||
                      ippContainsString(sides, CUPS_SIDES_TWO_SIDED_LANDSCAPE);
    if (ipp_attribute_t* copies = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info.get(), CUPS_COPIES)) {
        // A range of 1 to 99 gives 99 and a single integer gives itself; a value of another type
        // leaves one copy.
        int upper = 1;
        if (ippGetValueTag(copies) == IPP_TAG_RANGE)
            ippGetRange(copies, 0, &upper);
        else if (ippGetValueTag(copies) == IPP_TAG_INTEGER)
            upper = ippGetInteger(copies, 0);
        caps.maxCopies = upper;
    }
    if (ipp_attribute_t* handling =
            cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info.get(), "multiple-document-handling-supported"))
        caps.collate = ippContainsString(handling, "separate-documents-collated-copies");
    else if (ipp_attribute_t* h2 = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info.get(), "multiple-document-handling"))
        caps.collate = ippContainsString(h2, "separate-documents-collated-copies");
    std::string orientation = DefaultValue(dest, info.get(), CUPS_ORIENTATION);
    // A printer without a default orientation counts as portrait.
    caps.portrait = orientation != "4" && orientation != "landscape";
    caps.metrics = MetricsOf(dest, info.get());
    if (const char* model = cupsGetOption("printer-make-and-model", dest->num_options, dest->options))
        caps.makeAndModel = model;
    if (const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options))
        caps.deviceUri = uri;
    return {};
}

SpoolerResult GetDocumentDefaults(const std::string& printer, DevMode& mode)
{
    Dests dests;
    cups_dest_t* dest = dests.Find(printer);
    if (!dest)
        return Failure(SpoolerError::NotFound, "no printer " + printer);
    DestInfo info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest));
    if (!info)
        return Failure(SpoolerError::NoProperties, "no properties for " + printer);
    mode = DevMode{};
    // Copies at most one byte less than the field holds, so a longer name is cut and the last byte
    // stays as DevMode{} left it.
    std::strncpy(mode.deviceName, printer.c_str(), sizeof mode.deviceName - 1);
    std::string sides = DefaultValue(dest, info.get(), CUPS_SIDES);
    // A missing or unknown value means one-sided.
    mode.duplex = sides == CUPS_SIDES_TWO_SIDED_PORTRAIT    ? DMDUP_VERTICAL
                  : sides == CUPS_SIDES_TWO_SIDED_LANDSCAPE ? DMDUP_HORIZONTAL
                                                            : DMDUP_SIMPLEX;
    std::string orientation = DefaultValue(dest, info.get(), CUPS_ORIENTATION);
    mode.orientation = orientation == "4" || orientation == "landscape" ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    return {};
}

namespace {

bool Metrics(const std::string& printer, const DevMode* mode, gdi::DeviceMetrics& metrics, SpoolerResult* result)
{
    PrinterCapabilities caps;
    SpoolerResult r = GetCapabilities(printer, caps);
    if (!r) {
        // Callers see one kind of error for a context that cannot be made; the code and text still
        // tell the cause.
        r.error = SpoolerError::NoContext;
        if (result)
            *result = r;
        return false;
    }
    metrics = caps.metrics;
    // The job's settings decide when given, else the printer's default orientation.
    bool landscape = mode ? mode->orientation == DMORIENT_LANDSCAPE : !caps.portrait;
    if (landscape) {
        // The metrics describe the upright sheet, so landscape exchanges the axes: 8.5 by 11
        // inches becomes 11 by 8.5, with the printable area and offsets turned along.
        std::swap(metrics.physicalWidth, metrics.physicalHeight);
        std::swap(metrics.horzRes, metrics.vertRes);
        std::swap(metrics.physicalOffsetX, metrics.physicalOffsetY);
    }
    if (result)
        *result = {};
    return true;
}

} // namespace

// Without a mode the printer's default orientation applies. On failure the answer is null, with
// the reason in result if the caller passed one.
std::unique_ptr<gdi::CCairoDC> CreateInformationContext(const std::string& printer, const DevMode* mode,
                                                        SpoolerResult* result)
{
    gdi::DeviceMetrics metrics;
    if (!Metrics(printer, mode, metrics, result))
        return nullptr;
    return gdi::CCairoDC::CreateInformation(metrics);
}

std::unique_ptr<gdi::CCairoDC> CreatePrinterContext(const std::string& printer, const DevMode& mode,
                                                    const std::string& outputFile, SpoolerResult* result)
{
    gdi::DeviceMetrics metrics;
    if (!Metrics(printer, &mode, metrics, result))
        return nullptr;
    // An output file replaces the print job altogether; the printer is then used only for its
    // metrics.
    std::unique_ptr<gdi::IDocumentSink> sink =
        outputFile.empty() ? std::unique_ptr<gdi::IDocumentSink>(std::make_unique<CupsSink>(printer, mode))
                           : gdi::MakeFileSink(outputFile);
    return gdi::CCairoDC::CreateDocument(gdi::CCairoDC::Kind::Pdf, metrics, std::move(sink));
}

// The job most recently started by any sink of the process; a later cancel does not reset it.
int LastJobId()
{
    return g_lastJob;
}

} // namespace print
