# Writes OUTPUT, a C++ source holding the bytes of each file of INPUTS (names separated by
# "|") for the table of demo_files.h, each named by its path under BASE. Run by the build
# whenever a demo file changes.
string(REPLACE "|" ";" inputs "${INPUTS}")
set(arrays "")
set(table "")
set(index 0)
foreach(input IN LISTS inputs)
  file(READ "${input}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  # Sixteen bytes a line keep the generated source readable.
  string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
  string(REPEAT "0x..," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
  file(RELATIVE_PATH name "${BASE}" "${input}")
  string(APPEND arrays "const unsigned char File${index}[] = {\n    ${bytes}0};\n\n")
  string(APPEND table "    {\"${name}\", File${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new"
"// Generated from the demo board's files by embed_demo_files.cmake; do not edit.
#include \"terminal/setup/demo_files.h\"

namespace quibe::terminal {

namespace {

${arrays}}  // namespace

const EmbeddedFile DemoFiles[] = {
${table}    {nullptr, nullptr, 0},
};

}  // namespace quibe::terminal
")
# Only a changed source is replaced, so an unchanged one is not compiled again.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
