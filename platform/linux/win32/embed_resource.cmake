# Turns INPUT into a C++ source that registers its bytes as raw-data resource ID of the program.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.
#include \"win32/module_resource_table.h\"

namespace {
const unsigned char kData[${size}] = {
${bytes}
};
const ModuleResourceRegistration kRegistration(RT_RCDATA, MAKEINTRESOURCEA(${ID}), kData, ${size});
} // namespace
")
