# web/backend_numbers.cmake on made-up headers: enums found by name (one inside its struct),
# implicit and explicit values, comments with commas and braces skipped; tk::Key and its DOM names from a
# key table, the event record's fields in order; a missing enum, key table or record, or a row or record
# it cannot read, stops the build.
# Usage: cmake -DGENERATOR=web/backend_numbers.cmake -DWORK=DIR -P backend_numbers_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

file(WRITE ${WORK}/good.h [=[
enum class Type { Decoy };  // not the one inside Event
enum class MouseButton { Left, Right = 4, Middle };

enum ShiftBits : unsigned {
  kShift = 1u << 0,
  kDouble = 1u << 6,  // a comment, with {braces}
  kNext,
  kBoth = kShift | kDouble,
};

struct Event {
  enum class Type {
    MouseDown,
    CloseRequest,  // the user asked, to close
    Resized = 7,
    Drop,
  };
};
]=])
# A key table as ui/keys.h lays it out: a row a line, DOM names with spaces and commas, SDL codes after.
file(WRITE ${WORK}/keys.h [=[
// Rows read as KEY(name, script, virtual key, DOM key, DOM code, SDL codes...), {in, order}.
#define TK_KEYS(KEY)                                          \
  KEY(Enter, "enter", VK_RETURN, "Enter", "", SDLK_RETURN, SDLK_KP_ENTER) \
  KEY(Space, "space", VK_SPACE, " ", "Space", SDLK_SPACE)     \
  KEY(Comma, "comma", ',', ",", "Comma", ',')                 \
  KEY(Pad, "pad", 0x90, "", "", SDLK_KP_0)

enum class KeyState { Up, Down };  // not tk::Key
#define TK_KEY_ENUMERATOR(name, ...) name,
enum class Key { Other, None, TK_KEYS(TK_KEY_ENUMERATOR) };
]=])
file(WRITE ${WORK}/record.h [=[
// The record: FIELD(name) each.
#define TK_WEB_EVENT_RECORD(FIELD) \
  FIELD(type) FIELD(window)        \
  FIELD(key)
#define TK_WEB_OTHER(FIELD) FIELD(x)
]=])
set(inputs -DHEADER=${WORK}/good.h -DKEYS=${WORK}/keys.h -DRECORD=${WORK}/record.h)
execute_process(COMMAND ${CMAKE_COMMAND} ${inputs} -DOUT=${WORK}/good.js -P ${GENERATOR}
  RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the generator failed on a good header: ${error}")
endif()
file(READ ${WORK}/good.js got)
string(FIND "${got}" "\n" first_line_end)  # the line naming the generator goes
math(EXPR first_line_end "${first_line_end} + 1")
string(SUBSTRING "${got}" ${first_line_end} -1 got)
set(wanted [=[
mergeInto(LibraryManager.library, {
  $TkNumbers: {
    EventType: {  // tk::Event::Type
      MouseDown: 0,
      CloseRequest: 1,
      Resized: 7,
      Drop: 8,
    },
    MouseButton: {  // tk::MouseButton
      Left: 0,
      Right: 4,
      Middle: 5,
    },
    ShiftBits: {  // tk::ShiftBits
      kShift: 1,
      kDouble: 64,
      kNext: 65,
      kBoth: 65,
    },
    Key: {  // tk::Key
      Other: 0,
      None: 1,
      Enter: 2,
      Space: 3,
      Comma: 4,
      Pad: 5,
    },
    KeyByDomKey: {  // KeyboardEvent.key: tk::Key
      "Enter": 2,
      " ": 3,
      ",": 4,
    },
    KeyByDomCode: {  // KeyboardEvent.code: tk::Key
      "Space": 3,
      "Comma": 4,
    },
    EventRecord: ["type", "window", "key"],  // tk::Event's fields, as the record holds them
  },
});
]=])
if(NOT got STREQUAL wanted)
  message(FATAL_ERROR "got:\n${got}\nwanted:\n${wanted}")
endif()

# Each fault stops the build with its own words: HEADER, KEYS and RECORD as given, then what is said.
file(WRITE ${WORK}/no_button.h "struct Event { enum class Type { A }; };\nenum ShiftBits : unsigned { kShift = 1 };\n")
file(WRITE ${WORK}/no_table.h "enum class Key { Other };\n")
file(WRITE ${WORK}/no_enum.h "#define TK_KEYS(KEY) KEY(Enter, \"enter\", 13, \"Enter\", \"\", 13)\n")
file(WRITE ${WORK}/bad_row.h "#define TK_KEYS(KEY) KEY(Enter, \"enter\", 13, \"Enter\", 13)\nenum class Key { TK_KEYS(X) };\n")
file(WRITE ${WORK}/twice.h "#define TK_KEYS(KEY) \\\n  KEY(A, \"a\", 65, \"a\", \"\", 97) \\\n  KEY(B, \"b\", 66, \"a\", \"\", 98)\n"
  "enum class Key { TK_KEYS(X) };\n")
file(WRITE ${WORK}/no_record.h "#define TK_WEB_OTHER(FIELD) FIELD(x)\n")
file(WRITE ${WORK}/bad_record.h "#define TK_WEB_EVENT_RECORD(FIELD) FIELD(type) x FIELD(y)\n")
set(faults
  "no_button.h|keys.h|record.h|no enum MouseButton"
  "good.h|no_table.h|record.h|no #define TK_KEYS\\(KEY\\)"
  "good.h|no_enum.h|record.h|no enum class Key"
  "good.h|bad_row.h|record.h|cannot read the key table's row KEY\\(Enter"
  "good.h|twice.h|record.h|two keys have the DOM key \"a\""
  "good.h|keys.h|no_record.h|no #define TK_WEB_EVENT_RECORD"
  "good.h|keys.h|bad_record.h|not a list of FIELD\\(name\\)")
foreach(fault ${faults})
  string(REPLACE "|" ";" fault "${fault}")
  list(GET fault 0 header)
  list(GET fault 1 keys)
  list(GET fault 2 record)
  list(GET fault 3 said)
  execute_process(COMMAND ${CMAKE_COMMAND} -DHEADER=${WORK}/${header} -DKEYS=${WORK}/${keys}
      -DRECORD=${WORK}/${record} -DOUT=${WORK}/fault.js -P ${GENERATOR}
    RESULT_VARIABLE status ERROR_VARIABLE error)
  string(REGEX REPLACE "[ \t\n]+" " " error "${error}")  # CMake wraps its messages' lines
  if(status EQUAL 0 OR NOT error MATCHES "${said}")
    message(FATAL_ERROR "${header}, ${keys}, ${record}: status ${status}, wanted \"${said}\", said: ${error}")
  endif()
endforeach()
