#pragma once
// The forms of generated query text that differ between the engines. With no dialect the
// forms are the T-SQL ones the query sets were designed with; with an engine's dialect they
// are that engine's equivalents. A form that an engine cannot express is answered empty with
// the reason in *refusal.
#include "CorvantisDB/CDbDialect.h"

#include <string>

namespace QueryDialect {

// Text equality, without regard to case on every engine (as the server compares text).
std::string TextEquals(const CDbDialect* dialect, const std::string& left, const std::string& literal);
// LIKE, without regard to case.
std::string Like(const CDbDialect* dialect, const std::string& left, const std::string& literal);
// The false value a bit column is compared with.
std::string BitFalse(const CDbDialect* dialect);
// True when the column divided by the number (integer division) is even.
std::string BitClear(const CDbDialect* dialect, const std::string& column, int32_t number);
// The old outer-join comparison (*= or =*); no engine here has it.
std::string OuterComparison(const CDbDialect* dialect, const std::string& left, const char* op,
                            const std::string& right, std::string* refusal);
// The date part of a date/time expression, as a value of the same kind.
std::string DateOnly(const CDbDialect* dialect, const std::string& expression);
// Where a row window goes: T-SQL writes TOP after SELECT, the engines a LIMIT at the end.
bool WindowIsTop(const CDbDialect* dialect);
std::string WindowLimit(const CDbDialect* dialect, int32_t rows);

} // namespace QueryDialect
