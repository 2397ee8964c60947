/*
 * Takes a print request from the choice of a printer to a finished spooler job. DoPrintDialog, or
 * SetupPrinter when the printer is already known, reads the device's capabilities, settles duplex
 * and copies in the engine's members and creates the printer context. PrintPages then reads those
 * members to order pages, copies and blank sides, so one of the two normally runs before it.
 * Printer name, last error and the last chosen device settings live in one process-wide state
 * shared by all engines. Failing steps record an error number there, which PrintErrorText later
 * turns into a message.
 */
#include "qvadmin/printing/CPrintEngine.h"

#include "fileutil/files/XMessageBox.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/printing/CFileDialogNoMFC.h"
#include "qvadmin/printing/IPrinterSystem.h"

#include <chrono>
#include <cstring>

namespace {

constexpr const char* kCaption = "Vorbex Tavrel Administration";
// Not owned. While it is null, no progress window or wait cursor appears and a print dialog that
// is not silent fails.
IPrintEngineUI* g_ui = nullptr;

// The system's last error is fetched at once, before another call can replace it.
void SetError(int state)
{
    PrinterState().errorState = state;
    PrinterState().lastError = PrinterSystem().LastError();
}

// Returns a new global block holding a byte copy of the value, or null when the allocation fails.
// The type has to be plain data, because it is copied with memcpy.
template <typename T>
HGLOBAL BlockOf(const T& value)
{
    HGLOBAL block = GlobalAlloc(GHND, sizeof(T));
    if (block) {
        GlobalLockScope lock(block);
        if (lock.data)
            std::memcpy(lock.data, &value, sizeof(T));
    }
    return block;
}

// Copies the block out so that the lock ends with this call. On false the output is untouched, and
// callers depend on the value they put there beforehand.
template <typename T>
bool ReadHolder(CAutoHGlobal& holder, T& out)
{
    if (!holder.Get())
        return false;
    CAutoHGlobalLock lock(holder);
    if (!lock.Data())
        return false;
    std::memcpy(&out, lock.Data(), sizeof(T));
    return true;
}

// Lets the window messages run at most every 100 ms.
void Pump(IPrintEngineUI* ui)
{
    // Shared by all engines in the process, so the interval holds across jobs. Without a UI the
    // time is not advanced.
    static auto last = std::chrono::steady_clock::time_point{};
    auto now = std::chrono::steady_clock::now();
    if (ui && now - last >= std::chrono::milliseconds(100)) {
        last = now;
        ui->PumpMessages();
    }
}

} // namespace

// Stores the bare pointer, so the object has to stay alive until it is replaced or set to null.
void SetPrintEngineUI(IPrintEngineUI* ui)
{
    g_ui = ui;
}

IPrintEngineUI* GetPrintEngineUI()
{
    return g_ui;
}

PrinterProcessState& PrinterState()
{
    // Lives as long as the process: engines and the preview share the printer name.
    static PrinterProcessState* state = new PrinterProcessState;
    return *state;
}

// ---- the dialog's logic ----

CPrintDialogLogic::CPrintDialogLogic(CPrintEngine& engine, PrintDialogRecord& record) : m_engine(engine), m_record(record)
{
    printers = PrinterSystem().Printers();
    printer = PrinterState().printerName;
    // An engine with its own size name offers neither copies nor duplex options, and Accept then
    // fixes its copies at 1.
    copiesEnabled = !engine.m_ownSizeName;
    showsDuplexOptions = !engine.m_ownSizeName;
    copies = std::max(1, record.copies);
    collate = (record.flags & PD_COLLATE) != 0;
    printToFile = (record.flags & PD_PRINTTOFILE) != 0;
    minPage = record.minPage;
    maxPage = record.maxPage;
    allPages = !(record.flags & PD_PAGENUMS);
    // 0xFFFF stands for an end that was not given; the dialog then shows the first or last allowed
    // page.
    fromPage = record.fromPage == 0xFFFF ? record.minPage : record.fromPage;
    toPage = record.toPage == 0xFFFF ? record.maxPage : record.toPage;
    Refresh();
}

// Overwrites the dialog's duplex choices with the engine's values, so changes that were not
// accepted are lost when another printer is selected.
void CPrintDialogLogic::Refresh()
{
    manualDuplex = m_engine.m_manualDuplex != 0;
    reverse = m_engine.m_manualDuplexReverse != 0;
}

void CPrintDialogLogic::SelectPrinter(const std::string& name)
{
    printer = name;
    // The name must be set before Load, since GetSectionName builds the settings section from it.
    // The change of printer takes effect here and does not wait for Accept.
    PrinterState().printerName = name;
    m_engine.Load();
    Refresh();
}

