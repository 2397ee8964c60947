#pragma once
// The auto tags of a case (the AutoTag table): phrases that the case's content is tagged with
// automatically, each with the user who made it (0 for none). The set reads and writes single
// tags and stores the lists of tags that imports bring, reusing a phrase already stored.
#include "fileutil/text/CNoiseWords.h"
#include "kestrindb/content/CKestrinQuerySet.h"
#include "platform/mfc/CString.h"

#include <string>
#include <vector>

// A list of the user interface as the auto-tag list fills it: items appended in order, each
// with its text and a number. The program's windows implement it over their list controls, so
// the case databases need no window library.
class IAutoTagListControl {
public:
    virtual ~IAutoTagListControl() = default;
    // The index of the new item, -1 when it could not be added.
    virtual int AppendItem(const std::string& text, int32_t data) = 0;
};

class CAutoTagQuerySet : public CKestrinQuerySet {
public:
    // Every tag, by phrase (unless the case orders the table otherwise).
    explicit CAutoTagQuerySet(IKestrinDB* database);
    ~CAutoTagQuerySet() override = default;

    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    int GetDataType() const override { return 26; }

    // Stores a new tag; the id is the new row's, -1 (logged) when it could not be stored.
    bool AddAutoTag(const CString& phrase, int32_t& id, int32_t userId);
    // The id of the stored tag with that phrase (compared as the column compares).
    bool FindAutoTag(const CString& phrase, int32_t& id);
    // The id of each phrase in order, a stored one reused, a new one stored; in one
    // transaction unless the database is in remote access. The out list is emptied first.
    bool AddAutoTags(const std::vector<CString>& phrases, std::vector<int32_t>& ids, int32_t userId);
    // Drops from both lists every later repetition of an id; lists of different lengths are
    // left alone (logged).
    static void CleanAutoTagList(std::vector<CString>& phrases, std::vector<int32_t>& ids);
    bool DeleteAutoTag(int32_t id);
    // Appends an item per tag in the set's order, its text the phrase and its data the id; the
    // set is opened when it is not. The number of items added; 0 (logged) when it cannot open.
    int FillListControl(IAutoTagListControl& list);

    int32_t m_nAutoTagId = 0;
    CString m_strPhrase;
    int32_t m_nUserId = 0;
};

// The tag of that id (and user).
class CAutoTagByIDQuerySet : public CAutoTagQuerySet {
public:
    CAutoTagByIDQuerySet(IKestrinDB* database, int32_t id);
    CAutoTagByIDQuerySet(IKestrinDB* database, int32_t id, int32_t userId);
};

// Every tag: the tags are shared by the case's users, so the user does not restrict them.
class CAutoTagsByUserIDQuerySet : public CAutoTagQuerySet {
public:
    CAutoTagsByUserIDQuerySet(IKestrinDB* database, int32_t userId);
};

// Every tag, counted and listed without the phrases that are noise words (the phrase lower
// cased against the noise-word list of the default file, created empty when missing).
class CAutoTagsByUserIDWithoutNoiseQuerySet : public CAutoTagsByUserIDQuerySet {
public:
    CAutoTagsByUserIDWithoutNoiseQuerySet(IKestrinDB* database, int32_t userId);
    unsigned long GetCount() override;
    // The phrases that are no noise words, in row order, as stored.
    void GetPhrasesWithoutNoise(std::vector<CString>& phrases);
    // The list file; the default one unless set.
    void SetNoiseWordsPath(const std::string& path) { m_noiseWords.SetPath(path); }

private:
    bool IsNoise(const CString& phrase);
    CNoiseWords m_noiseWords;
};
