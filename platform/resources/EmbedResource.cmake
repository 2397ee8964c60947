# Writes one resource file as a C++ source that registers its bytes at start-up.
# Variables: IN, OUT, TYPE, NAME, ENGINE, IDENT.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUT}.tmp
"// Generated from ${IN}; do not edit.
#include \"platform/resources/Resources.h\"

namespace {
const unsigned char ${IDENT}_data[] = {
    ${bytes}0x00};
const TavrelResources::Registration ${IDENT}_registration(\"${TYPE}\", \"${NAME}\", \"${ENGINE}\",
                                                          ${IDENT}_data, ${size});
} // namespace
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
