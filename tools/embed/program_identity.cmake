# Each program's identity unit: its window icon, drawn at build time by the code that draws its installed
# icons (tools/common/program_icons), and the summary from its menu entry, compiled into the program so
# that it needs no file at run time.
add_executable(embed_program_identity ${CMAKE_CURRENT_LIST_DIR}/embed_program_identity.cpp)
target_link_libraries(embed_program_identity PRIVATE program_icons tool_output)

# Adds the generated identity unit of program `prog` to its executable.
function(tk_add_program_identity prog)
  set(desktop ${TK_PROGRAMS_DIR}/${prog}/${prog}.desktop.in)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${prog}_identity.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND embed_program_identity ${prog} ${desktop} ${out}
    DEPENDS embed_program_identity ${desktop}
    COMMENT "Embedding ${prog}'s icon and summary")
  target_sources(${prog} PRIVATE ${out})
  # Only the generated unit reaches into the toolkit's own headers; the program's sources still see
  # include/ alone.
  set_source_files_properties(${out} PROPERTIES INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}/toolkit/src)
  target_link_libraries(${prog} PRIVATE toolkit)
endfunction()
