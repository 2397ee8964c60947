/*
 * Builds a portable exhibit from a record's image files and hands it to the store of the derived
 * class. ImportAsImage turns each source into page files, has the PEX factory build the exhibit at
 * the import path, and leaves PlaceBuiltFile to report the factory's code, store the file and tidy
 * up. Failures go into the error collector as text naming the type and title, and exceptions are
 * caught there too, so the temporary folder is removed on those paths as well. The image maker is
 * shared by the whole process and guarded by a lock.
 */
#include "contentfiles/CKestrinDBContentFileCreator.h"

#include "casedata/DataUtilityInterfaces.h"
#include "contentfiles/ContentFileFormat.h"
#include "contentfiles/ContentFileNames.h"
#include "exhibits/errors/CMultiErrMgr.h"
#include "exhibits/pex/CPEXFileFactory.h"
#include "exhibits/pex/CPexAuxData.h"
#include "fileutil/files/XFileSys.h"
#include "fileutil/text/ImageFileTypes.h"
#include "foundation/text/TextHelpers.h"
#include "images/objects/CQvImageFIImpl.h"
#include "kestrindb/content/NavigationCategoryQuerySets.h"
#include "kestrindb/core/CKestrinDBShell.h"
#include "kestrindb/core/CaseEventServices.h"
#include "kestrindb/database/CKestrinDB.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/MsFormat.h"
#include "platform/win/StepHook.h"
#include "wizard/loadfile/CDataImportData.h"

#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;
using ContentFileFormat::LogAndAdd;

namespace {

std::mutex g_makerLock;
// Callers must hold g_makerLock. The function-local static is built on first use, so the maker
// exists however early it is set.
CKestrinDBContentFileCreator::ImageMaker& Maker()
{
    static CKestrinDBContentFileCreator::ImageMaker maker;
    return maker;
}

// Used for extensions and for whole paths, so two paths that differ in case alone count as the
// same file.
bool SameNoCase(const std::string& a, const std::string& b) { return QVFC::LowerCase(a) == QVFC::LowerCase(b); }

} // namespace

// Replaces the maker for every creator in the process. An empty maker brings back the built-in
// image class.
void CKestrinDBContentFileCreator::SetImageMaker(ImageMaker maker)
{
    std::lock_guard<std::mutex> lock(g_makerLock);
    Maker() = std::move(maker);
}

std::unique_ptr<QvImage::CQvImage> CKestrinDBContentFileCreator::MakeImage(bool pdf)
{
    {
        std::lock_guard<std::mutex> lock(g_makerLock);
        // The maker runs while the lock is held, and the mutex isn't recursive: a maker must not
        // call SetImageMaker or MakeImage itself. It may return null, which both callers in
        // ImportAsImage check for.
        if (Maker())
            return Maker()(pdf);
    }
    // Pages are loaded whole for saving, never in display mode.
    return std::make_unique<QvImage::CQvImageFIImpl>(false);
}

int CKestrinDBContentFileCreator::GetPexContentKind()
{
    // Gives the kind number that is written into the exhibit: data type 20 gives 3, while 12 falls
    // to the default and gives 1.
    switch (GetContentDataType()) {
    case 19: return 2;
    case 20: return 3;
    case 30: return 4;
    default: return 1;
    }
}

int CKestrinDBContentFileCreator::GetPermissionLevel()
{
    const auto registry = GetObjectRegistry();
    if (!registry)
        return m_nDefaultPermissionLevel;
    // The signed-in user's level wins when the registry has user information; without a registry
    // or a user, the level given at construction applies.
    if (auto* user = registry->Find<IKestrinUserInfo>())
        return user->GetPermissionLevel();
    return m_nDefaultPermissionLevel;
}

bool CKestrinDBContentFileCreator::ImportAsVbx(std::string, CMultiErrMgr&, IDataUtilityProgressInterface&, bool)
{
    return true;
}

std::string CKestrinDBContentFileCreator::RefreshTypeName(const CDataImportData& record)
{
    // Category 0 means no lookup. In that case, or without a registry or database, the name from
    // construction or from an earlier record stays in force.
    if (record.GetNavCatID() != 0) {
        if (const auto registry = GetObjectRegistry()) {
            CKestrinDBShell shell(registry);
            if (CKestrinDB* db = shell.GetDB(IKestrinDBManager::eDefaultUsage)) {
                const CString name =
                    CTVRNavigationCategoryQuerySet::GetCategoryName(db, static_cast<long>(record.GetNavCatID()));
                // The new name is kept in the member, so later messages use it too; the lower-case
                // form returned is for the progress text.
                m_strTypeName = name.str();
            }
        }
    }
    return QVFC::LowerCase(m_strTypeName);
}

