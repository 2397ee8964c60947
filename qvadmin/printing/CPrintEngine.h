#pragma once
// The print engine: chooses and configures a printer (our print dialog with manual-duplex
// options), keeps the chosen printer's device mode and names process-wide, stores duplex
// preferences per printer, opens the job and prints a page range with copies, collation, real
// or manual duplex, blank filler pages, a progress window and cancellation. A subclass draws
// the pages (OnPrintPage).
#include "foundation/settings/CZelSettings.h"
#include "platform/gdi/CDeviceContext.h"
#include "platform/print/PrintSpooler.h"
#include "qvadmin/printing/CAutoHGlobal.h"
#include "qvadmin/printing/CPrintProgress.h"

#include <memory>
#include <string>
#include <vector>

class CPrintEngine;

// The print-dialog record: the job's DC, the device mode and names, the page range and flags.
constexpr unsigned PD_PAGENUMS = 0x2;
constexpr unsigned PD_COLLATE = 0x10;
constexpr unsigned PD_PRINTTOFILE = 0x20;
constexpr unsigned PD_RETURNDC = 0x100;
constexpr unsigned PD_NOSELECTION = 0x4;
constexpr unsigned PD_ENABLEPRINTHOOK = 0x1000;

struct PrintDialogRecord {
    std::unique_ptr<gdi::DeviceContext> dc;
    bool hasDevMode = false;
    print::DevMode devMode;
    bool hasDevNames = false;
    print::DevNames devNames;
    unsigned flags = 0;
    int fromPage = 0xFFFF;
    int toPage = 0xFFFF;
    int minPage = 1;
    int maxPage = 0xFFFF;
    int copies = 1;
};

// What our print dialog shows and what its OK stores (the dialog window binds to it).
class CPrintDialogLogic {
public:
    CPrintDialogLogic(CPrintEngine& engine, PrintDialogRecord& record);
    std::vector<std::string> printers;
    std::string printer;
    bool copiesEnabled = true;
    int copies = 1;
    bool collate = true;
    bool printToFile = false;
    bool allPages = true;
    int fromPage = 1;
    int toPage = 1;
    int minPage = 1;
    int maxPage = 1;
    bool manualDuplex = false;
    bool reverse = false;
    bool reverseEnabled() const { return manualDuplex; }
    bool showsDuplexOptions = true;

    // Another printer chosen in the name box: its settings are loaded and the boxes refreshed.
    void SelectPrinter(const std::string& name);
    void SetManualDuplex(bool on);
    // OK: stores manual duplex, reverse, collate, copies, print to file and the range.
    void Accept();

private:
    void Refresh();
    CPrintEngine& m_engine;
    PrintDialogRecord& m_record;
};

// The windows the engine opens; the program's over wx, a scripted one in tests.
class IPrintEngineUI {
public:
    virtual ~IPrintEngineUI() = default;
    // Our print dialog: true on OK (the logic's Accept has run).
    virtual bool ShowPrintDialog(CPrintDialogLogic& dialog) = 0;
    // The progress window with its Cancel button setting *cancel to 1 (null: no button).
    virtual std::unique_ptr<IPrintProgressView> OpenProgress(const std::string& title, int* cancel) = 0;
    // Lets waiting window messages run (the progress window's Cancel button stays live).
    virtual void PumpMessages() = 0;
    virtual void SetWaitCursor(bool wait) = 0;
};
void SetPrintEngineUI(IPrintEngineUI* ui);
IPrintEngineUI* GetPrintEngineUI();

// Process-wide printer state.
struct PrinterProcessState {
    CAutoHGlobal devMode;   // print::DevMode
    CAutoHGlobal devNames;  // print::DevNames
    std::string printerName;
    int errorState = 0;
    unsigned lastError = 0;
    bool printToFileChoice = false;
};
PrinterProcessState& PrinterState();

class CPrintEngine : public CZelSettings {
public:
    explicit CPrintEngine(bool ownSizeName = false);
    ~CPrintEngine() override;

    bool Save(const char* fileName = nullptr) override;
    bool Load(const char* fileName = nullptr) override;
    const char* GetSectionName() override;
    virtual const char* GetSizeName() { return "\\FullSized"; }
    virtual int GetDuplexState(const PrintDialogRecord& record);
    virtual int StartPrintJob(gdi::HDC dc, const std::string& documentName, bool& cancelled);
    virtual int EndPrintJob(gdi::HDC dc);
    virtual int PrintBandedPage(int page, bool backSide, int total, int& printed, int flag);
    virtual void PreparePage(gdi::HDC, int, int) {}
    virtual bool OnPrintPage(gdi::HDC dc, int pageIndex, bool backSide, int flag) = 0;
    virtual bool Query(int, int) { return false; }

    static std::unique_ptr<gdi::DeviceContext> GetDefaultPrinterIC(std::string* device, std::string* driver,
                                                                  std::string* port, CPrintEngine* engine);
    bool DoPrintDialog(void* owner, PrintDialogRecord& record, bool silent);
    bool SetupPrinter(void* owner, PrintDialogRecord& record, const print::DevNames& names);
    bool ApplyPrintDialog(PrintDialogRecord& record);
    // 1 when every page printed, 0 when the job was cancelled or failed.
    int PrintPages(void* owner, const std::string& documentName, gdi::HDC dc, int fromPage, int toPage,
                   bool startJob, bool endJob, int flag);
    int PrintBlankPage();
    int PrintBlankSheet(gdi::HDC dc);
    void ShowPrintError(void* owner = nullptr);
    static std::string PrintErrorText();
    // A job that failed, not cancelled (refused by the printer or its spooler, no printer
    // context, a page that could not be printed): logged and shown as every print job's failure.
    static void ReportJobFailed();
    static void SetDCOrientation(gdi::HDC dc, bool portrait);
    bool IsDuplexActive() const { return m_forceDuplex || m_manualDuplex || m_autoDuplex != 0; }
    // The capabilities step (a printer opened by name) and the job DC.
    bool ReadCapabilities(const std::string& device, print::DevMode* mode);
    std::unique_ptr<gdi::DeviceContext> CreatePrinterDC(const std::string& device, print::DevMode& mode);
    bool ApplyDevMode(const std::string& device, print::DevMode& mode, int duplexState, int copies, bool collate);

    // The settings and the job, as the dialog and the tests see them.
    bool m_printToFile = false;
    std::string m_outputFile;
    int m_fromPage = 1;
    int m_toPage = 1;
    int m_copies = 1;
    bool m_collate = false;
    int m_manualDuplex = 0;
    int m_manualDuplexToRealDuplex = 0;
    int m_manualDuplexReverse = 0;
    int m_autoDuplex = 0;
    int m_forceMultiSend = 0;
    int m_forceSingleSend = 0;
    bool m_portrait = true;
    bool m_ownSizeName;
    int m_forceDuplex = 0;
    int m_savedTrueTypeOption = 0;
    gdi::HDC m_printDC = nullptr;
    // What the last capabilities step found.
    bool m_canDuplex = false;
    bool m_canMultiCopy = false;
    bool m_canCollate = false;

protected:
    IPrintEngineUI* UI() const;

private:
    std::unique_ptr<IPrintProgressView> m_progress;
    std::string m_sectionName;
};
