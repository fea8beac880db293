# The numbers and names the browser back end's page half (web_window.js) shares with the program,
# written at build time into a JS library from the C++ headers that hold them, so the page and the C++
# side never disagree and a new enumerator, key or record field reaches the page by its name:
#   - event types, mouse buttons and shift bits from the enums of toolkit/src/ui/backend.h, and tk::Key
#     from the key table (toolkit/src/ui/keys.h): TkNumbers.EventType.MouseDown, TkNumbers.Key.Enter...;
#   - the key table's DOM names: TkNumbers.KeyByDomKey[KeyboardEvent.key] and KeyByDomCode[.code], keys;
#   - the event record's fields in their order (toolkit/src/backend/web/web_event_record.h):
#     TkNumbers.EventRecord, the names of tk::Event's fields.
#
# Included from web/CMakeLists.txt once the toolkit target exists; also run as a script by the build step
# it adds: cmake -DHEADER=backend.h -DKEYS=keys.h -DRECORD=web_event_record.h -DOUT=numbers.js -P backend_numbers.cmake

# The exported enums of backend.h: the JS name of each, and where it stands in the header ("Outer::Name"
# for an enum declared inside a struct).
set(TK_NUMBERS_ENUMS "EventType=Event::Type" "MouseButton=MouseButton" "ShiftBits=ShiftBits")

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_policy(VERSION 3.25)
  # A header's text without its comments, which could hold anything, commas and braces included.
  function(tk_read_code file out)
    file(READ "${file}" code)
    string(REGEX REPLACE "//[^\n]*" "" code "${code}")
    if(code MATCHES "/\\*")
      message(FATAL_ERROR "${file}: block comments are not read here; use // comments")
    endif()
    set(${out} "${code}" PARENT_SCOPE)
  endfunction()

  # The body of the macro `define` (such as "TK_KEYS(KEY)") in `code`: its continued lines, one a line.
  function(tk_macro_lines file code define out)
    string(REPLACE "(" "\\(" pattern "${define}")
    string(REPLACE ")" "\\)" pattern "${pattern}")
    string(REGEX MATCH "#define[ \t]+${pattern}([^\n]*\\\\\n)*[^\n]*" body "${code}")
    if(NOT body)
      message(FATAL_ERROR "${file}: no #define ${define}, which the browser back end needs")
    endif()
    string(REGEX REPLACE "^#define[ \t]+${pattern}" "" body "${body}")
    string(REGEX REPLACE "[ \t]*\\\\\n" "\n" body "${body}")
    string(REPLACE ";" "\\;" body "${body}")
    string(REPLACE "\n" ";" lines "${body}")
    set(${out} "${lines}" PARENT_SCOPE)
  endfunction()

  # Appends to `tables` the JS table `js_name` of the enum `cpp_name` whose enumerators are `items`:
  # each the one before it plus one, or what its initialiser says; an initialiser may use integer
  # literals (suffixes dropped), operators CMake's math() knows, and enumerators named before it.
  function(tk_number_enum file js_name cpp_name items)
    set(next 0)
    set(fields "")
    set(known "")
    foreach(item ${items})
      if(item MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=(.+)$")
        set(enumerator "${CMAKE_MATCH_1}")
        string(REGEX REPLACE "([0-9])[uUlL]+" "\\1" expr "${CMAKE_MATCH_2}")
        foreach(name ${known})
          string(REGEX REPLACE "(^|[^A-Za-z0-9_])${name}([^A-Za-z0-9_]|$)" "\\1(${value_${name}})\\2"
                 expr "${expr}")
        endforeach()
        math(EXPR value "${expr}")
      elseif(item MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        set(enumerator "${item}")
        set(value ${next})
      else()
        message(FATAL_ERROR "${file}: cannot read \"${item}\" in enum ${cpp_name}")
      endif()
      list(APPEND known ${enumerator})
      set(value_${enumerator} ${value})
      math(EXPR next "${value} + 1")
      string(APPEND fields "      ${enumerator}: ${value},\n")
    endforeach()
    set(tables "${tables}    ${js_name}: {  // tk::${cpp_name}\n${fields}    },\n" PARENT_SCOPE)
  endfunction()

  tk_read_code("${HEADER}" text)

  set(tables "")
  foreach(entry ${TK_NUMBERS_ENUMS})
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 js_name)
    list(GET entry 1 cpp_name)
    # An enum inside a struct is looked for from that struct's opening on.
    set(scope "${text}")
    set(name "${cpp_name}")
    if(cpp_name MATCHES "^(.+)::(.+)$")
      set(name "${CMAKE_MATCH_2}")
      string(REGEX MATCH "struct[ \t\n]+${CMAKE_MATCH_1}[ \t\n]*{.*" scope "${text}")
    endif()
    string(REGEX MATCH "enum[ \t\n]+(class[ \t\n]+)?${name}[ \t\n]*(:[^{]*)?{([^}]*)}" found "${scope}")
    if(NOT found)
      message(FATAL_ERROR "${HEADER}: no enum ${cpp_name}, which the browser back end needs")
    endif()
    string(REGEX REPLACE "[ \t\n]+" "" body "${CMAKE_MATCH_3}")
    string(REPLACE "," ";" items "${body}")
    tk_number_enum("${HEADER}" ${js_name} ${cpp_name} "${items}")
  endforeach()

  # tk::Key: the enumerators its declaration names before the key table's (Other), then a row a key.
  tk_read_code("${KEYS}" keys_code)
  tk_macro_lines("${KEYS}" "${keys_code}" "TK_KEYS(KEY)" rows)
  if(NOT keys_code MATCHES "enum[ \t\n]+class[ \t\n]+Key[ \t\n]*{[ \t\n]*(([A-Za-z_][A-Za-z0-9_]*[ \t\n]*,[ \t\n]*)*)TK_KEYS\\([A-Za-z_][A-Za-z0-9_]*\\)[ \t\n]*}")
    message(FATAL_ERROR "${KEYS}: no enum class Key { FIRST, ..., TK_KEYS(...) } to number the keys by")
  endif()
  string(REGEX REPLACE "[ \t\n]" "" keys "${CMAKE_MATCH_1}")
  string(REGEX REPLACE ",$" "" keys "${keys}")
  string(REPLACE "," ";" keys "${keys}")
  # KEY(name, script, virtual key, DOM key, DOM code, SDL codes...): a DOM name may be any text
  # without quotes or backslashes, "" for none; a virtual key a name, a number or a character.
  set(string_column "\"([^\"\\\\]*)\"")
  set(row_pattern "^KEY\\(([A-Za-z_][A-Za-z0-9_]*),[ ]*${string_column},[ ]*('[^']*'|[^,']+),[ ]*")
  string(APPEND row_pattern "${string_column},[ ]*${string_column}(,.*)?\\)$")
  set(by_key "")
  set(by_code "")
  set(seen_key "")
  set(seen_code "")
  foreach(row ${rows})
    string(STRIP "${row}" row)
    if(row STREQUAL "")
      continue()
    endif()
    if(NOT row MATCHES "${row_pattern}")
      message(FATAL_ERROR "${KEYS}: cannot read the key table's row ${row}")
    endif()
    list(LENGTH keys number)  # the key's number: as many enumerators stand before it
    list(APPEND keys "${CMAKE_MATCH_1}")
    set(dom_key "${CMAKE_MATCH_4}")
    set(dom_code "${CMAKE_MATCH_5}")
    foreach(column key code)
      set(dom "${dom_${column}}")
      list(FIND seen_${column} "${dom}" seen)
      if(dom STREQUAL "")
        continue()
      elseif(NOT seen EQUAL -1)
        message(FATAL_ERROR "${KEYS}: two keys have the DOM ${column} \"${dom}\"")
      endif()
      list(APPEND seen_${column} "${dom}")
      string(APPEND by_${column} "      \"${dom}\": ${number},\n")
    endforeach()
  endforeach()
  tk_number_enum("${KEYS}" Key Key "${keys}")
  string(APPEND tables "    KeyByDomKey: {  // KeyboardEvent.key: tk::Key\n${by_key}    },\n"
    "    KeyByDomCode: {  // KeyboardEvent.code: tk::Key\n${by_code}    },\n")

  # The event record: tk::Event's fields by name, in the record's order.
  tk_read_code("${RECORD}" record_code)
  tk_macro_lines("${RECORD}" "${record_code}" "TK_WEB_EVENT_RECORD(FIELD)" record_lines)
  list(JOIN record_lines " " record)
  string(REGEX MATCHALL "FIELD\\([A-Za-z_][A-Za-z0-9_]*\\)" fields "${record}")
  string(REGEX REPLACE "FIELD\\([A-Za-z_][A-Za-z0-9_]*\\)|[ \t]" "" rest "${record}")
  if(NOT rest STREQUAL "" OR NOT fields)
    message(FATAL_ERROR "${RECORD}: the event record is not a list of FIELD(name): ${record}")
  endif()
  list(TRANSFORM fields REPLACE "^FIELD\\((.*)\\)$" "\"\\1\"")
  list(JOIN fields ", " fields)
  string(APPEND tables "    EventRecord: [${fields}],  // tk::Event's fields, as the record holds them\n")

  file(WRITE "${OUT}"
    "// Generated by web/backend_numbers.cmake from ui/backend.h, ui/keys.h and web_event_record.h: do not edit.\n"
    "mergeInto(LibraryManager.library, {\n  $TkNumbers: {\n${tables}  },\n});\n")
  return()
endif()

set(TK_NUMBERS_HEADER ${CMAKE_SOURCE_DIR}/toolkit/src/ui/backend.h)
set(TK_NUMBERS_KEYS ${CMAKE_SOURCE_DIR}/toolkit/src/ui/keys.h)
set(TK_NUMBERS_RECORD ${CMAKE_SOURCE_DIR}/toolkit/src/backend/web/web_event_record.h)
set(TK_NUMBERS_JS ${CMAKE_BINARY_DIR}/backend_numbers.js)
add_custom_command(OUTPUT ${TK_NUMBERS_JS}
  COMMAND ${CMAKE_COMMAND} -DHEADER=${TK_NUMBERS_HEADER} -DKEYS=${TK_NUMBERS_KEYS} -DRECORD=${TK_NUMBERS_RECORD}
    -DOUT=${TK_NUMBERS_JS} -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${TK_NUMBERS_HEADER} ${TK_NUMBERS_KEYS} ${TK_NUMBERS_RECORD} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Writing the window-system numbers for the page")
add_custom_target(tk_backend_numbers DEPENDS ${TK_NUMBERS_JS})
# Everything that links the toolkit links after the numbers are written, and with them.
add_dependencies(toolkit tk_backend_numbers)
target_link_options(toolkit INTERFACE "SHELL:--js-library ${TK_NUMBERS_JS}")

# Each executable of the build relinks when the numbers change; deferred to the end of the directory,
# where every one of them exists.
function(tk_numbers_link_depends)
  get_property(targets DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TK_NUMBERS_JS})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL tk_numbers_link_depends)