void CPrintDialogLogic::SetManualDuplex(bool on)
{
    // Changes the dialog's copy; the engine learns of it in Accept.
    manualDuplex = on;
}

// Writes the dialog's state to both places that read it later: the engine's members and the record
// that DoPrintDialog continues with.
void CPrintDialogLogic::Accept()
{
    m_engine.m_manualDuplex = manualDuplex ? 1 : 0;
    // Reverse order has a meaning for manual duplex alone, so it is cleared when that is off.
    m_engine.m_manualDuplexReverse = manualDuplex && reverse ? 1 : 0;
    m_engine.m_collate = collate;
    m_engine.m_copies = copiesEnabled ? std::max(1, copies) : 1;
    m_record.copies = m_engine.m_copies;
    // The three flags that the dialog controls are cleared first and then set from its state; the
    // other flags pass through.
    m_record.flags = (m_record.flags & ~(PD_COLLATE | PD_PRINTTOFILE | PD_PAGENUMS)) | (collate ? PD_COLLATE : 0) |
                     (printToFile ? PD_PRINTTOFILE : 0) | (allPages ? 0 : PD_PAGENUMS);
    if (!allPages) {
        // A range typed backwards is put in order and limited. With pages 1 to 6 allowed, 9 to 4
        // becomes 4 to 6. std::clamp requires minPage not to exceed maxPage.
        m_record.fromPage = std::clamp(std::min(fromPage, toPage), minPage, maxPage);
        m_record.toPage = std::clamp(std::max(fromPage, toPage), minPage, maxPage);
    }
    // Zeroing first and copying one byte less than the size keeps the name terminated even when it
    // is too long.
    std::memset(m_record.devNames.device, 0, sizeof m_record.devNames.device);
    std::strncpy(m_record.devNames.device, printer.c_str(), sizeof m_record.devNames.device - 1);
    m_record.hasDevNames = true;
}

// ---- the engine ----

CPrintEngine::CPrintEngine(bool ownSizeName) : m_ownSizeName(ownSizeName)
{
    // The error state belongs to the process, so creating an engine also clears an error left by
    // another one.
    PrinterState().errorState = 0;
    PrinterState().lastError = 0;
}

CPrintEngine::~CPrintEngine()
{
    if (m_progress)
        m_progress->Close();
}

IPrintEngineUI* CPrintEngine::UI() const
{
    return g_ui;
}

// Leading backslashes of a network printer are removed, so "\\server\laser" is filed under
// "server\laser" followed by the size name. A name made of nothing else becomes empty. The
// returned pointer refers to m_sectionName and holds until the next call changes it.
const char* CPrintEngine::GetSectionName()
{
    std::string name = PrinterState().printerName;
    size_t first = name.find_first_not_of('\\');
    name = first == std::string::npos ? std::string() : name.substr(first);
    m_sectionName = ("GlobalPrintSettings\\" + name + GetSizeName()).substr(0, 519);
    return m_sectionName.c_str();
}

// The current values are passed as defaults, apart from AutoDuplex, whose default is 0. Callers
// therefore load first and set m_autoDuplex afterwards.
bool CPrintEngine::Load(const char*)
{
    ReadInt("ForceDuplex", m_forceDuplex, m_forceDuplex);
    ReadInt("ManualDuplex", m_manualDuplex, m_manualDuplex);
    ReadInt("ManualDuplexToRealDuplex", m_manualDuplexToRealDuplex, m_manualDuplexToRealDuplex);
    ReadInt("ManualDuplexReverse", m_manualDuplexReverse, m_manualDuplexReverse);
    ReadInt("AutoDuplex", m_autoDuplex, 0);
    ReadInt("ForceMultiSend", m_forceMultiSend, m_forceMultiSend);
    ReadInt("ForceSingleSend", m_forceSingleSend, m_forceSingleSend);
    return true;
}

bool CPrintEngine::Save(const char*)
{
    bool ok = WriteInt("ForceDuplex", m_forceDuplex);
    // The write stands before "&& ok" so that it runs even after an earlier one failed; the other
    // way round, the first failure would skip the rest.
    ok = WriteInt("ManualDuplex", m_manualDuplex) && ok;
    ok = WriteInt("ManualDuplexToRealDuplex", m_manualDuplexToRealDuplex) && ok;
    ok = WriteInt("ManualDuplexReverse", m_manualDuplexReverse) && ok;
    ok = WriteInt("AutoDuplex", m_autoDuplex) && ok;
    ok = WriteInt("ForceMultiSend", m_forceMultiSend) && ok;
    ok = WriteInt("ForceSingleSend", m_forceSingleSend) && ok;
    return ok;
}

