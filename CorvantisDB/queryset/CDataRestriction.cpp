/*
 * Turns one condition, held as column ids, a kind and a value, into a piece of WHERE text. The
 * constructors fill only the members their kind needs, and GetSQL switches on m_nRestriction to
 * decide which of them to read, so kind and value member must match. Names, bound values and
 * refusals go through the owning composer, and what differs between engines goes through its
 * dialect. List texts built by QuoteTextList are taken apart again by ParseListText, so the two
 * must agree on quoting.
 */
#include "CorvantisDB/queryset/CDataRestriction.h"

#include "CorvantisDB/schema/CDbDialect.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "CorvantisDB/queryset/IQueryComposer.h"

#include <cctype>
#include <cstdint>

namespace {

// One item of a list text: a number as written, or a quoted text with its apostrophes undone.
struct SListItem {
    bool text = false;
    std::string value;
};

// Reads a list text made only of numbers and quoted texts (N'...' too) separated by commas;
// false when it is anything else. An empty or blank text is an empty list.
bool ParseListText(const std::string& text, std::vector<SListItem>& items)
{
    items.clear();
    size_t i = 0;
    auto blanks = [&] {
        // isspace is undefined for a negative char, hence the cast; bytes of UTF-8 text above 127
        // can be negative.
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
    };
    blanks();
    if (i == text.size())
        return true;
    for (;;) {
        blanks();
        SListItem item;
        // The N is skipped only when a quote follows it. Any other N falls to the number branch
        // and is refused there.
        if (i < text.size() && (text[i] == 'N' || text[i] == 'n') && i + 1 < text.size() && text[i + 1] == '\'')
            ++i;
        if (i < text.size() && text[i] == '\'') {
            item.text = true;
            for (++i;; ++i) {
                if (i >= text.size())
                    return false;
                // Two apostrophes stand for one: the first is skipped and the second is added
                // below. A single one ends the text, and running out of input before it refuses
                // the list.
                if (text[i] == '\'') {
                    if (i + 1 < text.size() && text[i + 1] == '\'')
                        ++i;
                    else
                        break;
                }
                item.value += text[i];
            }
            ++i;
        } else {
            const size_t start = i;
            if (i < text.size() && (text[i] == '-' || text[i] == '+'))
                ++i;
            const size_t digits = i;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
                ++i;
            // At least one digit is required. This refuses a lone sign, and also a missing item,
            // as after the last comma of "1,". Only an optional sign and digits can therefore
            // become a number item, which GetSQL relies on when it writes them out unbound.
            if (i == digits)
                return false;
            item.value = text.substr(start, i - start);
        }
        items.push_back(std::move(item));
        blanks();
        if (i == text.size())
            return true;
        if (text[i] != ',')
            return false;
        ++i;
    }
}

std::string NumberList(const std::vector<int32_t>& values)
{
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            out += ',';
        out += std::to_string(values[i]);
    }
    return out;
}

} // namespace

CDataRestriction::CDataRestriction(int32_t tableId, int32_t fieldId, int32_t number)
    : CDataModifier(tableId, mkRestriction), m_nFieldId(fieldId), m_nValue(number), m_nRestriction(rkEquals)
{
}

CDataRestriction::CDataRestriction(int32_t tableId, int32_t fieldId, uint32_t number)
    : CDataRestriction(tableId, fieldId, static_cast<int32_t>(number))
{
}

CDataRestriction::CDataRestriction(int32_t tableId, int32_t fieldId, int32_t number, ERestrictionKind kind)
    : CDataModifier(tableId, mkRestriction), m_nFieldId(fieldId), m_nValue(number), m_nRestriction(kind)
{
    // GetSQL reads only m_bValue for rkBool, so the number is reduced to a flag here and m_nValue
    // is cleared.
    if (kind == rkBool) {
        m_bValue = number != 0;
        m_nValue = 0;
    }
}

CDataRestriction CDataRestriction::Number64(int32_t tableId, int32_t fieldId, int64_t number, ERestrictionKind kind)
{
    // The constructor takes 32 bits, so it gets 0 and the full number is set afterwards;
    // 3000000000 would not survive being passed through it.
    CDataRestriction r(tableId, fieldId, 0, kind);
    if (kind != rkBool)
        r.m_nValue = number;
    else
        r.m_bValue = number != 0;
    return r;
}

