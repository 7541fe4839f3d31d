// The images of the default skin: the control strips with their section counts, the background and one
// image per decoration box of the object list.
#pragma once

#include <QSize>
#include <QString>
#include <vector>

// How an image is drawn (strip_painter.h, box_painter.h).
enum class teStrip {
    Background,
    Box,
    Well,
    Knob,
    RingKnob,
    RingLeds,
    Button,
    CheckBox,
    Radio,
    LampInput,
    LampTemperature,
    ArrowDrop,
    ArrowUpDown,
    Rail,
    Thumb,
};

struct tsSkinImage {
    QString name;  // the image's name in the description
    QString file;  // file name inside the skin folder
    teStrip recipe;
    int sections;
    QSize section;  // size of one section; sections lie side by side
};

// Strip names the object list refers to.
extern const char* const IMG_BACKGROUND;
extern const char* const IMG_KNOB;
extern const char* const IMG_RING_KNOB;
extern const char* const IMG_RING_LEDS;
extern const char* const IMG_BUTTON_FLOW;
extern const char* const IMG_BUTTON_WIDE;
extern const char* const IMG_BUTTON_HALF;
extern const char* const IMG_BUTTON_ABOUT;
extern const char* const IMG_CHECK;
extern const char* const IMG_RADIO;
extern const char* const IMG_LAMP_INPUT;
extern const char* const IMG_LAMP_TEMPERATURE;
extern const char* const IMG_ARROW_DROP;
extern const char* const IMG_ARROW_UPDOWN;
extern const char* const IMG_RAIL;
extern const char* const IMG_THUMB;

// Every image: the background first, then the strips, then one per decoration box in list order.
const std::vector<tsSkinImage>& skin_images();

// The image a control draws beside its own: the ring knob's LEDs, the rail's thumb; nullptr for none.
const char* companion_image(const char* image);

// The image of that name, or nullptr.
const tsSkinImage* find_skin_image(const QString& name);
