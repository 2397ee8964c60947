#pragma once
// The content file creator for content that ends up in a case database: the permission level of
// the case user, the PEX content kind of the data type, and the import roads. The content store
// is the subclass's.
#include "contentfiles/CContentFileCreator.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace QvImage {
class CQvImage;
}
class CKestrinDB;
class CPexAuxData;
class CReaderPEX;

class CKestrinDBContentFileCreator : public CContentFileCreator {
public:
    using CContentFileCreator::CContentFileCreator;

    bool IsPermissionLevelFourOrMore() override { return GetPermissionLevel() >= 4; }
    // 19 pleadings 2, 20 research 3, 30 outlines 4, every other data type 1.
    int GetPexContentKind() override;
    bool ImportAsImage(CDataImportData& record, const std::string& guid, uint32_t& pageCount, CMultiErrMgr& errors,
                       IDataUtilityProgressInterface* progress) override;
    // A document through the document filter: page and word XML packed with it (the one export
    // road of the viewer layer, with its settings and fallback).
    bool ImportAsViewerTech(CDataImportData& record, const std::string& guid, uint32_t& pageCount,
                            CMultiErrMgr& errors, IDataUtilityProgressInterface& progress) override;
    // An existing PEX: stored under its own GUID, its OCR moved to the case's OCR file, its
    // metadata filling the record's gaps.
    bool ImportAsPEX(const std::string& file, CDataImportData& record, std::string& guid, bool& isImage,
                     uint32_t& pageCount, CMultiErrMgr& errors, IDataUtilityProgressInterface& progress) override;
    // The GUID a PEX file names its exhibit by; empty when it names none or cannot be read.
    static std::string GuidOfPEX(const std::string& file);
    // The GUID (a GUID text) that a PEX without one of its own is stored under, in place of a new
    // one: a caller that noted it before the import finds the exhibit again. Empty: a new one.
    void SetGuidForUnnamedPEX(std::string guid) { m_strUnnamedPexGuid = std::move(guid); }
    // What ImportAsPEX gives for a PEX file already stored whole under the GUID (the record
    // filled from the file, its image flag and page count), for a caller that adopts the
    // exhibit a killed run of it stored; false when the file does not read.
    bool AdoptStoredPEX(const std::string& file, CDataImportData& record, const std::string& guid, bool& isImage,
                        uint32_t& pageCount);
    // Of the GUIDs, those the case's rows name (content a stored item has): false when that
    // cannot be told. The base keeps no rows to ask.
    virtual bool RowsNaming(const std::vector<std::string>& guids, std::set<std::string>& named);
    bool ImportAsVbx(std::string file, CMultiErrMgr& errors, IDataUtilityProgressInterface& progress,
                     bool vorbex) override;
    // The registered case user's level, else the default level.
    int GetPermissionLevel() override;
    int GetContentDataType() override { return m_nDataType; }

    // Makes the image objects of the image road (with PDF support or without); tests give their
    // own to watch or fail the saves. Null restores the image library's.
    using ImageMaker = std::function<std::unique_ptr<QvImage::CQvImage>(bool pdf)>;
    static void SetImageMaker(ImageMaker maker);

protected:
    // The record's navigation category names the content; the lower-cased name is given back.
    std::string RefreshTypeName(const CDataImportData& record);
    // Turns the factory's code for the built file into a reason and puts the file into the store;
    // the image road also deletes it for remote stores and fetches the stored file back.
    bool PlaceBuiltFile(int code, const std::string& built, const std::string& guid, const std::string& title,
                        CMultiErrMgr& errors, bool imageRoad);
    static std::unique_ptr<QvImage::CQvImage> MakeImage(bool pdf);

private:
    // Reads the PEX's auxiliary data with the case's custom property definitions; the database
    // of the registry, or null.
    bool ReadPEXData(CReaderPEX& reader, CPexAuxData& data, CKestrinDB*& db);

    std::string m_strUnnamedPexGuid;
};