bool CKestrinDBContentFileCreator::PlaceBuiltFile(int code, const std::string& built, const std::string& guid,
                                                  const std::string& title, CMultiErrMgr& errors, bool imageRoad)
{
    // Stays empty for code 0 alone, as every other case fills it; the test after the switch relies
    // on that, so a new failure case must set a text.
    std::string reason;
    switch (code) {
    case 0: break;
    case 1000:
        CXLogPPDebugF("File \"%s\" could not be created due to an internal error.", built.c_str());
        reason =
            FormatString("File \"%s\" could not be created.\nEnsure the file is not open in another application and "
                         "try again.",
                         built.c_str());
        break;
    case 1001: reason = FormatString("File \"%s\" already exists.", built.c_str()); break;
    case 1002:
        CXLogPPDebugF("File \"%s\" could not be created due to a permission denied error.", built.c_str());
        reason = FormatString("Permission to create file \"%s\" was denied.\nEnsure the file is not open in another "
                              "application and try again.",
                              built.c_str());
        break;
    default:
        CXLogPPDebugF("File \"%s\" could not be created due to an unexpected error %d .", built.c_str(), code);
        reason =
            FormatString("File \"%s\" could not be created.\nEnsure the file is not open in another application and "
                         "try again.",
                         built.c_str());
        break;
    }
    if (!reason.empty()) {
        LogAndAdd(errors, FormatString("The %s \"%s\" could not be imported: %s", m_strTypeName.c_str(), title.c_str(),
                                       reason.c_str()));
        // Returns before anything is stored or removed. With 1001, for example, the file at that
        // path was there before this import and must not be deleted.
        return false;
    }
    StepHook::Reached("contentfiles.place.built");
    bool result = true;
    // A failed store doesn't return at once, because the built file may still have to be removed
    // below.
    if (!PutFile(built, guid)) {
        LogAndAdd(errors,
                  FormatString("The %s \"%s\" could not be imported: File \"%s\" could not be copied to the case "
                               "folder.",
                               m_strTypeName.c_str(), title.c_str(), built.c_str()));
        result = false;
    }
    // The remote question is asked for the image road alone; other callers go by the path
    // comparison.
    const bool remote = imageRoad && IsRAS();
    // If the built file lies at the content path, it is the content, and removing it would lose
    // the exhibit. For "/c/Exhibits/ab.pex" against "/c/exhibits/AB.pex" the paths match, so a
    // local import keeps the file.
    if (remote || !SameNoCase(GetPathToContent(guid), built)) {
        std::error_code ec;
        // remove gives false both for an error and for a file that wasn't there; the error code
        // tells the two apart in the log. Neither changes the result.
        if (!fs::remove(built, ec))
            CXLogPPError(("Failed to delete file: " + built + "::" + (ec ? ec.message() : "not found")).c_str());
        if (imageRoad && FileExists(guid)) {
            std::string fetched; // the store keeps its own copy: the path is not used
            GetContentFile(fetched, guid);
        }
    }
    return result;
}

