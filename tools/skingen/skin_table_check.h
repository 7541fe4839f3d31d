// Consistency of the object list with itself and with the images, checked before anything is written, so a
// slip in the table stops the build instead of shipping a broken skin.
#pragma once

#include <QStringList>

// One line per fault; empty when the list is sound.
QStringList check_skin_table();