// Returns null with error 1 when there is no default printer and with error 6 when its context
// cannot be created. In the second case the outputs and the shared printer name are already set.
// Each output pointer may be null.
std::unique_ptr<gdi::DeviceContext> CPrintEngine::GetDefaultPrinterIC(std::string* device, std::string* driver,
                                                                       std::string* port, CPrintEngine*)
{
    // The engine given or not, the process-wide state records the outcome.
    std::string name;
    if (!PrinterSystem().GetDefaultPrinter(name) || name.empty()) {
        SetError(1);
        return nullptr;
    }
    if (device)
        *device = name.substr(0, 511);
    if (driver)
        *driver = "CUPS";
    if (port)
        *port = name;
    PrinterState().errorState = 0;
    PrinterState().printerName = name;
    auto ic = PrinterSystem().CreateIC(name, nullptr);
    if (!ic) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to CreateIC: " + CLogWin32Error(PrinterSystem().LastError()).ToString());
        SetError(6);
    }
    return ic;
}

// Fills in the device's abilities and then lets the force settings override them. The mode may be
// null when just the abilities are wanted.
bool CPrintEngine::ReadCapabilities(const std::string& device, print::DevMode* mode)
{
    PrinterState().printerName = device;
    PrinterState().errorState = 0;
    print::PrinterCapabilities caps;
    if (!PrinterSystem().GetCapabilities(device, caps)) {
        SetError(4);
        return false;
    }
    m_canDuplex = caps.duplex;
    // A device counts as able to make copies itself when it allows more than 10.
    m_canMultiCopy = caps.maxCopies > 10;
    m_canCollate = caps.collate;
    m_portrait = caps.portrait;
    // An empty device name marks a mode that has not been filled yet. A filled one is left alone
    // so that earlier choices survive; callers reset the mode to have the defaults loaded.
    if (mode && mode->deviceName[0] == '\0') {
        if (!PrinterSystem().GetDocumentDefaults(device, *mode)) {
            SetError(5);
            return false;
        }
    }
    // Single send wins when both force settings are on. Multi send also claims collation, which
    // lets CreatePrinterDC hand collated copies to the device.
    if (m_forceSingleSend) {
        m_canMultiCopy = false;
    } else if (m_forceMultiSend) {
        m_canMultiCopy = true;
        m_canCollate = true;
    }
    if (m_forceDuplex)
        m_canDuplex = true;
    return true;
}

// Writes the engine's choices into the mode. Duplex state 1 is vertical, 2 is horizontal and
// anything else is single-sided, matching what GetDuplexState reads back.
bool CPrintEngine::ApplyDevMode(const std::string& device, print::DevMode& mode, int duplexState, int copies,
                                bool collate)
{
    mode.duplex = duplexState == 1 ? print::DMDUP_VERTICAL : duplexState == 2 ? print::DMDUP_HORIZONTAL
                                                                              : print::DMDUP_SIMPLEX;
    mode.copies = copies;
    mode.collate = collate;
    // The former TrueType option is remembered because the next line replaces it with bitmap
    // output.
    m_savedTrueTypeOption = mode.trueTypeOption;
    mode.trueTypeOption = print::DMTT_BITMAP;
    mode.orientation = m_portrait ? print::DMORIENT_PORTRAIT : print::DMORIENT_LANDSCAPE;
    std::memset(mode.deviceName, 0, sizeof mode.deviceName);
    std::strncpy(mode.deviceName, device.c_str(), sizeof mode.deviceName - 1);
    // The defaults fetched here are discarded; the call shows whether the device still answers. On
    // failure the mode has already been changed.
    print::DevMode check;
    if (!PrinterSystem().GetDocumentDefaults(device, check)) {
        SetError(5);
        return false;
    }
    return true;
}

// Returns 0 for single-sided, 1 for vertical and 2 for horizontal. Forced duplex gives 2 as a
// base: a vertical mode still changes it to 1, while a single-sided mode leaves it at 2.
int CPrintEngine::GetDuplexState(const PrintDialogRecord& record)
{
    int state = m_forceDuplex ? 2 : 0;
    if (record.hasDevMode) {
        if (record.devMode.duplex == print::DMDUP_VERTICAL)
            state = 1;
        else if (record.devMode.duplex == print::DMDUP_HORIZONTAL)
            state = 2;
    }
    return state;
}