bool CKestrinDBContentFileCreator::ImportAsImage(CDataImportData& record, const std::string& guid,
                                                 uint32_t& pageCount, CMultiErrMgr& errors,
                                                 IDataUtilityProgressInterface* progress)
{
    CXLogPPDebug("bool CKestrinDBContentFileCreator::ImportAsImage(CDataImportData&, const std::string&, uint32_t&, "
                 "CMultiErrMgr&, IDataUtilityProgressInterface*)");
    const std::vector<std::string> files = record.GetFileNames();
    const std::string title = record.GetTitle();
    // Must come before type is taken: it can assign m_strTypeName, which would leave an earlier
    // c_str() pointer dangling. For the same reason nothing after this may change the name.
    const std::string lowerType = RefreshTypeName(record);
    const char* type = m_strTypeName.c_str();
    std::string temp;
    bool result = false;
    // Names the import in the exception messages: the path for a single file, the title for
    // several.
    const std::string item = files.size() == 1 ? files.front() : title;
    try {
        std::vector<CString> pages;
        bool pdfMode = false;
        // On failure pages stays empty, so the build is skipped and control falls through to
        // RemoveTempDir.
        if (CreateTempDir(temp) != 1) {
            LogAndAdd(errors, FormatString("The %s \"%s\" could not be imported: Directory %s could not be created.",
                                           type, title.c_str(), temp.c_str()));
        } else {
            // CreateTempDir also returns 1 for a folder that was already there, and old entries
            // must not mix with the new pages.
            XFileSys().DeleteFolderEntries(temp.c_str());
            CXLogPPDebugF("Importing %d files", static_cast<int>(files.size()));
            // Page files of single-page images are named after their source's base name; a
            // second source of that name gets the file index as well, so no page replaces
            // another.
            std::set<std::string> usedNames;
            // Pages are added in list order, which becomes the page order of the exhibit. A file
            // that can't be used is reported and skipped, and the loop goes on with the next.
            for (size_t i = 0; i < files.size(); ++i) {
                const std::string& path = files[i];
                if (progress)
                    progress->Step(0,
                                   FormatString("Adding %d of %d files to current %s", static_cast<int>(i + 1),
                                                static_cast<int>(files.size()), lowerType.c_str())
                                       .c_str(),
                                   nullptr);
                CXLogPPDebugF("Importing file %s", path.c_str());
                struct stat st {};
                // stat follows links, so a link to a regular file passes, while a folder, pipe or
                // device is reported as not accessible.
                if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
                    LogAndAdd(errors,
                              FormatString("The %s \"%s\" could not be imported: File \"%s\" is not accessible.", type,
                                           title.c_str(), path.c_str()));
                    continue;
                }
                CXLogPPDebug("The file exists");
                const std::string extension = ContentFileNames::Extension(path);
                const int kind = ImageTypeOfFile(path.c_str());
                // The kind is tested before the extension, so a file recognised as PDF takes this
                // branch even if its name ends in ".jpg".
                if (kind == IMAGE_PDF) {
                    CXLogPPDebug("The file is a pdf");
                    if (files.size() > 1) {
                        LogAndAdd(errors, "The import file list contains multiple files. Only one file of the "
                                          "\"PDF\" import type is allowed.");
                        result = false;
                        break;
                    }
                    // Reached with a one-file list alone, so pages holds just the PDF and
                    // pages.front() below is that file.
                    pdfMode = true;
                    pages.emplace_back(path.c_str());
                } else if (SameNoCase(extension, ".jpg")) {
                    CXLogPPDebug("The file is a jpg");
                    // Used where it lies, without a copy, so the source must stay readable until
                    // the exhibit is built.
                    pages.emplace_back(path.c_str());
                } else if (kind == IMAGE_JPEG) {
                    CXLogPPDebug("The file is a JPEG witout ext of .jpg");
                    // The extension is added after the file name rather than replacing anything,
                    // and the copy in the temporary folder becomes the page.
                    const std::string target =
                        FormatString("%s%s.jpg", temp.c_str(), ContentFileNames::FileName(path).c_str());
                    std::string text = FormatString("copy of file %s copy to %s", path.c_str(), target.c_str());
                    if (XFileSys().Copy(path.c_str(), target.c_str(), true, false)) {
                        CXLogPPDebugF("%s succeeded.", text.c_str());
                        pages.emplace_back(target.c_str());
                    } else {
                        text += " failed.";
                        LogAndAdd(errors, FormatString("The %s \"%s\" could not be imported because %s.", type,
                                                       title.c_str(), text.c_str()));
                    }
                } else if (kind != IMAGE_UNKNOWN && kind != IMAGE_JBIG2) {
                    std::unique_ptr<QvImage::CQvImage> image = MakeImage(false);
                    if (!image || image->Load(CString(path.c_str()), 0) != 1 || !image->IsLoaded()) {
                        LogAndAdd(errors, FormatString("The %s \"%s\" could not be imported: File \"%s\" is not an "
                                                       "acceptable format.",
                                                       type, title.c_str(), path.c_str()));
                        continue;
                    }
                    const bool multi = image->IsMultiPageImage() != 0;
                    std::string base = ContentFileNames::BaseName(path);
                    // With "a/scan.tif" at index 0 and "b/Scan.tif" at index 2, the second base
                    // becomes "Scan_2"; comparing in lower case also catches names that would
                    // clash where file names ignore case. Multi-page images skip the test, as
                    // their suffix already holds the file index.
                    if (!multi && !usedNames.insert(QVFC::LowerCase(base)).second)
                        base += FormatString("_%d", static_cast<int>(i));
                    const int count = image->GetPageCount();
                    for (int j = 0; j < count; ++j) {
                        image->SetPage(j);
                        // Both numbers count from 0: the third page of the second file gets
                        // "_1_2".
                        const std::string suffix =
                            multi ? FormatString("_%d_%d", static_cast<int>(i), j) : std::string();
                        const std::string stem = FormatString("%s%s%s", temp.c_str(), base.c_str(), suffix.c_str());
                        std::string saved = FormatString("%s.jb2", stem.c_str());
                        // JBIG2 is tried first, then JPEG. What follows if both fail depends on
                        // whether the source has one page or more.
                        if (image->Save(CString(saved.c_str()), false) != 1) {
                            saved = FormatString("%s.jpg", stem.c_str());
                            if (image->Save(CString(saved.c_str()), false) != 1) {
                                if (!multi) {
                                    // A one-page source can stand for its own page, so the
                                    // original file is used unchanged.
                                    saved = path;
                                } else {
                                    // The source path would stand for all its pages, so page j has
                                    // to be saved by itself, now under the source's own extension.
                                    saved = FormatString("%s%s", stem.c_str(), extension.c_str());
                                    if (image->Save(CString(saved.c_str()), false) != 1) {
                                        LogAndAdd(errors,
                                                  FormatString("The %s \"%s\" could not be imported: File \"%s\" "
                                                               "is not in the required format and cannot be "
                                                               "saved.",
                                                               type, title.c_str(), path.c_str()));
                                        // Leaves out this page alone; the inner loop goes on with
                                        // the next page of the same image.
                                        continue;
                                    }
                                }
                            }
                        }
                        pages.emplace_back(saved.c_str());
                        StepHook::Reached("contentfiles.image.page");
                    }
                } else {
                    LogAndAdd(errors,
                              FormatString("The %s \"%s\" could not be imported: File \"%s\" is not an acceptable "
                                           "format.",
                                           type, title.c_str(), path.c_str()));
                }
            }
        }
        if (!pages.empty()) {
            // The exhibit is built at the path the store names, not in the temporary folder, so
            // removing that folder doesn't touch it.
            const std::string built = GetPathToImportContent(guid);
            int code = 0;
            if (pdfMode) {
                std::unique_ptr<QvImage::CQvImage> image = MakeImage(true);
                if (!image)
                    throw CCXException(1, "Error creating image.", "", __FILE__, __LINE__);
                // The PDF is loaded here for its page count, which the factory needs; the factory
                // reads the file by its path. A failed load throws, and the handler below turns
                // that into a message.
                if (image->Load(CString(pages.front()), 0) != 1) {
                    std::string text = QvImage::CQvImageFIImpl::s_strLastMessage.str();
                    throw CCXException(1, text.empty() ? "Error creating image." : text, "", __FILE__, __LINE__);
                }
                CPexAuxData data;
                data.SetDataType(GetPexContentKind());
                data.SetAuxDataVersion(1);
                code = CPEXFileFactory::ConstructImagePEXFile(built.c_str(), pages.front(), &data,
                                                              image->GetPageCount(), nullptr);
            } else {
                code = CPEXFileFactory::ConstructImagePEXFile(built.c_str(), &pages, guid.c_str(), title.c_str(),
                                                              GetPexContentKind());
            }
            // result becomes true here and nowhere else, and pageCount is written at the same
            // point, so a failed import leaves the caller's count alone. Three image pages give 3.
            if (PlaceBuiltFile(code, built, guid, title, errors, true)) {
                result = true;
                pageCount = pdfMode ? 1 : static_cast<uint32_t>(pages.size());
            }
        }
    } catch (const CCXException& e) {
        LogAndAdd(errors,
                  FormatString("The %s \"%s\" could not be imported: %s", type, item.c_str(), e.Text().c_str()));
    } catch (...) {
        const std::string text = FormatString("The %s \"%s\" could not be imported.", type, item.c_str());
        CXLogPPDebugF("%s Unexpected exception detected.", text.c_str());
        // Added directly instead of through LogAndAdd, because the line above has already logged
        // the text with an extra remark.
        errors.AddMessage(text.c_str(), nullptr);
    }
    // Has to wait until the exhibit is built, since saved and copied pages lie in this folder.
    // Sources used in place are outside it and stay. If no folder path was ever set, the call does
    // nothing.
    RemoveTempDir(temp);
    return result;
}
