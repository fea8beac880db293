# The programs (programs/list) and each one's own facts (programs/<name>/program.cmake), for every part
# of the build that makes, installs, packages, translates, tests or measures them. Sets TK_PROGRAMS, and
# for each program <name>_<FACT> for every fact below; the icons' sources and their list for the icon
# drawing (tools/common/program_icons). Stops the configure when a program named in the list lacks its
# folder, a source, a metadata file or a fact.
set(TK_PROGRAMS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TK_PROGRAM_FACTS
  INSTALL_DIR       # where it installs, below the prefix
  MAN_SECTION       # its manual page's section (the page is programs/<name>/<name>.<section>)
  DEB_SECTION       # its Debian package's section
  SUMMARY           # its Debian package's one-line summary
  DESCRIPTION       # its Debian package's description
  DRIVE_FILES       # the sample files under drives/ it reads, installed with it and carried by its page
  PAGE_PACKED       # those of DRIVE_FILES its page carries delta-packed (web/delta_pack.py)
  PAGE_TITLE        # its page's title and heading on the site
  PAGE_PICTURE      # what a BMP chosen or dropped on its page does (see web/page.js); empty: no chooser
  PAGE_DESCRIPTION  # its page's description as an installed web app
  WINDOW_SIZE)      # its window's client size, WIDTHxHEIGHT: the start-up benchmarks' floor window

file(STRINGS ${TK_PROGRAMS_DIR}/list TK_PROGRAMS REGEX "^[^#]")
if(NOT TK_PROGRAMS)
  message(FATAL_ERROR "programs/list names no program")
endif()

# Reads one program's facts in a scope of its own, so that one program's file cannot leave a fact for
# the next.
function(tk_read_program_facts prog)
  set(dir ${TK_PROGRAMS_DIR}/${prog})
  foreach(file program.cmake main.cpp ${prog}_window.cpp ${prog}_icon.cpp ${prog}.desktop.in ${prog}.metainfo.xml.in)
    if(NOT EXISTS ${dir}/${file})
      message(FATAL_ERROR "programs/list names ${prog}, but there is no programs/${prog}/${file}")
    endif()
  endforeach()
  include(${dir}/program.cmake)
  foreach(fact ${TK_PROGRAM_FACTS})
    if(NOT DEFINED ${fact})
      message(FATAL_ERROR "programs/${prog}/program.cmake does not set ${fact}")
    endif()
    set(${prog}_${fact} "${${fact}}" PARENT_SCOPE)
  endforeach()
  if(NOT EXISTS ${dir}/${prog}.${MAN_SECTION})
    message(FATAL_ERROR "programs/${prog} has no manual page ${prog}.${MAN_SECTION} (its MAN_SECTION)")
  endif()
endfunction()

set(TK_PROGRAM_ICON_SOURCES)
string(CONCAT icon_list
  "// Written by programs/programs.cmake from programs/list: TK_PROGRAM_ICON(<name>) for each program,\n"
  "// whose icon programs/<name>/<name>_icon.cpp draws as tools::icons::<name>().\n")
foreach(prog ${TK_PROGRAMS})
  if(NOT prog MATCHES "^[a-z][a-z0-9_]*$")
    message(FATAL_ERROR "programs/list: \"${prog}\" is not a program's name (lower-case letters, digits and _)")
  endif()
  tk_read_program_facts(${prog})
  list(APPEND TK_PROGRAM_ICON_SOURCES ${TK_PROGRAMS_DIR}/${prog}/${prog}_icon.cpp)
  string(APPEND icon_list "TK_PROGRAM_ICON(${prog})\n")
endforeach()
# The folder of program_icon_list.inc, which tools/common/program_icons.cpp includes; rewritten only
# when the list changes.
set(TK_PROGRAM_ICON_LIST_DIR ${CMAKE_BINARY_DIR}/programs/generated)
file(CONFIGURE OUTPUT ${TK_PROGRAM_ICON_LIST_DIR}/program_icon_list.inc CONTENT "${icon_list}" @ONLY)