CDataRestriction::CDataRestriction(int32_t tableId, int32_t fieldId, const char* text, ERestrictionKind kind)
    : CDataModifier(tableId, mkRestriction), m_nFieldId(fieldId), m_strValue(text), m_nRestriction(kind)
{
}

CDataRestriction::CDataRestriction(int32_t tableId, int32_t fieldId, const char* text, bool like)
    : CDataRestriction(tableId, fieldId, text, like ? rkLike : rkTextEquals)
{
}

CDataRestriction::CDataRestriction(int32_t tableId, int32_t fieldId, bool value)
    : CDataModifier(tableId, mkRestriction), m_nFieldId(fieldId), m_bValue(value), m_nRestriction(rkBool)
{
}

CDataRestriction::CDataRestriction(int32_t tableId, int32_t fieldId, int32_t tableId2, int32_t fieldId2,
                                   ERestrictionKind kind)
    : CDataModifier(tableId, mkRestriction), m_nFieldId(fieldId), m_nTableId2(tableId2), m_nFieldId2(fieldId2),
      m_nRestriction(kind)
{
}

CDataRestriction::CDataRestriction(int32_t tableId, int32_t fieldId, const std::vector<int32_t>& values,
                                   ERestrictionKind kind)
    : CDataModifier(tableId, mkRestriction), m_nFieldId(fieldId), m_values(values), m_nRestriction(kind)
{
}

CDataRestriction::CDataRestriction(int32_t tableId, int32_t fieldId, ERestrictionKind kind)
    : CDataModifier(tableId, mkRestriction), m_nFieldId(fieldId), m_nRestriction(kind)
{
}

CDataRestriction::CDataRestriction() : CDataModifier(mkRestriction)
{
    // No enumerator has this value, so GetSQL takes its default branch and writes an equality with
    // 0.
    m_nRestriction = -1;
}

CString CDataRestriction::QuoteTextList(const std::vector<CString>& texts)
{
    std::string out;
    for (size_t i = 0; i < texts.size(); ++i) {
        out += i ? ",'" : "'";
        // The apostrophe is doubled so that it does not end the quoted text: it's and b become
        // 'it''s','b'. An empty vector gives an empty text, which ParseListText reads as an empty
        // list.
        for (char c : texts[i].str())
            out += c == '\'' ? std::string("''") : std::string(1, c);
        out += '\'';
    }
    return CString(out);
}

