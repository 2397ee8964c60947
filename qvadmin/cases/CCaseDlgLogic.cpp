#include "qvadmin/cases/CCaseDlgLogic.h"

#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/creation/CCreationIntent.h"
#include "fileutil/files/ChooserFolder.h"
#include "fileutil/files/FileOp.h"
#include "fileutil/progress/IUIServices.h"
#include "foundation/text/TextHelpers.h"
#include "kestrindb/core/CaseLocations.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/PathMap.h"
#include "platform/win/Utf8.h"
#include "platform/win/XOSPath.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CFirmInformationClient.h"
#include "qvadmin/cases/CCase.h"
#include "qvadmin/cases/CCaseManagement.h"
#include "qvadmin/cases/CaseCreationIntent.h"
#include "qvadmin/cases/CaseFolderHistory.h"
#include "qvadmin/cases/ShareQuestion.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDoc.h"
#include "repositorydb/model/QvdbException.h"

#include <strings.h>
#include <sys/stat.h>

#include <filesystem>

using QVFC::Trimmed;

namespace {

constexpr const char* kBadNameCharacters = "*/:~[]<>?\\|\"'";
constexpr int32_t kNotManaged = QVDB::ICase::kOpenToAll;
constexpr int32_t kNameTaken = 11;

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The folder with the separator of its form at its end.
std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && !IsSeparator(folder.back()))
        folder += PathMap::IsWindowsForm(folder) ? '\\' : '/';
    return folder;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool OsExists(const std::string& path)
{
    std::string os;
    struct stat status {};
    return XOSPath(path, os) && !os.empty() && stat(os.c_str(), &status) == 0;
}

void Tell(const std::string& text, unsigned flags = XMB_OK)
{
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(text, flags, 0);
}

// A path the file system could take as a name: the path map resolves it, and it holds no
// character a Windows path cannot hold.
bool IsUsableName(const std::string& path)
{
    for (const unsigned char c : path)
        if (c < 0x20 || std::string_view("<>\"|?*").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    std::string os;
    return XOSPath(path, os) && !os.empty();
}

} // namespace

std::string CCaseDlgLogic::ConfiguredCasesFolder()
{
    std::string folder;
    CCaseLocations locations;
    if (!locations.GetCasesLocation(folder) || folder.empty() || !IsUsableName(folder))
        return {};
    return WithSeparator(folder);
}

std::string CCaseDlgLogic::DefaultCaseFolder()
{
    const std::string configured = ConfiguredCasesFolder();
    if (!configured.empty())
        return configured;
    const std::string documents = ChooserFolder::DefaultFolder();
    return documents.empty() ? std::string() : documents + "/Vorbex Tavrel/Cases/";
}

void CCaseDlgLogic::MakeDefaultCaseFolder(const std::string& folder)
{
    std::string os, proposed;
    if (!XOSPath(folder, os) || os.empty() || !XOSPath(DefaultCaseFolder(), proposed) || proposed.empty())
        return;
    if (std::filesystem::path(os + "/").lexically_normal() != std::filesystem::path(proposed + "/").lexically_normal())
        return;
    std::error_code error;
    std::filesystem::create_directories(os, error);
}

CCaseDlgLogic::CCaseDlgLogic(CAdminDoc* doc, const CEntity* entity, unsigned captionId)
    : m_pDoc(doc), m_nCaptionId(captionId)
{
    if (entity) {
        m_entity = *entity;
        m_bEdit = entity->m_nType == CEntity::eCase;
    }
}

void CCaseDlgLogic::TakeFields(const SCaseDialogFields& fields)
{
    m_strName = fields.m_strName;
    m_strPath = fields.m_strPath;
    m_strFileName = fields.m_strFileName;
    m_strComments = fields.m_strComments;
    m_strClientMatter = fields.m_strClientMatter;
    m_nManaged = fields.m_nManaged;
}

