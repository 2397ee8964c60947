#pragma once
// The address of the first Ethernet adapter, "-" followed by its bytes as colon-separated
// upper-case hex ("-00:1A:2B:3C:4D:5E"); "-" alone without one.
#include <string>

class CCXMacAddress {
public:
    std::string Init();

private:
    std::string m_text = "-";
};
