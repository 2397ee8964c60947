/*
 * Builds the SQL text of one WHERE condition and judges whether the condition may be used.
 * Comparison steers both: GetText picks the operator by it, IsValid the check. GetText does not
 * ask IsValid, so a caller has to do that first. The texts end in a blank, so that fragments can
 * be set one after another.
 */
#include "kestrinconverter/tables/CQueryCondition.h"

#include "CorvantisDB/schema/CDbDialect.h"
#include "kestrinconverter/tables/CKestrinQueryDatabase.h"

namespace KestrinConv {

namespace {

// "%" and "_" of a LIKE value matched as themselves, with '!' as the escape character.
std::string LikeLiteral(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        // The escape character needs escaping too, or it would take the character after it along:
        // "50%!" becomes "50!%!!".
        if (c == '%' || c == '_' || c == '!')
            out += '!';
        out += c;
    }
    return out;
}

// "1, 2 ,3": decimal numbers (an optional minus) separated by commas and blanks.
bool IsDecimalList(const std::string& list)
{
    size_t i = 0;
    const size_t n = list.size();
    auto blanks = [&] {
        while (i < n && list[i] == ' ')
            ++i;
    };
    blanks();
    if (i == n)
        return false;
    // Each round takes one number and the comma after it. A comma must lead to another number, so
    // "1,-2" passes while "1," and "1 2" do not. The size of a number is not checked.
    for (;;) {
        if (i < n && list[i] == '-')
            ++i;
        const size_t digits = i;
        while (i < n && list[i] >= '0' && list[i] <= '9')
            ++i;
        if (i == digits)
            return false;
        blanks();
        if (i == n)
            return true;
        if (list[i] != ',')
            return false;
        ++i;
        blanks();
    }
}

} // namespace

CQueryCondition::CQueryCondition(int32_t tableId, int32_t fieldId, int32_t longValue, int32_t comparison)
    : CQueryModifier(tableId, kCondition), FieldId(fieldId), LongValue(longValue), Comparison(comparison)
{
}

CQueryCondition::CQueryCondition(int32_t tableId, int32_t fieldId, int32_t secondTableId, int32_t secondFieldId,
                                 int32_t comparison)
    : CQueryModifier(tableId, kCondition), FieldId(fieldId), SecondTableId(secondTableId),
      SecondFieldId(secondFieldId), Comparison(comparison)
{
}

bool CQueryCondition::IsValid() const
{
    switch (Comparison) {
    case kLeftOuter:
    case kRightOuter:
        return false;
    case kInList:
    case kNotInList:
        // GetText writes the list unquoted, so its form decides here and the Valid flag is not
        // looked at.
        return IsDecimalList(TextValue);
    default:
        return Valid;
    }
}

std::string CQueryCondition::GetText(const CKestrinQueryDatabase& db) const
{
    const CDbDialect& d = db.GetDialect();
    const std::string field = db.GetTableAlias(TableId) + "." + db.GetFieldName(TableId, FieldId);
    const std::string number = std::to_string(LongValue);
    std::string text;
    switch (Comparison) {
    case kTextEqual:
        text = field + " = " + d.TextLiteral(TextValue) + " ";
        break;
    case kBoolEqual:
        text = field + " = " + d.BoolLiteral(BoolValue) + " ";
        break;
    case kNotEqual:
        text = field + " <> " + number + " ";
        break;
    case kGreater:
        text = field + " > " + number + " ";
        break;
    case kLess:
        text = field + " < " + number + " ";
        break;
    case kGreaterOrEqual:
        text = field + " >= " + number + " ";
        break;
    case kLessOrEqual:
        text = field + " <= " + number + " ";
        break;
    case kColumnEqual:
    case kLeftOuter:
    case kRightOuter: {
        const char* op = Comparison == kColumnEqual ? " = " : Comparison == kLeftOuter ? " *= " : " =* ";
        text = field + op + db.GetTableAlias(SecondTableId) + "." + db.GetFieldName(SecondTableId, SecondFieldId) + " ";
        break;
    }
    case kContains:
        // Escaping comes before quoting, and the outer "%" are added in between, so they stay
        // wildcards: "5%" gives the pattern "%5!%%".
        text = field + " LIKE " + d.TextLiteral("%" + LikeLiteral(TextValue) + "%") + " ESCAPE '!' ";
        break;
    case kNotEmpty:
        text = field + " IS NOT NULL AND " + field + " <> " + d.TextLiteral("") + " ";
        break;
    case kEmptyOrNull:
        // The parentheses hold the OR together beside an AND; the AND pair of kNotEmpty needs
        // none, as AND binds tighter.
        text = "(" + field + " IS NULL OR " + field + " = " + d.TextLiteral("") + ") ";
        break;
    case kInList:
        text = field + " IN ( " + TextValue + " ) ";
        break;
    case kNotInList:
        text = field + " NOT IN ( " + TextValue + " ) ";
        break;
    case kBitSet:
    case kBitClear:
        // LongValue must be the bit's weight, a power of two, not its position. For a field of 6,
        // weight 4 gives 6 / 4 = 1 and 1 mod 2 = 1, so set; weight 1 gives 6 mod 2 = 0, so clear.
        text = "( ( " + d.Modulo("( " + d.IntegerDivide("(" + field + ")", number) + " )", "2") + " ) = " +
               (Comparison == kBitSet ? "1" : "0") + ") ";
        break;
    case kIsNull:
        text = "(" + field + " IS NULL) ";
        break;
    case kIsNotNull:
        text = "(" + field + " IS NOT NULL) ";
        break;
    default:
        text = field + " = " + number + " ";
        break;
    }
    std::string open;
    // The two counts are independent, so a group can open in one condition and close in a later
    // one.
    for (int32_t i = 0; i < OpenParentheses; ++i)
        open += "( ";
    text.insert(0, open);
    for (int32_t i = 0; i < CloseParentheses; ++i)
        text += ") ";
    return text;
}

} // namespace KestrinConv