void CCaseDlgLogic::GiveFields(SCaseDialogFields& fields) const
{
    fields.m_strName = m_strName;
    fields.m_strPath = m_strPath;
    fields.m_strFileName = m_strFileName;
    fields.m_strComments = m_strComments;
    fields.m_strClientMatter = m_strClientMatter;
    fields.m_nManaged = m_nManaged;
    fields.m_newCase = m_bEdit ? QVFC::LIdent() : m_entity.m_id;
}

bool CCaseDlgLogic::OnInitDialog()
{
    CXLogPPDebug("BOOL CCaseDlg::OnInitDialog()");
    m_bHosted = IsHostedSolution();
    try {
        if (m_bEdit) {
            m_strCaption = AdminString(kCaptionEdit);
            m_strPrompt = AdminString(AdminIds::kStrCaseEditPrompt);
            if (const QVDB::SCaseEntry* entry = m_pDoc ? m_pDoc->GetCaseEntry(m_entity.m_id) : nullptr) {
                m_strName = entry->m_strName;
                m_strComments = entry->m_strComment;
                m_strClientMatter = entry->m_strClientRef;
                m_nManaged = (entry->m_nState & kNotManaged) ? 0 : 1;
                m_strPath = GetFolderOfPath(entry->m_strLocation.c_str());
                m_strFileName = GetQvsFileTitle(entry->m_strLocation.c_str());
                m_strOldName = m_strName;
                m_strOldPath = m_strPath;
                m_strOldFileName = m_strFileName;
                m_strOldComments = m_strComments;
                m_strOldClientMatter = m_strClientMatter;
            }
            m_bFileNameEnabled = false;
        } else {
            m_strCaption = AdminString(m_nCaptionId);
            m_strPrompt = AdminString(AdminIds::kStrCaseLocationPrompt);
            if (m_nCaptionId != kCaptionCopy) {
                m_strName.clear();
                m_strPath = m_bHosted && m_pDoc ? m_pDoc->GetHostedCaseRoot() : ConfiguredCasesFolder();
                m_strFileName.clear();
                m_strComments.clear();
                m_strClientMatter.clear();
                m_nManaged = 0;
                if (m_pDoc && m_pDoc->GetRepository() && m_pDoc->IsCaseDefaultManaged())
                    m_nManaged = 1;
            }
        }
        m_nOldManaged = m_nManaged;
        return true;
    } catch (const QVDB::Exception& e) {
        QVDB::LogException(e);
        if (m_pDoc)
            m_pDoc->RequestClose();
    }
    return false;
}

std::string CCaseDlgLogic::CleanedName(const std::string& name)
{
    std::string cleaned;
    for (const char c : name)
        if (std::string_view(kBadNameCharacters).find(c) == std::string_view::npos)
            cleaned += c;
    return cleaned;
}

void CCaseDlgLogic::OnChangeName()
{
    CXLogPPDebug("void CCaseDlg::OnChangeName()");
    if (Utf8Length(m_strName) > NameLimit())
        m_strName = Utf8Left(m_strName, NameLimit());
    // Before any case or import stored a destination, the default case folder, as the import
    // wizard proposes it: a fresh home's first case needs no path of its own typed.
    const std::string stored = ReadCaseDestPath(DefaultCaseFolder().c_str(), 0);
    if (m_strPath.empty() && !stored.empty())
        m_strPath = WithSeparator(stored);
    if (m_bFileNameEnabled)
        m_strFileName = Utf8Left(CleanedName(m_strName), m_bHosted ? 71 : 96) + ".qvs";
}

void CCaseDlgLogic::OnBrowse(ICaseFileChooser& chooser)
{
    std::string startFolder, startFile;
    if (m_strPath.empty()) {
        startFolder = ReadCaseDestPath("", 0);
    } else {
        if (!IsUsableName(m_strPath)) {
            Tell(AdminString(AdminIds::kStrCaseBadPath));
            return;
        }
        startFolder = m_strPath;
        if (!m_strFileName.empty()) {
            const std::string joined = WithSeparator(m_strPath) + m_strFileName;
            startFolder = GetFolderOfPath(joined.c_str());
            startFile = joined.substr(startFolder.size());
        }
    }
    const std::string title = "Select the location of the case \"" + m_strName + "\"";
    if (startFile.empty())
        startFile = m_strName;
    for (;;) {
        std::string chosen;
        if (!chooser.ChooseCaseFile(startFolder, startFile, title, chosen))
            return;
        const std::string project = MakeQvsFileName(chosen.c_str());
        const std::string folder = GetFolderOfPath(project.c_str());
        const std::string file = GetQvsFileTitle(project.c_str());
        if (CCaseManagement::IsValidCaseLocation(folder.c_str(), file.c_str(), m_bEdit)) {
            m_strPath = WithSeparator(folder);
            if (m_bFileNameEnabled)
                m_strFileName = file;
            WriteCaseDestPath(m_strPath, 0);
            return;
        }
        Tell(AdminString(PathMessage()));
    }
}

