#include "legacyimport/projects/CKestrinProjectConverter.h"

#include "platform/devkitcx/CCXLogger.h"

#include <mutex>

namespace {
std::mutex g_conversionLock;
KestrinProjectConversionMaker& ConversionMaker()
{
    static KestrinProjectConversionMaker maker;
    return maker;
}
} // namespace

bool CKestrinProjectConverter::AddUser(uint32_t number, const std::string& name)
{
    if (!m_pCaseUsers) {
        CXLogPPError("Failed to open VXN user table.");
        return false;
    }
    if (!m_pCaseUsers->AddUser(number, name)) {
        CXLogPPError("Failed to add new user to case database.");
        return false;
    }
    return true;
}

void SetKestrinProjectConversionMaker(KestrinProjectConversionMaker maker)
{
    std::lock_guard<std::mutex> hold(g_conversionLock);
    ConversionMaker() = std::move(maker);
}

bool HasKestrinProjectConversionMaker()
{
    std::lock_guard<std::mutex> hold(g_conversionLock);
    return static_cast<bool>(ConversionMaker());
}

std::unique_ptr<IKestrinProjectConversion> NewKestrinProjectConversion()
{
    KestrinProjectConversionMaker maker;
    {
        std::lock_guard<std::mutex> hold(g_conversionLock);
        maker = ConversionMaker();
    }
    return maker ? maker() : nullptr;
}
