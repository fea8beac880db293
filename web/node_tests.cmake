# The toolkit tests that also run under node in the browser build (the desktop-only ones left out:
# the SDL2 back end, the bmpdecode tool, fonts found through fontconfig, and mapped file reads with
# their guard against a file cut short, checked by death tests). Shared by
# web/CMakeLists.txt and tests/web.
set(TK_NODE_TESTS
  core_test.cpp drives_test.cpp surface_test.cpp
  bmp_decode_test.cpp bmp_encode_test.cpp bmp_suite_test.cpp
  ui_forms_test.cpp headless_script_test.cpp screen_reader_test.cpp)