bool CCaseDlgLogic::AcceptCaseFileName(const std::string& chosen)
{
    const size_t slash = chosen.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
    if (name.find_first_of(kBadNameCharacters) != std::string::npos) {
        Tell("A file name can't contain any of the following characters.\r\n* / : ~ [ ] < > ? \\ | \" '",
             XMB_OK | XMB_ICONERROR);
        return false;
    }
    std::string os;
    const std::string project = MakeQvsFileName(chosen.c_str());
    if (OsExists(project) && !(XOSPath(project, os) && CCreationIntent::NamesLeftoverFile(os))) {
        Tell("Case already exists. Please choose another name.", XMB_OK | XMB_ICONERROR);
        return false;
    }
    return true;
}

unsigned CCaseDlgLogic::PathMessage() const
{
    return m_bEdit ? AdminIds::kStrCaseEditBadPath : AdminIds::kStrMoveBadDestination;
}

CCaseDlgLogic::EResult CCaseDlgLogic::Refuse(unsigned message, int focus)
{
    Tell(AdminString(message));
    m_nFocus = focus;
    return eStay;
}

CCaseDlgLogic::EResult CCaseDlgLogic::OnOK()
{
    CXLogPPDebug("void CCaseDlg::OnOK()");
    m_nFocus = 0;
    try {
        m_strName = Trimmed(m_strName);
        if (m_strName.empty())
            return Refuse(AdminIds::kStrCaseNameMissing, kIdcName);
        m_strPath = Trimmed(m_strPath);
        if (m_strPath.empty())
            return Refuse(PathMessage(), kIdcPath);
        m_strPath = WithSeparator(m_strPath);
        m_strFileName = Trimmed(m_strFileName);
        if (Utf8Length(m_strFileName) <= 4)
            return Refuse(PathMessage(), kIdcFileName);
        const std::string fullPath = MakeQvsFileName((m_strPath + m_strFileName).c_str());
        m_strFileName = GetQvsFileTitle(fullPath.c_str());
        m_strClientMatter = Trimmed(m_strClientMatter);
        WriteCaseDestPath(m_strPath, 0);
        const std::string folder = GetFolderOfPath(fullPath.c_str());
        return m_bEdit ? UpdateEditedCase(fullPath, folder) : CreateNewCase(fullPath, folder);
    } catch (const QVDB::Exception& e) {
        QVDB::LogException(e);
        if (m_pDoc)
            m_pDoc->RequestClose();
    }
    return eCancel;
}

