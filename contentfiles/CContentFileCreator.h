#pragma once
// Turns the documents of one import record into one content file of a case: a portable exhibit
// (PEX) kept in the content store under the item's GUID. The first file name picks the road (a
// PEX file, a ".vbx" file, an image or PDF, anything else through the document filter); the
// derived creators build the roads and the store.
//
// Every import road that makes a temporary folder ("~QVTEMP<guid>/", owner-only, in the user's
// private temporary folder) notes it in an intent journal beside it first, so that a folder a
// killed import left is removed by the next creator that makes one or the case's next open.
#include "fileutil/files/CIntentJournal.h"
#include "platform/devkitcx/ObjectRegistry.h"
#include "viewertechctrl/window/CViewerTechWndEx.h"

#include <cstdint>
#include <string>

class CDataImportData;
class CMultiErrMgr;
class IDataUtilityProgressInterface;

class CContentFileCreator : public ObjReg::CObjectRegistryHint {
public:
    CContentFileCreator(const std::string& typeName, int dataType, int defaultPermissionLevel);
    ~CContentFileCreator() override;
    CContentFileCreator(const CContentFileCreator&) = delete;
    CContentFileCreator& operator=(const CContentFileCreator&) = delete;

    // True when the content file was made and put into the store; the reasons of a false are in
    // the error collector. The GUID text is in and out (a PEX file brings its own).
    virtual bool CreateContentFile(CDataImportData& record, std::string& guid, uint32_t& pageCount, bool& isImage,
                                   CMultiErrMgr& errors, IDataUtilityProgressInterface& progress);

    // ---- the content store ----
    virtual bool PutFile(const std::string& source, const std::string& guid) = 0;
    virtual bool GetContentFile(std::string& path, const std::string& guid) = 0;
    virtual bool FileExists(const std::string& guid) = 0;
    virtual bool IsRAS() = 0;
    virtual bool IsPermissionLevelFourOrMore() = 0;
    virtual std::string GetPathToContent(const std::string& guid) = 0;
    virtual std::string GetPathToImportContent(const std::string& guid) = 0;
    virtual std::string GetPathToDocumentOCR(const std::string& guid) = 0;
    virtual int GetPexContentKind() = 0;

    // A fresh temporary folder (its path ends in a separator): 1 when it is ready, any other
    // value when it is missing. Its journal is held until RemoveTempDir.
    virtual int CreateTempDir(std::string& path);

    // ---- the import roads ----
    virtual bool ImportAsPEX(const std::string& file, CDataImportData& record, std::string& guid, bool& isImage,
                             uint32_t& pageCount, CMultiErrMgr& errors, IDataUtilityProgressInterface& progress) = 0;
    virtual bool ImportAsImage(CDataImportData& record, const std::string& guid, uint32_t& pageCount,
                               CMultiErrMgr& errors, IDataUtilityProgressInterface* progress) = 0;
    virtual bool ImportAsViewerTech(CDataImportData& record, const std::string& guid, uint32_t& pageCount,
                                    CMultiErrMgr& errors, IDataUtilityProgressInterface& progress) = 0;
    virtual bool ImportAsVbx(std::string file, CMultiErrMgr& errors, IDataUtilityProgressInterface& progress,
                             bool vorbex) = 0;
    virtual int GetPermissionLevel() = 0;
    virtual int GetContentDataType() = 0;

    const std::string& GetTypeName() const { return m_strTypeName; }

    // Removes the folders (and their journals) that killed imports left in the user's private
    // temporary folder; CreateTempDir does it first. A folder whose journal a running import
    // holds is kept.
    static void RemoveAbandonedTempDirs();

protected:
    // The hidden viewer window, made once per creator.
    bool EnsureViewerWindow();
    // Removes the folder CreateTempDir made, with everything in it, and its journal.
    void RemoveTempDir(const std::string& path);

    std::string m_strTypeName;
    int m_nDataType;
    int m_nDefaultPermissionLevel;
    CViewerTechWndEx m_wndViewer;
    bool m_bViewerCreated = false;

private:
    CIntentJournal m_tempJournal;
};
