/*
 * Ties an export to one open document through pointers to its live caches, its business identifier
 * and callbacks.
 */
#include "qvadmin/CAdminDocExport.h"

#include "qvadmin/CAdminDoc.h"

SExportSources MakeExportSources(CAdminDoc& doc)
{
    SExportSources sources;
    sources.m_pCases = &doc.m_mapCases;
    sources.m_pUsers = &doc.m_mapUsers;
    sources.m_pQuarrels = &doc.m_mapQuarrels;
    sources.m_businessId = doc.m_businessId;
    // These fetches also reconcile the document's caches, so an entry reached through the pointers
    // above can change or disappear during a call.
    sources.m_getUser = [&doc](const QVFC::LIdent& user) { return doc.GetUser(user); };
    sources.m_getQuarrel = [&doc](const QVFC::LIdent& group) { return doc.GetQuarrel(group); };
    sources.m_getCase = [&doc](const QVFC::LIdent& caseIdent) { return doc.GetCase(caseIdent); };
    // The exporter has logged the exception already.
    sources.m_onReportException = [&doc](const QVDB::Exception&) { doc.RequestClose(); };
    return sources;
}
