/*
 * Gives a search client constant answers, with no state read or changed.
 */
#include "wordindex/tables/CDefaultSearchClientDBDelegate.h"

ESCResult CDefaultSearchClientDBDelegate::GetActiveBuildID(uint32_t& build, uint32_t& wordWheelBuild,
                                                           uint32_t& status, bool)
{
    build = 0;
    wordWheelBuild = 0;
    status = 0;
    return ESCR_OK;
}

ESCResult CDefaultSearchClientDBDelegate::GetMajorVersion(uint32_t& version)
{
    version = 2;
    return ESCR_OK;
}

ESCResult CDefaultSearchClientDBDelegate::GetMinorVersion(uint32_t& version)
{
    version = 2;
    return ESCR_OK;
}

// The id plays no part: every id of these two types counts as indexed, and no id of another type
// does.
bool CDefaultSearchClientDBDelegate::IsDocumentIndexed(uint32_t, uint32_t type)
{
    return type == NDocumentsTbl::eDocumentImages || type == NDocumentsTbl::eDocument;
}

bool CDefaultSearchClientDBDelegate::CreateBuild(uint32_t& build, uint32_t& wordWheelBuild, bool, bool)
{
    // The same pair as GetActiveBuildID gives, so a client works on build 0 whether it asks for a
    // build or creates one.
    build = 0;
    wordWheelBuild = 0;
    return true;
}
