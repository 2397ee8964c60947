/*
 * Lets the person pick a key-fact file and checks it before the wizard moves on. Browsing stores
 * the path, remembers its folder in the settings and enables Next. Moving on rejects directories
 * and missing files, has the sheet's load-file manager validate the path, then reads the first row
 * to make sure the shared format description has a mapping for each field.
 */
#include "wizard/pages/CKeyFactOpenFilePageLogic.h"

#include "wizard/loadfile/CLoadFileMgr.h"
#include "wizard/loadfile/CLoadFileParser.h"
#include "wizard/sheet/CWizardSheetLogic.h"
#include "wizard/sheet/IWizardDialogs.h"
#include "wizard/sheet/WizardStrings.h"

#include "fileutil/progress/IUIServices.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

CKeyFactOpenFilePageLogic::CKeyFactOpenFilePageLogic()
    : CWizardPageLogic(kTemplate, 0, WizardStrings::Load(WizardStrings::kKeyFactsTitle),
                       WizardStrings::Load(WizardStrings::kKeyFactsSubtitle))
{
}

void CKeyFactOpenFilePageLogic::OnInitPage()
{
    char cwd[4096] = "";
    // If getcwd fails the buffer's content is unspecified, so it is reset to an empty default.
    if (!getcwd(cwd, sizeof cwd))
        cwd[0] = '\0';
    QVFC::LString folder;
    ReadString("OpenPath", folder, cwd, 256);
    m_strFolder = folder.substr(0, 255);
    // The path starts out as the folder itself, which CanMoveNext turns down as a directory until
    // a file replaces it.
    m_strPath = m_strFolder;
    EnableNext(false);
}

void CKeyFactOpenFilePageLogic::OnPageActivated()
{
    // m_bChosen is never reset here, so returning to the page after a browse leaves Next enabled.
    if (m_bChosen)
        EnableNext(true);
    else
        EnableNext(false);
}

void CKeyFactOpenFilePageLogic::OnBrowse()
{
    CWizardSheetLogic* sheet = Sheet();
    IWizardDialogs* dialogs = sheet ? sheet->Dialogs() : nullptr;
    std::string path;
    int filterIndex = 1;
    if (!dialogs || !dialogs->ChooseFile(kFilter, m_strFolder, path, filterIndex) || path.empty())
        return;
    m_strPath = path;
    const size_t slash = path.find_last_of('/');
    // The slash stays on the folder: "/data/facts.csv" gives "/data/", and a name without a slash
    // gives an empty folder.
    m_strFolder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    WriteString("OpenPath", m_strFolder.c_str());
    m_bChosen = true;
    EnableNext(true);
    Changed();
}

bool CKeyFactOpenFilePageLogic::CanMoveNext()
{
    CWizardSheetLogic* sheet = Sheet();
    struct stat st {};
    // The directory test comes first because stat also succeeds for a directory, which would
    // otherwise pass the existence test below.
    if (stat(m_strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        WizardStrings::Tell("The filename entered is a directory", XMB_ICONEXCLAMATION);
        return false;
    }
    if (stat(m_strPath.c_str(), &st) != 0) {
        WizardStrings::Tell("The file does not exist", XMB_ICONEXCLAMATION);
        return false;
    }
    if (!sheet)
        return false;
    CLoadFileMgr& manager = sheet->GetLoadFileMgr();
    if (!manager.ValidLoadFile(m_strPath, "No key facts were imported.\nError: Could not open file.\nInput file: %s "))
        return false;
    CLoadFileParser parser;
    if (!parser.Open(m_strPath))
        return false;
    CLoadFileLSPData& description = manager.m_currentLSP;
    parser.Start(description.m_fieldDelim.GetValue(), description.m_subfieldDelim.GetValue(),
                 description.m_textQual.GetValue(), description.m_rowDelim.GetValue(), manager.m_strCurrentLSP);
    std::vector<std::string> fields;
    if (parser.ReadRow(fields) < 0)
        fields.clear();
    // The list only grows: 3 mappings and 5 fields add 2 default mappings and keep the first 3 as
    // they were.
    while (description.m_vecMappings.size() < fields.size())
        description.m_vecMappings.push_back(CLoadFileFieldMapping());
    return true;
}
