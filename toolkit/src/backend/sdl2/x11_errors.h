// Keeps a harmless X11 error that SDL can raise as a window closes from ending the program.
#pragma once

namespace tk::sdl {

// SDL's X11 driver wakes its event wait by sending an event to one of our windows over a second display
// connection. When that window is destroyed on the main connection just then, the server may handle the
// destruction first and answer the wake-up with BadWindow, which SDL reads as it closes that connection
// and Xlib's default handler turns into exit(1): a closed window, then status 1 and an "X Error" line
// (seen at a few closes in a hundred under Xvfb). This installs a handler that drops exactly that error
// and passes every other to the handler it replaces. Call before SDL_Init, because SDL puts back the
// handler it found there before it closes its connections. Without Xlib it does nothing.
void IgnoreStaleWakeUps();
// Puts back the handler IgnoreStaleWakeUps replaced; call after SDL_Quit.
void RestoreDefaultXErrors();

}  // namespace tk::sdl
