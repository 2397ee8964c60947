#pragma once
// The plain decimal text of an OLE DECIMAL value and back, as SQL and the engines write numbers
// (no group separators, a point before the fraction).
#include "platform/mfc/Decimal.h"

#include <string>

// "-12.50" style text: digits with an optional sign and decimal point. False (value zeroed) for
// text that is no number or does not fit in 96 bits and 28 decimals.
bool DecimalFromText(const std::string& text, DECIMAL& out);
// The number in plain notation with as many decimals as the scale says ("-12.50", "0.001").
std::string DecimalToText(const DECIMAL& value);
