/*
 * Supplies the text of the default lists. A target listed here has to match its LoadFileProps
 * constant letter for letter, as columns are recognised by exact comparison, so the two change
 * together.
 */
#include "wizard/loadfile/CLoadFileConstants.h"

const char* const CLoadFileConstants::k_szDefaultFieldDelims = ", ; | {space} {tab} ";
const char* const CLoadFileConstants::k_szDefaultTextQuals = "\" ' {none} ";
const char* const CLoadFileConstants::k_szDefaultRowDelims = "{newline} ";
const char* const CLoadFileConstants::k_szFieldMappings =
    "[none],Author,Bates End,Bates Number,Bates Start,BCC,Dossane Document GUID,CC,Custodian,Data Groups,Date,"
    "Date Accessed,Date Created,Date Modified,Date Printed,Date Received,Date Sent,Doc-Level Issues,"
    "Doc-Level Notes,Doc-Level Notes & Authors,File Name,File Path,File Path and Name,Title,To,Type";