// Besides making the context it settles the final duplex and copy members, so m_copies, m_collate
// and m_autoDuplex must hold the request before the call. Null means failure, with the reason in
// the shared error state.
std::unique_ptr<gdi::DeviceContext> CPrintEngine::CreatePrinterDC(const std::string& device, print::DevMode& mode)
{
    PrinterState().printerName = device;
    PrinterState().errorState = 0;
    if (!PrinterSystem().OpenPrinter(device)) {
        SetError(2);
        return nullptr;
    }
    if (!ReadCapabilities(device, &mode))
        return nullptr;
    // Manual duplex becomes real duplex when the setting asks for it and the device can do it.
    // PrintPages then prints in one run, without asking for the paper to be turned over.
    if (m_manualDuplex && m_manualDuplexToRealDuplex && m_canDuplex) {
        m_autoDuplex = 1;
        m_manualDuplex = 0;
    }
    if (m_autoDuplex != 0 && !m_canDuplex) {
        SetError(7);
        return nullptr;
    }
    int deviceCopies = 1;
    // Copies are made either by the device or by PrintPages, not by both. Three copies on a
    // capable device give deviceCopies 3 and m_copies 1. If collation is wanted and the device
    // cannot collate, m_copies stays 3 and PrintPages repeats the pages.
    if (m_copies > 1 && m_canMultiCopy && (m_canCollate || !m_collate)) {
        deviceCopies = m_copies;
        m_copies = 1;
    }
    bool deviceCollate = deviceCopies > 1 && m_collate;
    if (UI())
        UI()->SetWaitCursor(true);
    bool applied = ApplyDevMode(device, mode, m_autoDuplex, deviceCopies, deviceCollate);
    // The cursor is restored before the result is tested, so a failure does not leave the wait
    // cursor on.
    if (UI())
        UI()->SetWaitCursor(false);
    if (!applied)
        return nullptr;
    auto dc = PrinterSystem().CreateDC(device, mode, m_printToFile ? m_outputFile : std::string());
    if (!dc)
        SetError(6);
    return dc;
}

// Chooses the printer, with or without the dialog, and leaves a ready context in record.dc. On
// false that context is empty. A silent call takes the last chosen printer, or the default one
// when there was no choice yet.
bool CPrintEngine::DoPrintDialog(void* owner, PrintDialogRecord& record, bool silent)
{
    PrinterState().errorState = 0;
    print::DevNames names;
    std::string device;
    std::unique_ptr<gdi::DeviceContext> ic;
    // The last choice made in this process takes precedence over the system's default printer.
    if (ReadHolder(PrinterState().devNames, names) && names.device[0]) {
        device = names.device;
        PrinterState().printerName = device;
        ic = PrinterSystem().CreateIC(device, nullptr);
    } else {
        ic = GetDefaultPrinterIC(&device, nullptr, nullptr, this);
    }
    if (!ic) {
        XMessageBox("ERROR: There is no default printer available.\r\n\r\nAt least one printer must be installed for "
                    "printer selection to be displayed.",
                    kCaption, XMB_OK | XMB_ICONERROR);
        return false;
    }
    // Shared exit for failures. The flag is false when the dialog was left or could not be shown,
    // since no printer error needs reporting then.
    auto fail = [&](bool show) {
        if (show)
            ShowPrintError(owner);
        record.dc.reset();
        return false;
    };
    Load();
    // This context served to find out whether the printer exists; the one for printing is made at
    // the end.
    ic.reset();
    if (!PrinterSystem().OpenPrinter(device)) {
        SetError(2);
        return fail(true);
    }
    // A record without settings takes over those of the last choice, provided that they name a
    // device.
    if (!record.hasDevMode)
        ReadHolder(PrinterState().devMode, record.devMode), record.hasDevMode = record.devMode.deviceName[0] != 0;
    // Settings saved for another printer do not fit this one. Resetting the mode empties its
    // device name, which makes ReadCapabilities load the new device's defaults.
    if (record.hasDevMode && device != record.devMode.deviceName)
        record.devMode = print::DevMode{};
    if (!ReadCapabilities(device, &record.devMode))
        return fail(true);
    record.hasDevMode = true;
    bool singlePage = record.minPage == record.maxPage;
    // The mode starts with a single copy because CreatePrinterDC decides later who makes the
    // copies. Collation is left out when there is just one page.
    if (!ApplyDevMode(device, record.devMode, m_canDuplex ? GetDuplexState(record) : 0, 1, !singlePage))
        return fail(true);
    record.flags |= PD_RETURNDC | PD_COLLATE | PD_NOSELECTION | PD_ENABLEPRINTHOOK;
    // The print-to-file choice carries over from the previous dialog in this process and replaces
    // what the caller set.
    if (PrinterState().printToFileChoice)
        record.flags |= PD_PRINTTOFILE;
    else
        record.flags &= ~PD_PRINTTOFILE;
    if (!silent) {
        CPrintDialogLogic dialog(*this, record);
        if (!UI() || !UI()->ShowPrintDialog(dialog))
            return fail(false);
        device = dialog.printer;
    } else if (!names.device[0]) {
        std::string fallback;
        if (PrinterSystem().GetDefaultPrinter(fallback))
            device = fallback;
    }
    std::memset(record.devNames.device, 0, sizeof record.devNames.device);
    std::strncpy(record.devNames.device, device.c_str(), sizeof record.devNames.device - 1);
    std::strncpy(record.devNames.driver, "CUPS", sizeof record.devNames.driver - 1);
    record.hasDevNames = true;
    // The dialog may have returned another printer than the one the mode was prepared for, so its
    // settings are read afresh.
    if (device != record.devMode.deviceName) {
        record.devMode = print::DevMode{};
        if (!ReadCapabilities(device, &record.devMode))
            return fail(true);
    }
    // Kept for the next dialog. This happens before the context is made, so the choice is
    // remembered even if that step fails.
    PrinterState().devMode.Attach(BlockOf(record.devMode));
    PrinterState().devNames.Attach(BlockOf(record.devNames));
    m_printToFile = (record.flags & PD_PRINTTOFILE) != 0;
    PrinterState().printToFileChoice = m_printToFile;
    // Without a page range the record covers everything from 1 to the last page, whatever numbers
    // were prefilled.
    if (!(record.flags & PD_PAGENUMS)) {
        record.fromPage = 1;
        record.toPage = record.maxPage;
    }
    // These three members are the request that CreatePrinterDC works on and partly rewrites, so
    // they have to be set before it.
    m_autoDuplex = GetDuplexState(record);
    m_copies = std::max(1, record.copies);
    m_collate = (record.flags & PD_COLLATE) != 0;
    record.dc = CreatePrinterDC(device, record.devMode);
    if (!record.dc)
        return fail(true);
    Save();
    return true;
}

