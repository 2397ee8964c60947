#pragma once
// The exports over an open document: its caches, its business and its single-object fetches,
// and the child frame's three commands on them.
#include "qvadmin/lists/CRepositoryExporter.h"

class CAdminDoc;

// Valid while the document lives; the report's repository exception requests the document's
// closing, as every repository exception of a command does.
SExportSources MakeExportSources(CAdminDoc& doc);

// "Export Group/User List" (32873): a save dialog over the last path, the file, and the
// "Summary" of the users and groups that failed.
void OnExportUserList(CAdminDoc* doc);
// "Export Case List" (32874): a save dialog over the last path; the cached cases go to the
// report services, or, without cases, the heading line is written here.
void OnExportCaseList(CAdminDoc* doc);
// The repository report (32917): the report dialog's choice, the XML in the user folder, shown
// through the report services.
void OnRepositoryReport(CAdminDoc* doc);
