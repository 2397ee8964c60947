/*
 * Turns the Firebird client's errors, blobs and timestamps into the repository's own types, and
 * dates, identifiers and numbers into text. Both blob readers go through ReadWhole, which holds
 * the size limit, and FormatInCLocale relies on ScopedCLocale to switch the calling thread's
 * locale and put it back. Apart from that switch, which ends with the call, the functions share no
 * state.
 */
#include "legacyimport/firebird/DbHelpers.h"

#include "platform/win/MsFormat.h"
#include "repositorydb/model/QvdbException.h"

#include <cctype>
#include <clocale>
#include <cstdarg>
#include <locale.h>
#include <cstdio>
#include <string>

namespace FBDB {

namespace {
constexpr intptr_t kStatusNetworkError = 335544721;
constexpr intptr_t kStatusIoError = 335544344;

int32_t ErrorCodeOf(const ibpp::Exception& error)
{
    // The order counts: the single negative codes must come before the range, which holds them
    // too. -530 gives eErrForeignKey and -204 gives eErrNotFound; the engine code is asked only
    // outside the range, so -902 with kStatusNetworkError gives eErrNetwork.
    const int sqlCode = error.SqlCode();
    if (sqlCode == 100)
        return eErrNotFound;
    if (sqlCode == -530)
        return eErrForeignKey;
    if (sqlCode == -616)
        return eErrDependency;
    if (sqlCode == -803)
        return eErrUniqueKey;
    if (sqlCode <= -1 && sqlCode >= -899)
        return eErrNotFound;
    if (error.EngineCode() == kStatusNetworkError)
        return eErrNetwork;
    if (error.EngineCode() == kStatusIoError)
        return eErrNoDatabase;
    return eErrClient;
}
} // namespace

void ThrowIBPPEx(const char* origin, const ibpp::Exception& error)
{
    throw QVDB::Exception(QVDB::Exception::eSystem, origin, ErrorCodeOf(error), error.SqlCode(),
                          error.ErrorMessage().c_str());
}

ibpp::StatementPtr db_statement(const ibpp::DatabasePtr& database, const ibpp::TransactionPtr& transaction)
{
    return ibpp::StatementFactory(database, transaction);
}

namespace {
// The blob's bytes, opened and closed here; nothing is read beyond the limit.
std::string ReadWhole(const ibpp::BlobPtr& blob)
{
    blob->Open();
    int size = 0;
    blob->Info(&size, nullptr, nullptr);
    // Checked before any memory is taken; a blob of exactly 65536 bytes still passes. The blob is
    // closed first because the throw leaves the function.
    if (size > kMaxBlobBytes) {
        blob->Close();
        QVDB::ThrowSystemEx("db_blob2buffer", 3, 0, nullptr);
    }
    std::string bytes;
    if (size > 0) {
        bytes.resize(static_cast<size_t>(size));
        // Cut to the count Read reports, which may be below the size asked for.
        bytes.resize(static_cast<size_t>(blob->Read(bytes.data(), size)));
    }
    blob->Close();
    return bytes;
}
} // namespace

void db_blob2buffer(const ibpp::BlobPtr& blob, QVFC::LBuffer& buffer)
{
    const std::string bytes = ReadWhole(blob);
    if (bytes.empty())
        return;
    // The buffer becomes the blob, read from its start.
    QVFC::LBuffer whole;
    whole.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    whole.Seek(0);
    buffer = std::move(whole);
}

void db_blob2string(const ibpp::BlobPtr& blob, QVFC::LString& text)
{
    const std::string bytes = ReadWhole(blob);
    if (bytes.empty())
        return;
    text = ibpp::FromStored(bytes);
}

void db_settextblob(ibpp::Statement& st, int param, const QVFC::LString& text, const ibpp::TransactionPtr& tr)
{
    if (text.empty()) {
        st.SetNull(param);
        return;
    }
    auto blob = ibpp::BlobFactory(st.GetDatabase(), tr);
    blob->Create();
    blob->Write(std::string_view(text));
    blob->Close();
    st.Set(param, blob);
}

QVFC::LDate db_timestamp2date(const ibpp::Timestamp& timestamp)
{
    // The constructor takes years from 1900 and months from 0, while Year() gives the full year:
    // 15 March 2004 goes in as 104 and 2, and db_date2timestamp has only the month to correct.
    return QVFC::LDate(timestamp.Year() - 1900, timestamp.Month() - 1, timestamp.Day(), timestamp.Hour(),
                       timestamp.Minute(), timestamp.Second());
}

ibpp::Timestamp db_date2timestamp(const QVFC::LDate& date)
{
    return ibpp::Timestamp(date.Year(), date.Month() + 1, date.Day(), date.Hour(), date.Minute(), date.Second());
}

QVFC::LString db_date2text(const QVFC::LDate& date)
{
    return QVFC::LString::Formatted("'%04d-%02d-%02d %02d:%02d:%02d'", date.Year(), date.Month() + 1, date.Day(),
                                    date.Hour(), date.Minute(), date.Second());
}

QVFC::LString db_ident2hex(const QVFC::LIdent& ident)
{
    QVFC::LString text = ident.ToHexString();
    // The cast matters: toupper is undefined for a negative char.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

QVFC::LString db_ident2text(const QVFC::LIdent& ident)
{
    return QVFC::LString("'") + db_ident2hex(ident) + "'";
}

QVFC::LString db_int2text(int32_t value)
{
    return QVFC::LString(std::to_string(value));
}

namespace {
// The C locale made current for the calling thread while the object lives.
class ScopedCLocale {
public:
    ScopedCLocale() : m_locale(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0)))
    {
        // If no locale could be made, the thread's own stays current and the destructor does
        // nothing.
        if (m_locale)
            m_previous = uselocale(m_locale);
    }
    ~ScopedCLocale()
    {
        if (m_locale) {
            // The old locale goes back first, as a locale still in use must not be freed.
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    // A copy would free the same locale twice.
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t m_locale;
    locale_t m_previous = static_cast<locale_t>(0);
};
} // namespace

QVFC::LString FormatInCLocale(const char* format, ...)
{
    // Lives until the return, so the locale is put back even when formatting throws.
    ScopedCLocale cLocale;
    va_list args;
    va_start(args, format);
    std::string text = FormatStringV(format, args);
    va_end(args);
    return QVFC::LString(std::move(text));
}

} // namespace FBDB