// Prepares a given printer without a dialog. Unlike DoPrintDialog, it leaves the stored device
// blocks and the engine's copy count as they were before the context is created.
bool CPrintEngine::SetupPrinter(void* owner, PrintDialogRecord& record, const print::DevNames& names)
{
    if (!names.device[0]) {
        SetError(1);
        XMessageBox("ERROR: There is no default printer available.\r\n\r\nAt least one printer must be installed for "
                    "printer selection to be displayed.",
                    kCaption, XMB_OK | XMB_ICONERROR);
        return false;
    }
    std::string device = names.device;
    PrinterState().printerName = device;
    // The temporary context is discarded at once; it tests whether the printer can be reached.
    if (!PrinterSystem().CreateIC(device, nullptr)) {
        SetError(6);
        XMessageBox("ERROR: There is no default printer available.\r\n\r\nAt least one printer must be installed for "
                    "printer selection to be displayed.",
                    kCaption, XMB_OK | XMB_ICONERROR);
        return false;
    }
    Load();
    auto fail = [&] {
        ShowPrintError(owner);
        record.dc.reset();
        record.hasDevMode = false;
        return false;
    };
    if (!ReadCapabilities(device, &record.devMode))
        return fail();
    record.hasDevMode = true;
    if (!ApplyDevMode(device, record.devMode, m_canDuplex ? GetDuplexState(record) : 0, 1, true))
        return fail();
    // Set after Load, which overwrites m_autoDuplex with the stored value.
    m_autoDuplex = GetDuplexState(record);
    record.devNames = names;
    record.hasDevNames = true;
    record.dc = CreatePrinterDC(device, record.devMode);
    if (!record.dc)
        return fail();
    Save();
    return true;
}

// Adopts the choices of a finished dialog without creating a context. A failure is left in the
// shared error state and no message is shown here.
bool CPrintEngine::ApplyPrintDialog(PrintDialogRecord& record)
{
    std::string device = record.hasDevNames ? record.devNames.device : PrinterState().printerName;
    PrinterState().printerName = device;
    Load();
    if (!ReadCapabilities(device, record.hasDevMode ? &record.devMode : nullptr))
        return false;
    m_autoDuplex = GetDuplexState(record);
    m_printToFile = (record.flags & PD_PRINTTOFILE) != 0;
    // Parts that the record does not carry leave the remembered ones in place.
    if (record.hasDevMode)
        PrinterState().devMode.Attach(BlockOf(record.devMode));
    if (record.hasDevNames)
        PrinterState().devNames.Attach(BlockOf(record.devNames));
    Save();
    return true;
}

