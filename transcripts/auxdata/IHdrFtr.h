#pragma once
// A header and footer theme object as the auxiliary data sees it when the object's rows replace a
// transcript's: the left, centre and right texts of rows 0 to 3. CHdrFtr implements it.
#include <string>

class IHdrFtr {
public:
    virtual ~IHdrFtr() = default;

    virtual std::string GetLeft(int row) const = 0;
    virtual std::string GetCenter(int row) const = 0;
    virtual std::string GetRight(int row) const = 0;
};
