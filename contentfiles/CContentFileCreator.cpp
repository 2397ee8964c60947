/*
 * Chooses how a record is imported and manages the temporary folder an import works in.
 * CreateContentFile hands the record to a virtual the derived class supplies; such a road takes
 * its folder from CreateTempDir and must give it back through RemoveTempDir. Both work on the one
 * journal member, so a creator keeps track of one folder at a time.
 */
#include "contentfiles/CContentFileCreator.h"

#include "casedata/DataUtilityInterfaces.h"
#include "contentfiles/ContentFileNames.h"
#include "exhibits/errors/CMultiErrMgr.h"
#include "fileutil/files/TempFile.h"
#include "fileutil/files/XFileSys.h"
#include "fileutil/text/GuidText.h"
#include "fileutil/text/ImageFileTypes.h"
#include "foundation/text/TextHelpers.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/mfc/Guid.h"
#include "platform/win/StepHook.h"
#include "wizard/loadfile/CDataImportData.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

CContentFileCreator::CContentFileCreator(const std::string& typeName, int dataType, int defaultPermissionLevel)
    : m_strTypeName(typeName), m_nDataType(dataType), m_nDefaultPermissionLevel(defaultPermissionLevel)
{
}

CContentFileCreator::~CContentFileCreator() = default;

bool CContentFileCreator::CreateContentFile(CDataImportData& record, std::string& guid, uint32_t& pageCount,
                                            bool& isImage, CMultiErrMgr& errors,
                                            IDataUtilityProgressInterface& progress)
{
    const std::vector<std::string>& files = record.GetFileNames();
    if (files.empty()) {
        CXLOG_REPORT(CXLOG_ERROR, "Create Content File called with no file names.");
        return false;
    }
    const std::string& first = files.front();
    if (ContentFileNames::IsPexName(first))
        return ImportAsPEX(first, record, guid, isImage, pageCount, errors, progress);
    // This road gets neither guid, pageCount nor isImage, so the caller's values stay as they
    // were.
    if (QVFC::LowerCase(ContentFileNames::Extension(first)) == ".vbx")
        return ImportAsVbx(std::string(first), errors, progress, record.GetIsVorbex());
    const int kind = ImageTypeOfFile(first.c_str());
    // JBIG2 is a recognised kind but is sent to the document road like an unknown one, because
    // ImportAsImage turns it down as well.
    if (kind != IMAGE_UNKNOWN && kind != IMAGE_JBIG2) {
        isImage = true;
        return ImportAsImage(record, guid, pageCount, errors, &progress);
    }
    isImage = false;
    return ImportAsViewerTech(record, guid, pageCount, errors, progress);
}

void CContentFileCreator::RemoveAbandonedTempDirs()
{
    CTempFolder::RemoveAbandoned();
}

int CContentFileCreator::CreateTempDir(std::string& path)
{
    RemoveAbandonedTempDirs();
    GUID id{};
    CoCreateGuid(&id);
    const std::string temp = XFileSys::GetTempPath();
    const std::string name = CTempFolder::kImportFolderPrefix + GuidText(id, true);
    path = temp + name + "/";
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        CXLogPPDebugF("Temp dir %s already exists", path.c_str());
        return 1;
    }
    // The journal names the folder before it exists, so a kill at any later step leaves
    // nothing that the next import does not remove.
    if (m_tempJournal.IsHeld())
        m_tempJournal.Release();
    // The journal lies beside the folder, not in it, so emptying the folder can't take the journal
    // away. The && chain keeps the order: without a created and noted journal, mkdir isn't tried
    // and the result is 0.
    const bool journaled =
        m_tempJournal.Create(temp + name + CTempFolder::kImportJournalSuffix) && m_tempJournal.Note("folder", name);
    StepHook::Reached("contentfiles.tempdir.journaled");
    const bool made = journaled && ::mkdir((temp + name).c_str(), 0700) == 0;
    CXLogPPDebug(("Creation of temp dir " + path + " " + (made ? "succeeded" : "failed")).c_str());
    if (!made && m_tempJournal.IsHeld())
        m_tempJournal.Finish();
    return made ? 1 : 0;
}

void CContentFileCreator::RemoveTempDir(const std::string& path)
{
    if (path.empty())
        return;
    // The folder is ours; a link put in its place is removed as a link.
    std::string folder = path;
    // With a trailing separator the system would resolve a link to its target. "/tmp/x//" becomes
    // "/tmp/x", while a lone "/" is left as it is.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::error_code ec;
    // The folder goes before its journal is finished, so a kill between the two still leaves a
    // journal that names it.
    fs::remove_all(folder, ec);
    StepHook::Reached("contentfiles.tempdir.removed");
    if (m_tempJournal.IsHeld())
        m_tempJournal.Finish();
}

bool CContentFileCreator::EnsureViewerWindow()
{
    if (m_bViewerCreated)
        return true;
    if (m_wndViewer.CreateHidden() != 1)
        return false;
    // Set after success alone, so a failed creation is tried again on the next call.
    m_bViewerCreated = true;
    return true;
}