// Returns 0 when the job has started and 1 when it has not. The cancelled flag separates the two
// reasons for 1, and PrintPages shows an error just for a real failure.
int CPrintEngine::StartPrintJob(gdi::HDC, const std::string& documentName, bool& cancelled)
{
    cancelled = false;
    // Asked while no file name is set. The second job of a manual duplex run therefore reuses the
    // name without asking again.
    if (m_printToFile && m_outputFile.empty()) {
        // A save dialog: an open dialog cannot name a new file.
        CFileDialogNoMFC dialog(false, ".prn", nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXPLORER,
                                "Printer Files (*.prn)|*.prn||");
        dialog.SetTitle("Print to file");
        if (dialog.DoModal() != IDOK) {
            cancelled = true;
            return 1;
        }
        m_outputFile = dialog.GetPathName();
    }
    // Only the person's Cancel is a cancel: a missing context or a job that the printer or the
    // spooler refuses is a failure the caller reports.
    if (!m_printDC)
        return 1;
    int result = m_printDC->StartDoc(documentName);
    if (result <= 0) {
        CXLOG_REPORT(CXLOG_ERROR, "nRes = " + std::to_string(result) + " Last error = " +
                                      std::to_string(PrinterSystem().LastError()));
        return 1;
    }
    return 0;
}

// A failure to end the document is logged and not passed on; the result is 0 either way.
int CPrintEngine::EndPrintJob(gdi::HDC)
{
    int result = m_printDC ? m_printDC->EndDoc() : -1;
    if (result < 0)
        CXLOG_REPORT(CXLOG_ERROR, "EndDoc returned " + std::to_string(result) + " Last error = " +
                                      std::to_string(PrinterSystem().LastError()));
    return 0;
}

// Takes a page number counted from 1 and hands an index counted from 0 to the drawing methods. On
// 1 the page may still be open; PrintPages reacts by aborting the whole document.
int CPrintEngine::PrintBandedPage(int page, bool backSide, int total, int& printed, int flag)
{
    PreparePage(m_printDC, page - 1, flag);
    int result = m_printDC->StartPage();
    if (result < 1) {
        CXLOG_REPORT(CXLOG_ERROR, "StartPage (m_hDC) = " + std::to_string(reinterpret_cast<uintptr_t>(m_printDC)));
        CXLOG_REPORT(CXLOG_ERROR, "StartPage: nRes = " + std::to_string(result) + " " +
                                      CLogWin32Error(PrinterSystem().LastError()).ToString());
    }
    m_printDC->SetBkMode(gdi::TRANSPARENT);
    if (!OnPrintPage(m_printDC, page - 1, backSide, flag)) {
        CXLOG_REPORT(CXLOG_ERROR, "OnPrintPage failed.");
        return 1;
    }
    // Nothing more is drawn: an empty page is emitted as it is.
    Pump(UI());
    result = m_printDC->EndPage();
    if (result < 0) {
        CXLOG_REPORT(CXLOG_ERROR, "EndPage: nRes = " + std::to_string(result));
        return 1;
    }
    // Counted after the page has ended successfully, so the progress window reports completed
    // pages.
    ++printed;
    if (m_progress)
        m_progress->Update(printed, total);
    return 0;
}

// Emits an empty side to keep fronts and backs paired. It does not advance the progress count.
int CPrintEngine::PrintBlankPage()
{
    int result = m_printDC->StartPage();
    if (result < 1)
        CXLOG_REPORT(CXLOG_ERROR, "StartPage nRes = " + std::to_string(result) + " " +
                                      CLogWin32Error(PrinterSystem().LastError()).ToString());
    result = m_printDC->EndPage();
    if (result < 0) {
        CXLOG_REPORT(CXLOG_ERROR, "nRes = " + std::to_string(result));
        return 1;
    }
    return 0;
}

// Expects a job already started on the given context. That context replaces m_printDC for the
// duration because PrintBlankPage draws on the member. With duplex active, two sides are emitted
// so that the next page begins on a new sheet.
int CPrintEngine::PrintBlankSheet(gdi::HDC dc)
{
    gdi::HDC own = m_printDC;
    m_printDC = dc;
    int result = PrintBlankPage();
    if (result == 0 && IsDuplexActive())
        result = PrintBlankPage();
    m_printDC = own;
    return result;
}

