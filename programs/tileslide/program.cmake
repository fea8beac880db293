# tileslide's own facts for the build (programs/programs.cmake says what each one is for).
set(INSTALL_DIR games)
set(MAN_SECTION 6)
set(DEB_SECTION games)
set(SUMMARY "sliding-tile puzzle of fifteen numbered tiles")
set(DESCRIPTION
  "Tileslide is the classic sliding-tile puzzle on a four by four board: fifteen
aqua tiles numbered 1 to 15 and one blank, dealt in a new random order each
time. Press on a tile next to the blank and move the pointer onto the blank to
slide it there; bring the tiles into order to win.

It runs on X11 or Wayland through SDL, draws its window at twice the size on
high-density screens, and can run without a display for scripted tests.")
set(DRIVE_FILES "")
set(PAGE_PACKED "")
set(PAGE_TITLE "tileslide — sliding tiles")
set(PAGE_PICTURE "")
set(PAGE_DESCRIPTION "A 4 x 4 sliding-tile puzzle.")
set(WINDOW_SIZE 270x261)
