#pragma once
// The T-SQL forms the statements were first written in: the reference the composed text is
// compared against, and the form text composed without an engine takes.
#include "CorvantisDB/schema/CDbDialect.h"

const CDbDialect& TSqlDialect();