// Prints an inclusive range counted from 1 and returns 1 on success, 0 when it was stopped or
// failed. startJob and endJob let a caller spread one document over several calls.
int CPrintEngine::PrintPages(void* owner, const std::string& documentName, gdi::HDC dc, int fromPage, int toPage,
                             bool startJob, bool endJob, int flag)
{
    m_fromPage = fromPage;
    m_toPage = toPage;
    m_printDC = dc;
    // The two outcomes end differently: a stopped job is aborted, while a failed one was refused
    // at the start and is reported to the user.
    bool stopped = false, failed = false;
    int cancel = 0;
    // A job the person cancels stops; one the printer or the spooler refuses fails.
    auto start = [&] {
        bool cancelled = false;
        if (StartPrintJob(dc, documentName, cancelled) == 0)
            return;
        if (cancelled) {
            stopped = true;
        } else {
            CXLOG_REPORT(CXLOG_ERROR, "StartPrintJob failed.");
            failed = true;
        }
    };
    try {
        if (startJob)
            start();
        int copies = std::max(1, m_copies);
        // Collated copies repeat the whole range, the others repeat each page. For pages 1 to 3 in
        // 2 copies that gives 1 2 3 1 2 3 or 1 1 2 2 3 3.
        int passes = m_collate ? copies : 1;
        int perPage = m_collate ? 1 : copies;
        if (owner && UI() && !stopped && !failed)
            m_progress = UI()->OpenProgress("Printing Progress", &cancel);
        int count = toPage - fromPage + 1;
        int total = count * copies + ((fromPage > 1 || (fromPage == 1 && toPage == 1)) ? 1 : 0);
        int printed = 0;
        bool duplex = IsDuplexActive();
        // Sides are counted from the first printed page, not from the page number: in a range
        // starting at 3, page 3 is a front and page 4 a back.
        auto isBack = [&](int page) { return duplex && (page - fromPage) % 2 == 1; };
        // Checked before every page and blank side, so a cancel takes effect between pages.
        auto live = [&] {
            if (UI())
                Pump(UI());
            if (cancel)
                stopped = true;
            return !stopped;
        };
        auto page = [&](int p, const char* what) {
            if (!live())
                return false;
            if (PrintBandedPage(p, isBack(p), total, printed, flag) != 0) {
                CXLOG_REPORT(CXLOG_ERROR, what);
                stopped = true;
                return false;
            }
            return true;
        };
        auto blank = [&](const char* what) {
            if (!live())
                return false;
            if (PrintBlankPage() != 0) {
                CXLOG_REPORT(CXLOG_ERROR, what);
                stopped = true;
                return false;
            }
            return true;
        };
        if (!stopped && !failed) {
            // Uncollated copies on a duplex device have to be repeated by sheet, or page 1 would
            // appear on both sides. Pages 1 to 3 in 2 copies give 1 2 1 2 3 blank 3 blank.
            if (m_autoDuplex != 0 && !m_manualDuplex && !m_collate) {
                for (int p = fromPage; p <= toPage && !stopped; p += 2)
                    for (int c = 0; c < copies && !stopped; ++c) {
                        if (!page(p, "PrintBandedPage failed"))
                            break;
                        if (p + 1 <= toPage)
                            page(p + 1, "PrintBandedPage failed");
                        else
                            blank("PrintBlankPage failed");
                    }
            } else {
                for (int pass = 0; pass < passes && !stopped; ++pass) {
                    // Manual duplex prints the back sides first. In reverse order pages 1 to 5
                    // give blank, 4, 2; the blank stands in for the missing back of page 5.
                    if (m_manualDuplex && m_manualDuplexReverse) {
                        if (count % 2 == 1 && count > 1)
                            for (int c = 0; c < perPage && !stopped; ++c)
                                blank("PrintBlankPage failed");
                        for (int p = toPage; p >= fromPage && !stopped; --p) {
                            if ((p - fromPage) % 2 != 1)
                                continue;
                            for (int c = 0; c < perPage && !stopped; ++c)
                                page(p, "PrintBandedPage failed");
                        }
                    } else {
                        for (int p = fromPage; p <= toPage && !stopped; ++p) {
                            // In forward order the backs of pages 1 to 5 come out as 2, 4 and then
                            // a blank from the loop below.
                            if (m_manualDuplex && (p - fromPage) % 2 != 1)
                                continue;
                            for (int c = 0; c < perPage && !stopped; ++c)
                                page(p, "PrintBandedPage failed.");
                        }
                        if (m_manualDuplex && count % 2 == 1 && count > 1)
                            for (int c = 0; c < perPage && !stopped; ++c)
                                blank("PrintBlankPage failed.");
                        // On a duplex device an odd range is filled up with a blank side, so the
                        // next collated copy does not begin on the back of the last sheet.
                        if (!m_manualDuplex && duplex && count % 2 == 1 && !stopped)
                            blank("PrintBlankPage failed.");
                    }
                }
            }
            if (m_manualDuplex && !stopped) {
                if (count > 1) {
                    // The backs must leave the printer before the paper can be turned over, so
                    // their job is ended here and the fronts go into a new one. A single page has
                    // no back and skips the prompt.
                    EndPrintJob(dc);
                    int answer = XMessageBox("Please remove all the printed pages from the printer's output tray, "
                                             "and return them to the top of the paper tray.",
                                             "Manual Duplex Printing", XMB_OKCANCEL);
                    if (answer != XID_OK) {
                        stopped = true;
                    } else {
                        start();
                    }
                }
                // The fronts follow in ascending order: 1, 3, 5 for a range of 1 to 5. The failed
                // flag is tested as well, because the second start can be refused without setting
                // stopped.
                for (int pass = 0; pass < passes && !stopped && !failed; ++pass)
                    for (int p = fromPage; p <= toPage && !stopped; p += 2)
                        for (int c = 0; c < perPage && !stopped; ++c)
                            page(p, "PrintBandedPage failed.");
            }
        }
    } catch (const CCXException& e) {
        // An exception while drawing ends here: the user is told, the document is aborted, the
        // progress window is closed and the result is 0.
        XMessageBox(e.FullText(), kCaption, XMB_OK | XMB_ICONERROR);
        if (m_printDC)
            m_printDC->AbortDoc();
        if (m_progress)
            m_progress->Close(), m_progress.reset();
        return 0;
    } catch (...) {
        CXLOG_REPORT(CXLOG_ERROR, "Unexpected unknown exception during print preview.");
        XMessageBox("Unexpected unknown exception during print preview", kCaption, XMB_OK | XMB_ICONERROR);
        if (m_printDC)
            m_printDC->AbortDoc();
        if (m_progress)
            m_progress->Close(), m_progress.reset();
        return 0;
    }
    // A stopped job is discarded rather than ended. After a refused start there is no new document
    // to end, and with endJob false the document stays open for the caller.
    if (stopped) {
        if (m_printDC)
            m_printDC->AbortDoc();
    } else if (endJob && !failed) {
        EndPrintJob(dc);
    }
    if (m_progress) {
        m_progress->Close();
        m_progress.reset();
    }
    // Reported after the progress window has gone.
    if (failed) {
        ReportJobFailed();
        return 0;
    }
    return stopped ? 0 : 1;
}

