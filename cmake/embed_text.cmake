# Writes a C++ source that defines the text of one file as a function.
#   cmake -DINPUT=file -DOUTPUT=file.cc -DHEADER=name.h -DFUNCTION=name -P embed_text.cmake
# The bytes are written as numbers, so any text survives as it stands.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
# Sixteen bytes to a line.
string(REGEX REPLACE "(('[^']+',){16})" "\\1\n    " bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}"
"// Made by the build from ${name}; edit that file, not this one.
#include \"${HEADER}\"

namespace portrait {
namespace {
const char kText[] = {
    ${bytes}'\\0'};
}  // namespace

std::string ${FUNCTION}() { return std::string(kText, sizeof kText - 1); }

}  // namespace portrait
")
