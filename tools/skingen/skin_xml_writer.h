// Writes "skin.xml" of the default skin from the object list, the images, the colours and the fonts.
#pragma once

#include <QByteArray>

// The whole description. Images come first at the top level, then the preset tree region, then the
// free-draw containers with their decorations, then the controls page by page, each at the top level so
// the pages find it by its plain name.
QByteArray write_skin_xml();
