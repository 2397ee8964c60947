// The document-filter road of CKestrinDBContentFileCreator.
#include "contentfiles/CKestrinDBContentFileCreator.h"

#include "casedata/DataUtilityInterfaces.h"
#include "contentfiles/ContentFileFormat.h"
#include "contentfiles/ContentFileNames.h"
#include "exhibits/errors/CMultiErrMgr.h"
#include "exhibits/pex/CPEXFileFactory.h"
#include "fileutil/files/XFileSys.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/MsFormat.h"
#include "viewertechctrl/info/CViewerTechInfoCreator.h"
#include "viewertechctrl/info/CViewerTechPageInfo.h"
#include "viewertechctrl/info/CViewerTechWordInfoCreator.h"
#include "wizard/loadfile/CDataImportData.h"

#include <unistd.h>

using ContentFileFormat::LogAndAdd;

namespace {
const char* const kNoOpenViewCategory = "VTNoOpenViewCat";
}

// One source file goes through five steps: the viewer confirms that it has page information,
// ImportDocumentTextInfo is given the paths for two XML files, the page count is read from the
// first, the factory builds the PEX, and PlaceBuiltFile gives the result. An exception inside the
// try becomes a message in errors and a false result. pageCount is written only once the page XML
// opens, so an earlier failure keeps the caller's value, while a later one has already changed it.
bool CKestrinDBContentFileCreator::ImportAsViewerTech(CDataImportData& record, const std::string& guid,
                                                      uint32_t& pageCount, CMultiErrMgr& errors,
                                                      IDataUtilityProgressInterface& progress)
{
    CXLogPPDebug("bool CKestrinDBContentFileCreator::ImportAsViewerTech(CDataImportData&, const std::string&, "
                 "uint32_t&, CMultiErrMgr&, IDataUtilityProgressInterface&)");
    const std::vector<std::string> files = record.GetFileNames();
    const std::string title = record.GetTitle();
    const std::string lowerType = RefreshTypeName(record);
    // Points into the member string, so it is taken after RefreshTypeName and holds only while
    // m_strTypeName is unchanged.
    const char* type = m_strTypeName.c_str();
    // This return comes before a temporary folder exists, so it can skip RemoveTempDir.
    if (!EnsureViewerWindow()) {
        CXLogPPDebugF("The %s \"%s\" import could not take place due to an internal Text document initialization "
                      "error.",
                      type, title.c_str());
        errors.AddMessage(FormatString("The %s \"%s\" could not be imported. It is not in the required format.", type,
                                       title.c_str())
                              .c_str(),
                          nullptr);
        return false;
    }
    // Declared outside the try so that the cleanup at the end can see it; it is still empty there
    // when the file count is not one.
    std::string temp;
    bool result = false;
    // front() needs a non-empty list, so any count but one puts the title in the handlers'
    // messages.
    const std::string item = files.size() == 1 ? files.front() : title;
    try {
        if (files.size() != 1) {
            CXLogPPDebugF("Import file list of size %d contains a Viewer Tech file. Only one Viewer Tech file is "
                          "allowed for import.",
                          static_cast<int>(files.size()));
            errors.AddMessage("The import file list contains multiple files. Only one file of the \"Viewer Tech\" "
                              "import type is allowed.",
                              nullptr);
        } else if (CreateTempDir(temp) != 1) {
            LogAndAdd(errors,
                      FormatString("The %s \"%s\" could not be imported: The directory \"%s\" could not be created.",
                                   type, title.c_str(), temp.c_str()));
        } else {
            const std::string& source = files.front();
            XFileSys().DeleteFolderEntries(temp.c_str());
            progress.Step(0, FormatString("Adding file %s to current %s", source.c_str(), lowerType.c_str()).c_str(),
                          nullptr);
            const std::string name = ContentFileNames::FileName(source);
            // The pieces join without a separator, so temp has to end in one: "/t/x/" and "a.doc"
            // give "/t/x/a.doc.xml" and "/t/x/a.docWordOffset.xml".
            const std::string pageML = FormatString("%s%s.xml", temp.c_str(), name.c_str());
            const std::string words = FormatString("%s%sWordOffset.xml", temp.c_str(), name.c_str());
            if (::access(source.c_str(), F_OK) != 0) {
                errors.AddMessage(FormatString("The %s \"%s\" could not be imported. File \"%s\" is not accessible.",
                                               type, title.c_str(), source.c_str())
                                      .c_str(),
                                  nullptr);
            } else {
                // The load must finish before the viewer is asked about pages, and the answer is
                // kept in viewable because the file is closed before its text is extracted.
                m_wndViewer.ViewFile(source);
                m_wndViewer.WaitUntilDocumentLoaded();
                const bool viewable = m_wndViewer.UsesPageInformation();
                m_wndViewer.CloseFile();
                if (!viewable) {
                    CXLogPPDebugF("The %s \"%s\" could not be imported: File \"%s\" is not in an acceptable format.",
                                  type, title.c_str(), source.c_str());
                    errors.AddMessage(FormatString("%s (%s)", title.c_str(), name.c_str()).c_str(),
                                      kNoOpenViewCategory);
                } else {
                    const bool baseline = !GetAlwaysImportAsRuntime();
                    // Lives outside the inner try because both its handler and the code after it
                    // read it.
                    bool fellBack = false;
                    try {
                        ImportDocumentTextInfo(source, pageML, words, &fellBack);
                    } catch (const CCXException& e) {
                        if (baseline)
                            CXLogPPDebugF("Failed Creating PageML for file \"%s\" with baseline OIVT.",
                                          source.c_str());
                        // After a fallback the original exception goes on with its own type to the
                        // handlers below. Without one, a plain CCXException carrying the full text
                        // replaces it, which reaches the general handler and so gets no category.
                        if (fellBack) {
                            CXLogPPDebugF("Creating PageML for file \"%s\" with runtime OIVT.", source.c_str());
                            throw;
                        }
                        CXLogPPDebugF("Skip importing file \"%s\".", source.c_str());
                        throw CCXException(1, e.FullText(), "", __FILE__, __LINE__);
                    }
                    if (fellBack) {
                        CXLogPPDebugF("Failed Creating PageML for file \"%s\" with baseline OIVT.", source.c_str());
                        CXLogPPDebugF("Creating PageML for file \"%s\" with runtime OIVT.", source.c_str());
                    }
                    CViewerTechPageInfo reader;
                    if (!reader.Open(pageML, false))
                        throw CCXException(1,
                                           FormatString("File \"%s\" is not in the required format.", pageML.c_str()),
                                           "", __FILE__, __LINE__);
                    pageCount = static_cast<uint32_t>(reader.GetNumPages());
                    reader.Close();
                    const std::string built = GetPathToImportContent(guid);
                    const int code = CPEXFileFactory::ConstructFilterPEXFile(
                        built.c_str(), source.c_str(), static_cast<int32_t>(pageCount), guid.c_str(), title.c_str(),
                        GetPexContentKind(), pageML.c_str(), words.c_str());
                    // The factory's code is not tested here; PlaceBuiltFile gets it, and its
                    // answer is the only way to a true result.
                    result = PlaceBuiltFile(code, built, guid, title, errors, false);
                }
            }
        }
    } catch (const CVTNoFilterException& e) {
        // Handlers are tried in order, so this one stands ahead of the CCXException one. It files
        // the message under the same category as a document without page information.
        LogAndAdd(errors, FormatString("The %s \"%s\" could not be imported: %s", type, item.c_str(), e.Text().c_str()),
                  kNoOpenViewCategory);
    } catch (const CCXException& e) {
        LogAndAdd(errors,
                  FormatString("The %s \"%s\" could not be imported: %s", type, item.c_str(), e.Text().c_str()));
    } catch (...) {
        const std::string text = FormatString("The %s \"%s\" could not be imported.", type, item.c_str());
        // There is no exception object to quote here, so the text names only the item, and the log
        // alone notes that the exception was unexpected.
        CXLogPPDebugF("%s Unexpected exception detected.", text.c_str());
        errors.AddMessage(text.c_str(), nullptr);
    }
    // Reached after success, refusal and exception alike, because the handlers fall through to it.
    RemoveTempDir(temp);
    return result;
}
