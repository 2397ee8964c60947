#pragma once
// The Firebird layer in one include: database, transaction, statement, blob, dates and the
// client exception.
#include "platform/ibpp/IbppBlob.h"
#include "platform/ibpp/IbppDatabase.h"
#include "platform/ibpp/IbppDate.h"
#include "platform/ibpp/IbppException.h"
#include "platform/ibpp/IbppStatement.h"
#include "platform/ibpp/IbppText.h"
#include "platform/ibpp/IbppTransaction.h"