CString& CDataRestriction::GetSQL(CString& sql, const IQueryComposer& owner) const
{
    const CDbDialect& dialect = owner.GetSqlDialect();
    const std::string column =
        std::string(owner.GetTableQualifier(m_nTableId)) + "." + std::string(owner.GetFieldName(m_nTableId, m_nFieldId));
    // A lambda, so that the second column's ids are looked up only for kinds that compare two
    // columns; in the others they are just 0.
    auto second = [&] {
        return std::string(owner.GetTableQualifier(m_nTableId2)) + "." +
               std::string(owner.GetFieldName(m_nTableId2, m_nFieldId2));
    };
    // A number that fits in 32 bits is bound, so that the statement's text is the same for
    // every value and stays prepared; PostgreSQL takes a bound value as the column's type, so
    // a wider one stays written out (an integer column compares with it as before).
    const bool bindable = m_nValue >= INT32_MIN && m_nValue <= INT32_MAX;
    // Each call binds one more value, so call it once for every place the number takes in the
    // text. 7 is bound, while 3000000000 is written out.
    auto number = [&] {
        return bindable ? owner.BindValue(_variant_t(static_cast<int32_t>(m_nValue))) : std::to_string(m_nValue);
    };
    std::string text;
    switch (m_nRestriction) {
    case rkTextEquals: {
        // A GUID column compares GUID values by its own type or collation; a case-blind text
        // form would override it (and PostgreSQL has no lower() of a uuid).
        const std::string value = owner.BindValue(_variant_t(m_strValue.str()));
        text = (owner.GetFieldKind(m_nTableId, m_nFieldId) == DBF_GUID ? column + " = " + value
                                                                         : dialect.CaseBlindEquals(column, value)) +
               " ";
        break;
    }
    // Both cases compare with false, so true means "not false": in a numeric flag column 1 and -1
    // would both match.
    case rkBool: text = column + (m_bValue ? " != " : " = ") + dialect.BoolLiteral(false) + " "; break;
    case rkNotEquals: text = column + " <> " + number() + " "; break;
    case rkGreater: text = column + " > " + number() + " "; break;
    case rkLess: text = column + " < " + number() + " "; break;
    case rkGreaterOrEqual: text = column + " >= " + number() + " "; break;
    case rkLessOrEqual: text = column + " <= " + number() + " "; break;
    case rkFieldEquals: text = column + " = " + second() + " "; break;
    case rkFieldLeftOuter:
    case rkFieldRightOuter: {
        std::string refusal;
        text = dialect.OuterComparison(column, m_nRestriction == rkFieldLeftOuter ? "*=" : "=*", second(), &refusal);
        // The dialect reports through refusal that it cannot express the outer comparison, and the
        // reason is passed on to the composer.
        if (!refusal.empty())
            owner.RefuseComposition(refusal);
        break;
    }
    case rkLike:
        // "%" and "_" stay the caller's wildcards; a backslash is itself.
        text = dialect.CaseBlindLike(column, owner.BindValue(_variant_t(CDbDialect::LikePattern(m_strValue.str())))) +
               " ";
        break;
    // This needs no parentheses of its own because AND binds tighter than OR. The rkEmpty form
    // below contains an OR and would be torn apart by a neighbouring AND without them.
    case rkNotEmpty: text = column + " IS NOT NULL AND " + column + " != '' "; break;
    case rkEmpty: text = "(" + column + " IS NULL OR " + column + " = '') "; break;
    case rkInText:
    case rkNotInText: {
        std::vector<SListItem> items;
        if (!ParseListText(m_strValue.str(), items)) {
            owner.RefuseComposition("The IN list of " + column +
                                    " is not a list of numbers and quoted texts: " + m_strValue.str());
            break;
        }
        // An empty list matches no row (and NOT IN an empty list every row).
        if (items.empty()) {
            text = m_nRestriction == rkInText ? "(1 = 0) " : "(1 = 1) ";
            break;
        }
        // Numbers were read digit by digit and stand as written; texts are bound.
        std::string list;
        for (const SListItem& item : items)
            list += (list.empty() ? "" : ",") + (item.text ? owner.BindValue(_variant_t(item.value)) : item.value);
        text = column + (m_nRestriction == rkInText ? " IN ( " : " NOT IN ( ") + list + " ) ";
        break;
    }
    case rkBitsSet: {
        // The mask is bound in a statement of its own because C++ does not fix which operand of +
        // is evaluated first. All bits of the mask must be set: with mask 6 a column value of 7
        // matches (7 & 6 = 6), but 4 does not (4 & 6 = 4).
        const std::string mask = number(); // the markers in the order of the text
        text = "((" + column + " & " + mask + " ) = " + number() + ") ";
        break;
    }
    case rkBitClear: text = dialect.BitClear(column, static_cast<int32_t>(m_nValue)); break;
    case rkIsNull: text = "(" + column + " IS NULL) "; break;
    case rkIsNotNull: text = "(" + column + " IS NOT NULL) "; break;
    case rkInValues:
    case rkNotInValues:
        if (m_values.empty())
            text = m_nRestriction == rkInValues ? "(1 = 0) " : "(1 = 1) ";
        else
            text = column + (m_nRestriction == rkInValues ? " IN ( " : " NOT IN ( ") + NumberList(m_values) + " ) ";
        break;
    // rkEquals has no case of its own and is written here, as is a kind that is not listed above.
    default: text = column + " = " + number() + " "; break;
    }
    std::string out;
    // The two counts need not be equal within one condition: a group can open at this one and
    // close at a later one. They must balance over the whole clause. The m_bOr connector is not
    // written here.
    for (int i = 0; i < m_nOpenParens; ++i)
        out += "( ";
    out += text;
    for (int i = 0; i < m_nCloseParens; ++i)
        out += ") ";
    // The text replaces what sql held; nothing is appended to it.
    sql = out;
    return sql;
}
