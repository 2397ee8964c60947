#pragma once
// The framework's invalid-argument exception: what its collections and their callers throw for an
// index outside the collection.
#include <stdexcept>

class CInvalidArgException : public std::invalid_argument {
public:
    CInvalidArgException() : std::invalid_argument("The parameter is incorrect.") {}
};
