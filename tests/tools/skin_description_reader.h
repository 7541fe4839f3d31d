// Reads a skin description the way the skin grammar names and places things, into the record the default
// skin's checks use. Written for these tests from the grammar alone, so it shares nothing with the generator.
#pragma once

#include <QString>
#include <QStringList>

#include "tests/tools/skin_facts.h"

struct tsDescriptionRead {
    tsSkinFacts facts;
    // Everything the program would silently ignore or get wrong: XML errors, elements not allowed where they
    // stand, attributes the element does not take, numbers that are not plain integers, references to
    // colours, fonts or images the description never defines, objects reopened with another kind.
    QStringList faults;
    // Images are defined only at the top level, and all before the first container.
    bool images_first = true;
};

// Reads "skin.xml" of the folder; pictures are looked up in the folder, then in "skin_images" two levels up.
tsDescriptionRead read_skin_description(const QString& skin_folder);
