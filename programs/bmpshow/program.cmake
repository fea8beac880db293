# bmpshow's own facts for the build (programs/programs.cmake says what each one is for).
set(INSTALL_DIR ${CMAKE_INSTALL_BINDIR})
set(MAN_SECTION 1)
set(DEB_SECTION graphics)
set(SUMMARY "viewer that reads a Windows bitmap again at each press")
set(DESCRIPTION
  "Bmpshow is a small window with an image area and a button. Each press of the
button reads one Windows bitmap (BMP) file again and draws it, so a picture
that another program keeps changing can be watched as it changes. A file that
cannot be read gets a message naming the file and the cause.

It reads OS/2 and Windows headers, 1 to 8 bits per pixel with a palette, 16, 24
and 32 bits per pixel with any bit fields, RLE4 and RLE8 compression and
top-down pictures.")
set(DRIVE_FILES c/bitmap3.bmp)
set(PAGE_PACKED "")
set(PAGE_TITLE "bmpshow — show a bitmap")
set(PAGE_PICTURE "show")
set(PAGE_DESCRIPTION "Reads a Windows bitmap and shows it.")
set(WINDOW_SIZE 688x453)
