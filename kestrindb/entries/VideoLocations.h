#pragma once
// The places a case looks for the videos of its transcripts, in order: folders on disk
// (optionally with their subfolders) and web locations of a video server with the case name
// and credentials to use there. Stored in the case table VideoLocations; older project files
// carry the list as one delimited text.
#include "kestrindb/content/CKestrinQuerySet.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <string>
#include <vector>

class CWebFile;

class CNGVideoLocation {
public:
    enum ELocationType : int32_t { eFolder = 0, eWeb = 1 };

    CNGVideoLocation() = default;
    CNGVideoLocation(const CString& path, bool searchSubDirs);
    CNGVideoLocation(const CString& address, const CString& caseName, const CString& userName, const CString& password);
    bool operator==(const CNGVideoLocation& other) const;
    bool operator!=(const CNGVideoLocation& other) const { return !(*this == other); }

    // False with the reason in message (none for an unknown type).
    bool IsValid(CString& message) const;
    // A web location's address; a folder's path with "\*" when its subfolders are searched and
    // "\" otherwise ("*" or nothing after a drive root such as C:\).
    CString GetDisplayString() const;

    int32_t m_nLocationType = eFolder;
    CString m_strLocation;
    // -1 until the location is placed in a list.
    int32_t m_nPrecedence = -1;
    bool m_bSearchSubDirs = false;
    CString m_strCaseName;
    CString m_strUserName;
    CString m_strPassword;
};

class CNGVideoLocationVector : public std::vector<CNGVideoLocation> {
public:
    // Appended with a precedence one above the highest (counted as at least 1).
    void AddLocation(const CNGVideoLocation& location);
    // Precedences 1, 2, 3 ... in list order.
    void Renumber();
    // The entry exchanges its contents with its neighbour; each position keeps its precedence.
    bool MoveDown(size_t index);
    bool MoveUp(size_t index);
    // Stable, by ascending precedence.
    void SortByPrecedence();
    bool Replace(size_t index, const CNGVideoLocation& location);
    // Removes the folder locations whose folder is not there; the number removed.
    int RemoveMissingFolders();
};

// The address-form message of a web location's address.
extern const char* const kVideoAddressFormMessage;

class CVideoLocationsQuerySet : public CKestrinQuerySet {
public:
    explicit CVideoLocationsQuerySet(IKestrinDB* database);

    // Rows are read by Load only.
    bool LoadCurrentRecord() override { return true; }
    bool SetDataToRecordset() override;
    int GetDataType() const override { return -1; }

    // The current row; false (logged) on any error.
    bool Load(CNGVideoLocation& location);
    // Appends every row that reads, in precedence order; false when the set does not open.
    bool LoadAll(CNGVideoLocationVector& locations);
    // Raises CCXException kind 3 "Failed to update video locations." when the rows cannot be
    // deleted.
    bool DeleteAll();
    // Replaces the stored list with the given one in one transaction: a failure leaves the
    // stored list as it was and raises CCXException kind 3 ("You do not have write access to
    // this project.", "Project database write failure." or "Failed to update video
    // locations.").
    bool SaveAll(const CNGVideoLocationVector& locations);

    CNGVideoLocation m_location;
};

// The text forms of the list, the checks of a location, the exchange with a video server and
// the lookup of a transcript's video file.
class CVideoLocationUtility {
public:
    // "F;S|N;path;" per folder, "V;address;case;user;encoded password;" per web location, each
    // text with ";" written as "&sc;". Reading stops at the first piece it does not know.
    static CNGVideoLocationVector GetLocationsFromString(const CString& text);
    static CString GetStringFromLocations(const CNGVideoLocationVector& locations);
    // Folders only, "path[*]" joined by ";" ("*" for subfolders searched).
    static CNGVideoLocationVector ImportLocationsFromQV9String(const CString& text);
    static CString GetLegacyStringFromLocations(const CNGVideoLocationVector& locations);
    // The password cipher: blank-padded Blowfish blocks as base-32 text, under the key of the
    // installation setting "VideoPasswordKey" (a built-in key without it).
    static CString EncodeString(const CString& text);
    // Always true; text that is not base-32 decodes to what its valid symbols give.
    static bool DecodeString(const CString& text, CString& out);
    static void FilterAppend(CString& out, const CString& text);
    static CString DeFilter(const CString& text);

    // ---- checks and the video server ----
    // A web location's address: http or https, host and exactly one site folder. plainHttp is
    // set for http.
    static bool TestUrl(const CNGVideoLocation* location, CString& message, bool& plainHttp);
    // True also for an address that fails TestUrl; false for no location or a folder.
    static bool IsVideoLocationHttps(const CNGVideoLocation* location);
    // Posts the request to the location's video service (the port of the address is used) and
    // leaves the reply body in reply; false with the worded failure in message. A server that
    // sends nothing for the service time-out fails the request.
    static bool ContactServer(CWebFile& request, CWebFile& reply, const CNGVideoLocation* location,
                              CString& message);
    // Milliseconds a request to a video service waits for data before it fails; 30 seconds
    // unless set.
    static uint32_t ServiceTimeout();
    static void SetServiceTimeout(uint32_t ms);
    // A folder must be there; a web location must take the login test. secure is set for https.
    static bool TestVideoPath(const CNGVideoLocation* location, CString& message, bool& secure);
    // The path of the video file: the first location (in list order) that has it; empty when
    // none has.
    static CString GetValidVideoPath(const CString& videoFile, const CString& transcript,
                                     const CNGVideoLocation* location);
    static CString GetValidVideoPath(const CString& videoFile, const CString& transcript,
                                     const CNGVideoLocation* location, CString& message);
    static CString GetValidVideoPath(const CString& videoFile, const CString& transcript,
                                     const CNGVideoLocationVector& locations);
    static CString GetValidVideoPath(const CString& videoFile, const CString& transcript,
                                     const CNGVideoLocationVector& locations, CString& message);
    // folder\file, else (with subFolders) the first hit below it; a symbolically linked folder is
    // never entered, so a link loop cannot hold the search.
    static bool GetValidVideoPathFromDir(const CString& folder, const CString& file, bool subFolders, CString& path);
    // The message of a failed exchange from the transport's error text and the reply body.
    static CString DecodeServerError(const CString& errorText, CWebFile& reply);
    // The text as XML character data: the five markup characters as entities, other control
    // characters but tab and line breaks as blanks, characters above 127 as numeric references
    // to their code points (bytes that are not UTF-8 read as Windows-1252).
    static CString FilterText(const CString& text);

    // The readers of the service's replies: the login test answers TestLoginOK, the video path
    // GetVideoUrlOK with the path as the text of its first child element.
    static bool ReadLoginReply(const std::string& reply, CString& message);
    static CString ReadVideoUrlReply(const std::string& reply, CString& message);
};
