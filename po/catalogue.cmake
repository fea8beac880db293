# tk_program_catalogue(PO PROGRAM MO): compiles the texts of PO that PROGRAM shows into the catalogue
# MO: the toolkit's, its own, its desktop entry's (its --help names it in those words) and the scripts'
# that speak through a program's catalogue; not the metainfo's nor the web pages'.
function(tk_program_catalogue po prog mo)
  get_filename_component(dir ${mo} DIRECTORY)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND msggrep -N "toolkit/src/*/*" -N "toolkit/src/*/*/*" -N "programs/${prog}/*.cpp" -N "scripts/*"
      -N "programs/${prog}/${prog}.desktop.in" -o ${mo}.po ${po}
    COMMAND msgfmt --check -o ${mo} ${mo}.po
    COMMAND ${CMAKE_COMMAND} -E rm -f ${mo}.po
    DEPENDS ${po} ${CMAKE_SOURCE_DIR}/po/catalogue.cmake
    VERBATIM)
endfunction()
