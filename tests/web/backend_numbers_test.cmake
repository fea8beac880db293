# web/backend_numbers.cmake on made-up headers: enums found by name (one inside its struct),
# implicit and explicit values, comments with commas and braces skipped; a missing enum stops the build.
# Usage: cmake -DGENERATOR=web/backend_numbers.cmake -DWORK=DIR -P backend_numbers_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

file(WRITE ${WORK}/good.h [=[
enum class Type { Decoy };  // not the one inside Event
enum class KeyState { Up, Down };
enum class MouseButton { Left, Right = 4, Middle };
// Keys, {in, order}: new ones at the end.
enum class Key { Other, Enter, Space };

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
execute_process(COMMAND ${CMAKE_COMMAND} -DHEADER=${WORK}/good.h -DOUT=${WORK}/good.js -P ${GENERATOR}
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
    Key: {  // tk::Key
      Other: 0,
      Enter: 1,
      Space: 2,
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
  },
});
]=])
if(NOT got STREQUAL wanted)
  message(FATAL_ERROR "got:\n${got}\nwanted:\n${wanted}")
endif()

file(WRITE ${WORK}/no_key.h "enum class MouseButton { Left };\nstruct Event { enum class Type { A }; };\n"
  "enum ShiftBits : unsigned { kShift = 1 };\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DHEADER=${WORK}/no_key.h -DOUT=${WORK}/no_key.js -P ${GENERATOR}
  RESULT_VARIABLE status ERROR_VARIABLE error)
if(status EQUAL 0 OR NOT error MATCHES "no enum Key")
  message(FATAL_ERROR "a header without tk::Key: status ${status}, said: ${error}")
endif()
