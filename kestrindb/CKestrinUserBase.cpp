/*
 * Builds the default user purely from the header's member initialisers.
 */
#include "kestrindb/CKestrinUserBase.h"

CKestrinUserBase::CKestrinUserBase() = default;