void CPrintEngine::ReportJobFailed()
{
    const char* text = "Insufficient disk space or memory to complete the print job, or the printer is not "
                       "available.";
    CXLOG_REPORT(CXLOG_ERROR, text);
    XMessageBox(text, kCaption, XMB_OK | XMB_ICONERROR);
}

// Builds the message from the shared state, so it describes the latest recorded error of any
// engine. Numbers without a case of their own, including 0, give the general text. The result is
// cut to 1023 characters.
std::string CPrintEngine::PrintErrorText()
{
    const PrinterProcessState& s = PrinterState();
    std::string code = "\r\nWindows error code: " + std::to_string(s.lastError);
    std::string text;
    switch (s.errorState) {
    case 1: text = "There is no default printer.\r\nPlease select a default printer before trying again."; break;
    case 2: text = "Could not access the selected printer: " + s.printerName + code; break;
    case 3: text = "Could not reserve memory for the settings of the selected printer: " + s.printerName + code; break;
    case 4: text = "Could not get information for the selected printer: " + s.printerName + code; break;
    case 5: text = "Could not retrieve properties for the selected printer: " + s.printerName + code; break;
    case 6: text = "Could not create device context for the selected printer: " + s.printerName + code; break;
    case 7:
        text = "Printer cannot fulfill request for duplexing. Check printer settings through Control Panel: \"" +
               s.printerName + "\"";
        break;
    default:
        text = "An unknown problem was encountered while printing.\r\nPlease check your printer configuration before "
               "trying again.";
    }
    return text.substr(0, 1023);
}

void CPrintEngine::ShowPrintError(void*)
{
    XMessageBox(PrintErrorText(), kCaption, XMB_OK | XMB_ICONEXCLAMATION);
}

void CPrintEngine::SetDCOrientation(gdi::HDC dc, bool portrait)
{
    // Changes the remembered settings in place, which is valid while the lock is held. Stored
    // settings and context are handled separately, and either one may be absent.
    CAutoHGlobalLock lock(PrinterState().devMode);
    if (auto* mode = static_cast<print::DevMode*>(lock.Data()))
        mode->orientation = portrait ? print::DMORIENT_PORTRAIT : print::DMORIENT_LANDSCAPE;
    if (dc)
        dc->SetOrientation(portrait);
}
