// The pictures the program draws for itself: the splash picture, the window icon and the keyboard picture
// of the password dialog's buttons. None of them is read from a file.
#pragma once

#include <QIcon>
#include <QImage>

// The splash picture behind the title and version lines of the splash screen. Its top band, where the
// splash draws its blue texts, stays light.
QImage splash_picture();

// The window icon at one edge length (pixels, at least 8), and as an icon with the sizes window managers
// ask for.
QImage window_icon_picture(int size);
QIcon window_icon();

// The small keyboard shown on the password dialog's row buttons.
QImage keyboard_picture();
