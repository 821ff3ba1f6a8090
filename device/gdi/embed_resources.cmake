# device/gdi/embed_resources.cmake: writes OUT, a C++ source that registers the pixel-art files
# FILES ("|"-separated) as the resources of the module it is linked into.
# Each text is stored after the marker of device/gdi/module_file_icons.h with its position, so
# the shell finds a program's icons in its file, in order, without running it.
string(REPLACE "|" ";" files "${FILES}")
set(body "")
set(texts "")
set(n 0)
foreach(file IN LISTS files)
    file(READ ${file} text)
    string(FIND "${text}" ")NLRES\"" bad)
    if(NOT bad EQUAL -1)
        message(FATAL_ERROR "${file} contains the text )NLRES\"")
    endif()
    get_filename_component(name ${file} NAME)
    string(APPEND texts "const char kText${n}[] = \"@noonlit-pxa@${n}\\n\" R\"NLRES(${text})NLRES\";\n")
    string(APPEND body "    {\"${name}\", kText${n} + sizeof \"@noonlit-pxa@${n}\\n\" - 1},\n")
    math(EXPR n "${n} + 1")
endforeach()
file(WRITE ${OUT}.tmp "// Generated from pixel-art resource files; do not edit.
#include \"device/gdi/module_resources.h\"

namespace {

${texts}
const NoonlitResourceFile kFiles[] = {
${body}};

struct Registration {
    Registration() { RegisterModuleResources(kFiles, kFiles, sizeof kFiles / sizeof kFiles[0]); }
    ~Registration() { UnregisterModuleResources(kFiles); }
} s_registration;

} // namespace
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
