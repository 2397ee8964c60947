#pragma once
// The content file creator for content that ends up in a case database: the permission level of
// the case user, the PEX content kind of the data type, and the import roads. The content store
// is the subclass's.
#include "contentfiles/CContentFileCreator.h"

#include <functional>
#include <memory>

namespace QvImage {
class CQvImage;
}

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
};
