# Writes a C++ source defining the bytes of a file as an array.
# cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=name -P EmbedFile.cmake
# defines `const std::uint8_t name[]` and `const std::size_t nameSize`.
foreach(var INPUT OUTPUT SYMBOL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "EmbedFile.cmake: ${var} is not set")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "EmbedFile.cmake: ${INPUT} is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# 16 bytes a line keeps the generated file readable in a diff or a debugger.
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)

set(text "// Generated from ${name} by EmbedFile.cmake; do not edit.\n")
string(APPEND text "#include <cstddef>\n#include <cstdint>\n\n")
string(APPEND text "extern const std::uint8_t ${SYMBOL}[];\n")
string(APPEND text "extern const std::size_t ${SYMBOL}Size;\n\n")
string(APPEND text "const std::uint8_t ${SYMBOL}[] = {\n    ${bytes}\n};\n")
string(APPEND text "const std::size_t ${SYMBOL}Size = sizeof(${SYMBOL});\n")
file(WRITE "${OUTPUT}.tmp" "${text}")
# Rewriting only on change spares a recompile when the generator's output is the same.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
