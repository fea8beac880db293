# The toolkit's sources, named one by one: the layers every build takes, the text layer's font lookup
# for each kind of build, and each back end's own list. A file joins a build only when it is named
# here and the build takes its list (CMakeLists.txt for the desktop, web/CMakeLists.txt for the browser).
set(TK_SRC ${CMAKE_CURRENT_LIST_DIR}/src)

set(TK_CORE_SOURCES core/drives.cpp core/parameters.cpp core/program_identity.cpp core/random.cpp core/strings.cpp
  core/translation.cpp core/whole_file.cpp core/kept_file.cpp core/kept_form.cpp)
set(TK_RASTER_SOURCES raster/surface.cpp)
set(TK_CODEC_SOURCES
  codec/bmp_decode.cpp codec/bmp_encode.cpp codec/bmp_format.cpp codec/bmp_rle.cpp codec/bmp_rows.cpp
  codec/mapped_read.cpp codec/picture_file.cpp codec/row_kernels.cpp)
set(TK_TEXT_SOURCES text/font.cpp text/freetype_face.cpp text/sans_face.cpp text/utf8.cpp)
# Where fonts come from: fontconfig on the desktop, the one face shipped with the page in a browser.
set(TK_TEXT_DESKTOP_SOURCES text/font_lookup.cpp)
set(TK_TEXT_BROWSER_SOURCES text/bundled_font.cpp)
set(TK_UI_SOURCES
  ui/accessibility.cpp ui/application.cpp ui/backend.cpp ui/button.cpp ui/command_line.cpp ui/control.cpp ui/drawing.cpp
  ui/dropped_file.cpp ui/game_keys.cpp ui/tab_order.cpp ui/form.cpp ui/handler_boundary.cpp ui/image.cpp ui/keys.cpp ui/label.cpp ui/message_box.cpp
  ui/pointer_capture.cpp ui/reader_model.cpp ui/screen_reader_queue.cpp ui/scroll_bar.cpp ui/scroll_view.cpp ui/test_hooks.cpp ui/test_probes.cpp
  ui/window_loop.cpp)

# The back ends. Each build's registry (the last list of each) names the back ends it opens.
set(TK_HEADLESS_SOURCES backend/headless/headless_backend.cpp backend/headless/headless_script.cpp)
# What both SDL back ends share: the X11 present path and its error handling, the Wayland wl_shm
# presenter, the display scale, pixel replication and the choice of video driver. No SDL in here.
set(TK_NATIVE_SOURCES
  backend/native/display_scale.cpp backend/native/pixel_blit.cpp backend/native/video_driver.cpp
  backend/native/wayland_present.cpp backend/native/x11_errors.cpp backend/native/x11_present.cpp
  backend/native/x11_resources.cpp)
# The SDL back end: one code for SDL 2 and SDL 3, built on the SDL the build has. Each SDL's own
# folder holds what that SDL spells its own way, a file for each shared file's part; a build takes one.
set(TK_SDL_COMMON_SOURCES
  backend/sdl_common/sdl_backend.cpp backend/sdl_common/sdl_events.cpp backend/sdl_common/sdl_keysyms.cpp
  backend/sdl_common/sdl_native.cpp backend/sdl_common/sdl_session.cpp)
set(TK_SDL2_SOURCES
  backend/sdl2/sdl2_backend.cpp backend/sdl2/sdl2_events.cpp backend/sdl2/sdl2_native.cpp
  backend/sdl2/sdl2_session.cpp)
set(TK_SDL3_SOURCES
  backend/sdl3/sdl3_backend.cpp backend/sdl3/sdl3_events.cpp backend/sdl3/sdl3_native.cpp
  backend/sdl3/sdl3_session.cpp)
# Screen readers for the SDL back ends: the loader goes into the toolkit, the bridge into a module of
# its own (tk_atspi.so), loaded only when a screen reader may listen.
set(TK_ATSPI_LOADER_SOURCES backend/atspi/atspi_loader.cpp)
set(TK_ATSPI_MODULE_SOURCES backend/atspi/atspi_module.cpp backend/atspi/bus_watch.cpp)
set(TK_DESKTOP_REGISTRY_SOURCES backend/backends.cpp)
set(TK_WEB_SOURCES backend/web/web_backend.cpp)
set(TK_BROWSER_REGISTRY_SOURCES backend/web/web_backends.cpp)

foreach(list TK_CORE_SOURCES TK_RASTER_SOURCES TK_CODEC_SOURCES TK_TEXT_SOURCES TK_TEXT_DESKTOP_SOURCES
    TK_TEXT_BROWSER_SOURCES TK_UI_SOURCES TK_HEADLESS_SOURCES TK_NATIVE_SOURCES
    TK_SDL_COMMON_SOURCES TK_SDL2_SOURCES TK_SDL3_SOURCES
    TK_ATSPI_LOADER_SOURCES TK_ATSPI_MODULE_SOURCES
    TK_DESKTOP_REGISTRY_SOURCES
    TK_WEB_SOURCES TK_BROWSER_REGISTRY_SOURCES)
  list(TRANSFORM ${list} PREPEND ${TK_SRC}/)
endforeach()

# Every layer both builds share.
set(TK_LAYER_SOURCES ${TK_CORE_SOURCES} ${TK_RASTER_SOURCES} ${TK_CODEC_SOURCES} ${TK_TEXT_SOURCES} ${TK_UI_SOURCES})
