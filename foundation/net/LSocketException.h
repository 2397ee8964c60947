#pragma once
// A failed socket call: the Winsock error code at construction, and a message that ends in
// the code's symbolic name.
#include "foundation/text/LException.h"

namespace QVFC {

class LSocketException : public LSystemException {
public:
    LSocketException();
    explicit LSocketException(const char* prefix);
    explicit LSocketException(const LString& prefix);

    // The symbolic name of a Winsock code; "No description available" for other codes.
    static const char* CodeName(int code);

private:
    void Fill(const char* prefix);
};

} // namespace QVFC