CCaseDlgLogic::EResult CCaseDlgLogic::CreateNewCase(const std::string& fullPath, const std::string& folder)
{
    if (!CCaseManagement::IsValidCaseLocation(folder.c_str(), m_strFileName.c_str(), false))
        return Refuse(AdminIds::kStrMoveBadDestination, kIdcPath);
    if (AskAboutFolderOffShare(folder) != AdminIds::kIdYes) {
        m_nFocus = kIdcPath;
        return eStay;
    }
    // The proposed default case folder is made once chosen; any other folder must exist.
    MakeDefaultCaseFolder(folder);
    std::string osPath, osFolder;
    if (!XOSPath(fullPath, osPath) || osPath.empty() || !XOSPath(folder, osFolder))
        return Refuse(AdminIds::kStrCaseNotCreated, kIdcPath);
    // A hosted installation makes the folders of its case root as they are needed.
    std::error_code made;
    if (IsHostedSolution() && !osFolder.empty())
        std::filesystem::create_directories(osFolder, made);

    // The case's intent is held from here on (CCreationIntent.h): what a creation killed at
    // this place left goes before the place or the name can be refused for it, and everything
    // this creation makes is noted there before it is made, so the case is whole or nothing of
    // it stays, also when the program is killed half-way.
    CCreationIntent intent(osPath);
    std::string error;
    if (!CaseCreationIntent::TakeAndClear(intent, m_pDoc, error)) {
        CXLogPPErrorF("%s", error.c_str());
        return Refuse(AdminIds::kStrCaseNotCreated, kIdcPath);
    }
    auto discard = [&] { intent.TakeBack(CaseCreationIntent::ThroughDocument(m_pDoc)); };
    // A case made at this place meanwhile is refused now that no other creation can make one.
    if (OsExists(fullPath))
        return Refuse(AdminIds::kStrMoveBadDestination, kIdcPath);
    // The repository keeps no two cases of one name: refused before anything is made.
    if (m_pDoc && m_pDoc->CaseExistsByName(m_strName))
        return Refuse(AdminIds::kStrCaseNameTaken, kIdcName);
    CCase theCase(folder, m_strFileName, QVFC::LDate(), m_strComments);
    theCase.SetDocument(m_pDoc);
    // A content folder that was there before is not this case's to take back.
    const std::string osContent = std::filesystem::path(osPath).replace_extension(".dir").string();
    const bool folderExisted = OsExists(MakeDirFileName(fullPath.c_str()));
    if (!intent.NoteFile(osPath) || !theCase.CreateLockFile(folder)) {
        discard();
        return Refuse(AdminIds::kStrCaseNotCreated, kIdcPath);
    }
    CCorvantisDBCreator::ReachedStep("case file");

    std::string database;
    {
        std::unique_ptr<CKestrinDB> db;
        if (folderExisted || intent.NoteFolder(osContent))
            db = theCase.WriteKestrinDB(database, &intent);
        if (!db) {
            discard();
            Tell(AdminString(AdminIds::kStrCaseNotAdded));
            return eStay;
        }
        db->Close();
    }
    // The project file names the database before a record names the project file.
    if (m_pDoc)
        theCase.SetRepositoryId(m_pDoc->GetRepositoryId());
    const std::string cannotWrite = "Cannot write to file '" + fullPath + "' - do you have write permission?";
    if (!intent.NoteFile(osPath + ".writing") || !theCase.WriteProjectFile(folder, false, database.c_str())) {
        discard();
        Tell(cannotWrite);
        m_nFocus = kIdcPath;
        return eStay;
    }
    CCorvantisDBCreator::ReachedStep("case project file");

    QVDB::SCaseEntry entry;
    entry.m_strName = m_strName;
    entry.m_strLocation = fullPath;
    entry.m_strComment = m_strComments;
    entry.m_strClientRef = m_strClientMatter;
    entry.m_nState = m_nManaged ? 0 : kNotManaged;
    entry.m_strCatalog = database;
    QVFC::LIdent id;
    try {
        // A document without a repository adds no record.
        if (m_pDoc && m_pDoc->GetCaseFactory() && !CaseCreationIntent::NoteRecord(intent, m_strName, fullPath))
            QVDB::ThrowMiscEx("CCaseDlg::CreateNewCase", 0, "The new case could not be noted.");
        id = m_pDoc ? m_pDoc->CreateCase(entry, false) : QVFC::LIdent();
    } catch (const QVDB::Exception& e) {
        QVDB::LogException(e);
        discard();
        if (e.ErrorCode() == kNameTaken)
            return Refuse(AdminIds::kStrCaseNameTaken, kIdcName);
        Tell(AdminString(AdminIds::kStrCaseNotAdded));
        return eCancel;
    }
    if (id.IsEmpty()) {
        discard();
        Tell(AdminString(AdminIds::kStrCaseNotAdded));
        return eCancel;
    }
    CCorvantisDBCreator::ReachedStep("case record");
    m_entity = CEntity(CEntity::eCase, id, m_strName.c_str());
    m_pDoc->RefreshCase(id);

    // The project file takes the case's identifier; it is replaced whole, never emptied.
    theCase.SetCaseId(id);
    if (!theCase.WriteProjectFile(folder, true, database.c_str())) {
        // Without its project file nothing can open the case: the record goes with the rest.
        discard();
        m_pDoc->RefreshCase(id);
        m_entity = CEntity();
        Tell(cannotWrite);
        m_nFocus = kIdcPath;
        return eStay;
    }
    CCorvantisDBCreator::ReachedStep("case whole");
    intent.Finish();
    m_pDoc->SelectEntity(m_entity);
    return eOk;
}

