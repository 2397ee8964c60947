/*
 * Runs one administration step and turns a COM error into false, with its description logged and
 * left in error; other exceptions pass through, and success leaves error untouched.
 */
#include "CorvantisDB/schema/IDbEngineAdmin.h"

#include "platform/ado/AdoError.h"
#include "platform/devkitcx/CCXLogger.h"

bool IDbEngineAdmin::Run(const char* what, std::string& error, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const ado::ComError& e) {
        error = e.Description();
        CXLOG_REPORT(CXLOG_ERROR, std::string(what) + ": " + error);
        return false;
    }
}
