#include "tools/skingen/skin_images.h"

#include "tools/skingen/skin_objects.h"

const char* const IMG_BACKGROUND = "BKGRND";
const char* const IMG_KNOB = "KNOB";
const char* const IMG_RING_KNOB = "RING_KNOB";
const char* const IMG_RING_LEDS = "RING_LEDS";
const char* const IMG_BUTTON_FLOW = "BUTTON_FLOW";
const char* const IMG_BUTTON_WIDE = "BUTTON_WIDE";
const char* const IMG_BUTTON_HALF = "BUTTON_HALF";
const char* const IMG_BUTTON_ABOUT = "BUTTON_ABOUT";
const char* const IMG_CHECK = "CHECK";
const char* const IMG_RADIO = "RADIO";
const char* const IMG_LAMP_INPUT = "LAMP_INPUT";
const char* const IMG_LAMP_TEMPERATURE = "LAMP_TEMPERATURE";
const char* const IMG_ARROW_DROP = "ARROW_DROP";
const char* const IMG_ARROW_UPDOWN = "ARROW_UPDOWN";
const char* const IMG_RAIL = "RAIL";
const char* const IMG_THUMB = "THUMB";

namespace {

tsSkinImage image(const char* name, teStrip recipe, int sections, int width, int height) {
    return {QLatin1String(name), QString::fromLatin1(name).toLower() + QLatin1String(".png"), recipe,
            sections, QSize(width, height)};
}

std::vector<tsSkinImage> build_images() {
    std::vector<tsSkinImage> images = {
        image(IMG_BACKGROUND, teStrip::Background, 1, PANEL_WIDTH, PANEL_HEIGHT),
        // An odd number of knob sections puts a section exactly at the middle of the range.
        image(IMG_KNOB, teStrip::Knob, 129, 50, 50),
        image(IMG_RING_KNOB, teStrip::RingKnob, 65, 52, 52),
        // Sections 2 to 22 light the ring's 21 positions; 0 and 1 are never lit.
        image(IMG_RING_LEDS, teStrip::RingLeds, 23, 52, 52),
        // Buttons: four states of (normal, hover, pressed).
        image(IMG_BUTTON_FLOW, teStrip::Button, 12, 93, 24),
        image(IMG_BUTTON_WIDE, teStrip::Button, 12, 174, 24),
        image(IMG_BUTTON_HALF, teStrip::Button, 12, 84, 24),
        image(IMG_BUTTON_ABOUT, teStrip::Button, 12, 168, 24),
        // Clear and ticked, each normal, hover and pressed.
        image(IMG_CHECK, teStrip::CheckBox, 6, 16, 16),
        image(IMG_RADIO, teStrip::Radio, 6, 16, 16),
        image(IMG_LAMP_INPUT, teStrip::LampInput, 3, 16, 16),
        image(IMG_LAMP_TEMPERATURE, teStrip::LampTemperature, 3, 16, 16),
        // Normal, upper or lower half hovered, upper or lower half pressed, list thumb, thumb dragged.
        image(IMG_ARROW_DROP, teStrip::ArrowDrop, 7, 16, 16),
        image(IMG_ARROW_UPDOWN, teStrip::ArrowUpDown, 7, 16, 16),
        // Rail and thumb: normal, then pointed at or dragged.
        image(IMG_RAIL, teStrip::Rail, 2, 124, 16),
        image(IMG_THUMB, teStrip::Thumb, 2, 10, 16),
    };
    for (const tsSkinObject& row : skin_objects()) {
        if (row.kind != teSkinKind::Frame) continue;
        images.push_back(image(row.image, row.look == teLook::Well ? teStrip::Well : teStrip::Box, 1,
                               row.rect.width(), row.rect.height()));
    }
    return images;
}

}  // namespace

const std::vector<tsSkinImage>& skin_images() {
    static const std::vector<tsSkinImage> images = build_images();
    return images;
}

const char* companion_image(const char* image) {
    if (!image) return nullptr;
    if (QLatin1String(image) == QLatin1String(IMG_RING_KNOB)) return IMG_RING_LEDS;
    if (QLatin1String(image) == QLatin1String(IMG_RAIL)) return IMG_THUMB;
    return nullptr;
}

const tsSkinImage* find_skin_image(const QString& name) {
    for (const tsSkinImage& image : skin_images()) {
        if (image.name == name) return &image;
    }
    return nullptr;
}
