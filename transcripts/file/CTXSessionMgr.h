#pragma once
// Hands out one shared reader per transcript file, counting its users, and deletes or moves a
// transcript only when no reader holds it. Readers are shared by the file's identity (device
// and inode), so two names of one file share a reader and two files never do. One manager is
// process-wide (GetInstance); a caller on another thread makes a manager of its own.
#include "transcripts/file/CTXFile.h"

#include <string>

class CTXSessionMgr {
public:
    CTXSessionMgr() = default;
    virtual ~CTXSessionMgr();
    CTXSessionMgr(const CTXSessionMgr&) = delete;
    CTXSessionMgr& operator=(const CTXSessionMgr&) = delete;

    // The process-wide manager, created on the first call; DeleteInstance ends it.
    static CTXSessionMgr* GetInstance();
    static void DeleteInstance();

    // A reader with one more use, or null. The password is passed on when the file is opened.
    virtual CTXFile* FindOrOpen(const char* path, const char* password);
    // Gives back one use and clears the pointer.
    virtual void Release(CTXFile*& reader);
    virtual int GetReserved() const { return 0; }
    virtual void CloseAll();
    virtual void Idle() {}
    virtual bool IsManaged(const CTXFile* reader) const;
    virtual void DeleteReader(CTXFile*& reader);
    virtual bool DeleteTranscriptFile(const char* path, bool* accessDenied);
    virtual bool MoveTranscriptFile(const char* path, const char* newPath, bool* accessDenied);
    virtual int GetPageCount(const char* path);
    virtual int32_t GetPageNumber(const char* path, int pageIndex);
    // A new, opened reader that no list holds, or null.
    virtual CTXFile* CreateAndOpen(const char* path, const char* password);

    static bool IsEnvelope(const char* path);
    static bool IsEnciphered(const char* path);
    static bool CheckPassword(const char* path, const char* password);
    // Writes the transcript the source holds (plain, enveloped or protected) to the target as a
    // plain transcript file, readable only by its owner; see the notes in the source file. A
    // source whose stored CRC does not match is refused with the error "XERR_FILECORRUPT" and
    // its message (XGetErrorText), and nothing is written.
    bool ExtractTranscript(const char* target, const char* source, bool* passwordRequired, int32_t* auxOffset,
                           const char* password, std::string* passwordCopy, bool raw);

    CTXFile* GetListHead() const { return m_head; }

private:
    CTXFile* Find(const char* path, const char* password, bool putInFront, bool openWhenMissing);
    void Unlink(CTXFile* reader);
    void PushFront(CTXFile* reader);

    CTXFile* m_head = nullptr;
};

// The process-wide manager (CTXSessionMgr::GetInstance).
CTXSessionMgr* ZelGetSessionMgr();
