// The SDL this build has (CMake's TK_SDL). The shared SDL code is written in what SDL 2 and SDL 3 spell
// alike; what they spell apart each SDL supplies in its own folder (sdl2/, sdl3/).
#pragma once
#if TK_SDL_MAJOR == 3
#include <SDL3/SDL.h>
#else
#include <SDL.h>
#endif
