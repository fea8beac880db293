# picjigsaw's own facts for the build (programs/programs.cmake says what each one is for).
set(INSTALL_DIR games)
set(MAN_SECTION 6)
set(DEB_SECTION games)
set(SUMMARY "jigsaw puzzle of a picture cut into 25 pieces")
set(DESCRIPTION
  "Picjigsaw cuts an underwater scene of 540 by 295 pixels into 25 rectangular
pieces and scatters them over the playing area. Drag each piece with the mouse;
let it go near its place and it snaps home. With every piece home, the game is
won. Any Windows bitmap of the same size can take the place of the picture.

It runs on X11 or Wayland through SDL, draws its window at twice the size on
high-density screens, and can run without a display for scripted tests.")
set(DRIVE_FILES d/zelvorin/skprog/fish.bmp)
# The underwater picture travels a quarter smaller gzipped.
set(PAGE_PACKED d/zelvorin/skprog/fish.bmp)
set(PAGE_TITLE "picjigsaw — picture jigsaw")
set(PAGE_PICTURE "new-game")
set(PAGE_DESCRIPTION "A picture cut into 25 pieces to put back in place.")
set(WINDOW_SIZE 600x367)
