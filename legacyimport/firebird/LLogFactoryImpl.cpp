/*
 * Builds and runs one INSERT into QVTransactionLog per call of Add. Two local helpers walk the
 * entry's fields and collect the column names and the values side by side, so the statement names
 * just the columns that have something to store. The date is handled apart from them, as it is
 * written in every row.
 */
#include "legacyimport/firebird/LLogFactoryImpl.h"

#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/StatementRun.h"
#include "repositorydb/model/QvdbException.h"

#include <string>
#include <vector>

namespace FBDB {

void LLogFactoryImpl::WriteLogEntry(int, const QVFC::LString&)
{
    QVDB::ThrowNotImplEx("ILogFactory::WriteLogEntry");
}

void LLogFactoryImpl::Add(const STransactionLogEntry& entry, uint32_t flags)
{
    constexpr int kIdentBytes = 8;
    std::string columns = "tx_date";
    std::vector<QVFC::LString> texts;
    // The column name and its value are appended together; the parameter numbers below rely on
    // both lists having the same order. An identifier of another length is skipped even when its
    // flag is set.
    const auto ident = [&](uint32_t bit, const char* column, const QVFC::LIdent& value) {
        if ((flags & bit) && value.GetLength() == kIdentBytes) {
            columns += std::string(", ") + column;
            texts.push_back(db_ident2hex(value));
        }
    };
    const auto text = [&](uint32_t bit, const char* column, const QVFC::LString& value) {
        if ((flags & bit) && !value.empty()) {
            columns += std::string(", ") + column;
            texts.push_back(value);
        }
    };
    ident(eLogBusiness, "tx_beuid", entry.m_business);
    ident(eLogUser, "tx_uuid", entry.m_user);
    text(eLogService, "tx_suid", entry.m_strService);
    text(eLogPermission, "tx_pmuid", entry.m_strPermission);
    ident(eLogCase, "tx_cuid", entry.m_case);
    ident(eLogQuarrel, "tx_quid", entry.m_quarrel);
    ident(eLogTranscript, "tx_tuid", entry.m_transcript);
    ident(eLogDs, "tx_dsuid", entry.m_ds);
    ident(eLogSession, "tx_snuid", entry.m_session);
    ident(eLogDocument, "tx_duid", entry.m_document);
    ident(eLogDocType, "tx_dtuid", entry.m_docType);
    ident(eLogIssue, "tx_iuid", entry.m_issue);
    ident(eLogAnnotation, "tx_auid", entry.m_annotation);
    ident(eLogGroup, "tx_guid", entry.m_group);
    ident(eLogIssueMark, "tx_muid", entry.m_issueMark);
    text(eLogType, "tx_type", entry.m_strType);
    text(eLogAction, "tx_action", entry.m_strAction);
    text(eLogInfo, "tx_info", entry.m_strInfo);
    const QVFC::LDate date = (flags & eLogOwnDate) ? entry.m_date : QVFC::LDate();

    // The first mark belongs to tx_date, which heads the column list. Flags 0x20002 with a valid
    // user and a non-empty action give the columns tx_date, tx_uuid, tx_action and the marks ?, ?,
    // ?.
    std::string marks = "?";
    for (size_t i = 0; i < texts.size(); ++i)
        marks += ", ?";
    RunStatements(Handle("ILogFactory::Add"), "ILogFactory::Add", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("INSERT INTO QVTransactionLog (" + columns + ") VALUES (" + marks + ")");
        st->Set(1, db_date2timestamp(date));
        // Parameters count from 1 and the date holds the first, so texts[0] goes to parameter 2.
        for (size_t i = 0; i < texts.size(); ++i)
            st->Set(static_cast<int>(i) + 2, texts[i]);
        st->Execute();
    });
}

} // namespace FBDB
