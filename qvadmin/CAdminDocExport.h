#pragma once
// The exports over an open document: its caches, its business and its single-object fetches.
#include "qvadmin/CRepositoryExporter.h"

class CAdminDoc;

// Valid while the document lives; the report's repository exception requests the document's
// closing, as every repository exception of a command does.
SExportSources MakeExportSources(CAdminDoc& doc);
