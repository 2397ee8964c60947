/*
 * Gives modifiers without a text of their own an empty one.
 */
#include "kestrinconverter/tables/CQueryModifier.h"

namespace KestrinConv {

std::string CQueryModifier::GetText(const CKestrinQueryDatabase&) const
{
    return {};
}

} // namespace KestrinConv
