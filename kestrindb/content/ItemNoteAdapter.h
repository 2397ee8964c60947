#pragma once
// Doc-level notes: a note a user attaches to a content item, a row of TVRItemNote, and the
// adapter between its columns and the record.
#include "kestrindb/content/DBAdapter.h"

#include <cstdint>
#include <memory>

class CItemNote : public CDBDataObj {
public:
    enum EField : int { eNoteItemId, eParentItemId, eUserId, eNoteType, eNoteContent, eAuthor, eCreateDate, eNoteDate };

    CItemNote();
    ~CItemNote() override = default;

    // Keeps the note type and the author.
    void Clear() override;
    // With its own id, its item, a note type and text.
    bool IsValid() const override;

    uint32_t GetNoteItemId() const { return m_nNoteItemId; }
    uint32_t GetParentItemId() const { return m_nParentItemId; }
    uint32_t GetUserId() const { return m_nUserId; }
    uint32_t GetNoteType() const { return m_nNoteType; }
    const CString& GetNoteContent() const { return m_strNoteContent; }
    const CString& GetAuthor() const { return m_strAuthor; }
    const COleDateTime& GetCreateDate() const { return m_dtCreateDate; }
    const COleDateTime& GetNoteDate() const { return m_dtNoteDate; }
    void SetNoteItemId(uint32_t v) { SetField(eNoteItemId, m_nNoteItemId, v); }
    void SetParentItemId(uint32_t v) { SetField(eParentItemId, m_nParentItemId, v); }
    void SetUserId(uint32_t v) { SetField(eUserId, m_nUserId, v); }
    void SetNoteType(uint32_t v) { SetField(eNoteType, m_nNoteType, v); }
    void SetNoteContent(const CString& v) { SetField(eNoteContent, m_strNoteContent, v); }
    void SetAuthor(const CString& v) { SetField(eAuthor, m_strAuthor, v); }
    void SetCreateDate(const COleDateTime& v) { SetField(eCreateDate, m_dtCreateDate, v); }
    void SetNoteDate(const COleDateTime& v) { SetField(eNoteDate, m_dtNoteDate, v); }

private:
    friend class CItemNoteAdapter;
    uint32_t m_nNoteItemId = 0;
    uint32_t m_nParentItemId = 0;
    uint32_t m_nUserId = 0;
    uint32_t m_nNoteType = 1;
    CString m_strNoteContent;
    CString m_strAuthor;
    COleDateTime m_dtCreateDate;
    COleDateTime m_dtNoteDate;
};

class CItemNoteAdapter : public CBaseDBAdapter {
public:
    explicit CItemNoteAdapter(std::shared_ptr<CItemNote> note = std::make_shared<CItemNote>());
    // TVRItemNote alone. A NULL date, or day 0, reads as a null date without touching the flag
    // words; a user id of 0 is written as NULL.
    bool RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex) override;

private:
    std::shared_ptr<CItemNote> m_pNote;
};
