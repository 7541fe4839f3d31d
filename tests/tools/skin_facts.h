// What a loaded skin amounts to for the checks of the default skin: its objects with their full names, kinds
// and placed rectangles, its images with their pictures, its containers and regions. The description
// reader of these tests fills it from "skin.xml"; a test through the real skin engine can fill the same
// record from the parsed document and run the same checks.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

// The engine's kind codes.
enum teKindCode {
    KIND_LABEL = 3,
    KIND_FRAME = 4,
    KIND_IMAGE = 5,
    KIND_BUTTON = 6,
    KIND_LAMP = 7,
    KIND_CHECKBOX = 8,
    KIND_DISPLAY = 9,
    KIND_KNOB = 10,
    KIND_SLIDER = 11,
    KIND_COMBO = 12,
    KIND_LISTBOX = 13,
    KIND_RADIOGROUP = 14,
    KIND_RADIOITEM = 15,
    KIND_METER = 16,
    KIND_AP_GRAPH = 17,
    KIND_DYNGRAPH = 18,
};

struct tsObjectFacts {
    QString full_name;
    int kind = 0;
    QRect rect;           // where it is drawn: its position, sized by its image where the kind says so
    QString image;        // button, lamp, check box, combo, radio item (its own or its group's default)
    QString knob_image;   // knob
    QString led_image;    // knob
    QString knob_style;   // knob: the type word; empty when the skin gave none
    QString rail_image;   // slider
    QString thumb_image;  // slider
    QString group;        // radio item: the full name of its group
};

struct tsImageFacts {
    QString full_name;
    QString path;  // where the picture was looked for
    int sections = 1;
    bool vertical = false;
    QSize picture;  // invalid when the picture could not be loaded

    // One section of the picture; invalid when the picture is missing or cannot be cut evenly.
    QSize section_size() const;
};

struct tsSkinFacts {
    std::vector<tsObjectFacts> objects;      // images included, in document order
    std::map<QString, tsImageFacts> images;  // by full name
    QStringList containers;                  // full names of the containers, in the order they ended
    std::map<QString, QRect> regions;        // by full name

    // Every object with exactly that full name.
    std::vector<const tsObjectFacts*> named(const QString& full_name) const;
    // What a page finds under a name: the object of that full name, or else every radio item whose last
    // "::" part is the name (the first of which a page binds).
    std::vector<const tsObjectFacts*> resolve(const QString& name) const;
    bool has_container(const QString& full_name) const { return containers.contains(full_name); }
};
