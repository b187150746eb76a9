# Writes a C++ source that holds a text file's content, so that the program carries it with no
# file read at run time. Run as a script (cmake -P) by embed_text() below at build time:
#   -DINPUT=file -DOUTPUT=file.cc -DHEADER=name.h -DFUNCTION=Name
if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${INPUT}" content)
  # A raw string literal with a delimiter the text cannot hold ends only where meant.
  string(FIND "${content}" ")quorbix_text\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${INPUT} holds the literal's delimiter")
  endif()
  file(WRITE "${OUTPUT}.tmp"
       "// Made at build time from ${FILE_NAME}: edit that file instead.\n"
       "#include \"${HEADER}\"\n\nnamespace quorbix {\n\n"
       "std::string_view ${FUNCTION}() {\n"
       "  static constexpr char kText[] = R\"quorbix_text(${content})quorbix_text\";\n"
       "  return {kText, sizeof kText - 1};\n}\n\n}  // namespace quorbix\n")
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
  return()
endif()

# Adds to `target` a source made from `input` (relative to the current source folder) that
# defines `function`, declared in `header`, returning the file's text.
function(embed_text target input header function)
  get_filename_component(name "${input}" NAME_WE)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${name}_text.cc")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/${input} -DOUTPUT=${output}
            -DHEADER=${header} -DFUNCTION=${function} -DFILE_NAME=${input}
            -P "${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake"
    DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${input}" "${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake"
    COMMENT "Embedding ${input}"
    VERBATIM)
  # The rule lives in this folder; a target of another folder builds it through its own target.
  add_custom_target(${target}_${name}_text DEPENDS "${output}")
  add_dependencies(${target} ${target}_${name}_text)
  target_sources(${target} PRIVATE "${output}")
endfunction()
