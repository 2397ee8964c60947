#pragma once
// The transaction log of a version 9 or 10 repository (QVTransactionLog): one row per Add, with
// the columns its flags choose.
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbContent.h"

#include <cstdint>

namespace FBDB {

// One logged change; each field goes to the column of its name.
struct STransactionLogEntry {
    QVFC::LDate m_date;          // tx_date, with flag 0x80000
    QVFC::LIdent m_business;     // tx_beuid
    QVFC::LIdent m_user;         // tx_uuid
    QVFC::LString m_strService;  // tx_suid
    QVFC::LString m_strPermission; // tx_pmuid
    QVFC::LIdent m_case;         // tx_cuid
    QVFC::LIdent m_quarrel;      // tx_quid
    QVFC::LIdent m_transcript;   // tx_tuid
    QVFC::LIdent m_ds;           // tx_dsuid
    QVFC::LIdent m_session;      // tx_snuid
    QVFC::LIdent m_document;     // tx_duid
    QVFC::LIdent m_docType;      // tx_dtuid
    QVFC::LIdent m_issue;        // tx_iuid
    QVFC::LIdent m_annotation;   // tx_auid
    QVFC::LIdent m_group;        // tx_guid
    QVFC::LIdent m_issueMark;    // tx_muid
    QVFC::LString m_strType;     // tx_type
    QVFC::LString m_strAction;   // tx_action
    QVFC::LString m_strInfo;     // tx_info
};

class LLogFactoryImpl : public QVDB::ILogFactory, public DBImpl {
public:
    // The flag bits of Add, each choosing its field's column.
    enum ELogFlag : uint32_t {
        eLogBusiness = 0x1, eLogUser = 0x2, eLogService = 0x4, eLogPermission = 0x8, eLogCase = 0x10,
        eLogQuarrel = 0x20, eLogTranscript = 0x40, eLogDs = 0x80, eLogNoColumn = 0x100, eLogSession = 0x200,
        eLogDocument = 0x400, eLogDocType = 0x800, eLogIssue = 0x1000, eLogAnnotation = 0x2000,
        eLogGroup = 0x4000, eLogIssueMark = 0x8000, eLogType = 0x10000, eLogAction = 0x20000, eLogInfo = 0x40000,
        eLogOwnDate = 0x80000,
    };

    explicit LLogFactoryImpl(QVFC::TPtr<IDatabase> database) : DBImpl(std::move(database)) {}

    QVFC::TPtr<QVDB::IEntity> CreateEntity() override { return {}; }
    int Count() override { return -1; }
    // Raises the not-implemented exception: the older repositories log only through Add.
    void WriteLogEntry(int level, const QVFC::LString& text) override;
    // No audit logger here.
    IAuditLogger* CreateAuditLogger(const QVFC::LIdent&) override { return nullptr; }

    // Writes one row: tx_date (the entry's date with eLogOwnDate, else now) and each column
    // whose flag is set and whose field qualifies (an identifier of exactly 8 bytes, a text
    // that is not empty); the others are left out without notice.
    void Add(const STransactionLogEntry& entry, uint32_t flags);
};

} // namespace FBDB