CCaseDlgLogic::EResult CCaseDlgLogic::UpdateEditedCase(const std::string& fullPath, const std::string& folder)
{
    QVFC::TPtr<QVDB::ICase> theCase;
    try {
        theCase = m_pDoc ? m_pDoc->GetCase(m_entity.m_id) : QVFC::TPtr<QVDB::ICase>();
    } catch (const QVDB::Exception& e) {
        QVDB::LogException(e);
        if (e.Type() == QVDB::Exception::eSystem)
            m_pDoc->RequestClose();
        return eCancel;
    }
    if (!theCase)
        return eCancel;
    if (m_strPath == m_strOldPath && m_strFileName == m_strOldFileName && m_strName == m_strOldName &&
        m_strComments == m_strOldComments && m_strClientMatter == m_strOldClientMatter && m_nManaged == m_nOldManaged)
        return eOk;

    const bool placeChanged = !EqualNoCase(m_strPath, m_strOldPath) || !EqualNoCase(m_strFileName, m_strOldFileName);
    if (placeChanged && !CCaseManagement::IsValidCaseLocation(folder.c_str(), m_strFileName.c_str(), true))
        return Refuse(AdminIds::kStrCaseEditBadPath, 0);
    // A change of letter case alone names the same file where letter case does not count; on
    // a file system where it does it names another one, which a rewrite would make anew and
    // without its database.
    if (!placeChanged && (m_strPath != m_strOldPath || m_strFileName != m_strOldFileName) && !OsExists(fullPath))
        return Refuse(AdminIds::kStrCaseEditBadPath, 0);

    if (!EqualNoCase(m_strName, m_strOldName) && m_pDoc->CaseExistsByName(m_strName))
        return Refuse(AdminIds::kStrCaseNameTaken, kIdcName);

    CCase project(folder, m_strFileName);
    project.SetDocument(m_pDoc);
    project.SetCaseId(m_entity.m_id);
    project.SetRepositoryId(m_pDoc->GetRepositoryId());
    if (!project.WriteProjectFile(folder, true, nullptr)) {
        Tell("Cannot write to file '" + fullPath + "' - do you have write permission?");
        return eStay;
    }

    QVDB::SCaseEntry entry;
    entry.m_ident = m_entity.m_id;
    entry.m_strName = m_strName;
    entry.m_strLocation = fullPath;
    entry.m_strComment = m_strComments;
    entry.m_strClientRef = m_strClientMatter;
    entry.m_nState = m_nManaged ? (theCase->GetState() & ~kNotManaged) : (theCase->GetState() | kNotManaged);
    if (m_strPath != m_strOldPath && AskAboutFolderOffShare(folder) != AdminIds::kIdYes) {
        m_nFocus = kIdcPath;
        return eStay;
    }
    try {
        m_pDoc->UpdateCase(entry);
    } catch (const QVDB::Exception& e) {
        QVDB::LogException(e);
        if (e.ErrorCode() == kNameTaken)
            return Refuse(AdminIds::kStrCaseNameTaken, kIdcName);
        Tell(AdminString(AdminIds::kStrCaseNotUpdated));
        return eCancel;
    }
    m_pDoc->RefreshCase(m_entity.m_id);
    return eOk;
}

void CCaseDlgLogic::OnHelp()
{
    if (IAdminWindows* windows = GetAdminWindows())
        windows->ShowHelpTopic(m_bEdit ? kHelpEdit : kHelpNew);
}
