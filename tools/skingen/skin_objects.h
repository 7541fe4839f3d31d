// The default skin's one list of objects: every control the pages bind, every decoration of the pages'
// free-draw containers and the preset tree region, with where each sits and what it shows. The skin
// description, the box images and the previews are all produced from this list, so they cannot drift apart.
#pragma once

#include <QRect>
#include <QString>
#include <vector>

// The front panel's pages. Main is always shown; the others share the page area and take turns.
enum class tePage { Main, Input, Output, Encoder, Presets, System, Sound };

// What a row becomes in the skin description.
enum class teSkinKind {
    Label,
    Frame,  // a decoration box: drawn from an image made for its rectangle
    Button,
    Lamp,
    CheckBox,
    Display,
    Knob,
    Slider,
    Combo,
    RadioGroup,
    RadioItem,
    Region,  // a named rectangle, not an object
};

// How a row is dressed: fonts, colours, where its caption sits, whether a display gets a recessed well.
enum class teLook {
    Plain,
    Title,           // label: the product name
    GroupTitle,      // label: a box's title in small capitals
    Caption,         // label: secondary text beside a control
    CenteredText,    // label: centred text of the label's width (the Sound page's knob names)
    StatusDisplay,   // display: left-aligned text in a recessed well, scrolls when long
    ValueDisplay,    // display: a knob's value, centred
    ReadoutDisplay,  // display: a value centred in a recessed well
    CaptionAbove,    // knob, slider, combo: the control's own caption above it
    CaptionRight,    // knob: the caption right of it
    Well,            // frame: a recessed strip instead of a raised box
};

struct tsSkinObject {
    const char* name;  // the name the page binds; for decorations the id inside their container
    teSkinKind kind;
    tePage page;
    QRect rect;           // panel pixels; for kinds sized by their image, the image's section size
    const char* image;    // image (strip) name; nullptr for kinds without one
    const char* caption;  // the text the object shows until a page replaces it; nullptr for none
    teLook look;
    const char* parent;  // radio item: its group; decoration: its free-draw container; else nullptr
    const char* sample;  // the state the previews show (see preview_painter.h); nullptr for the resting state
};

// Every row, in the order the description lists them within their kind of element. A drop-down combo's
// width is made from its widest item.
const std::vector<tsSkinObject>& skin_objects();

// The items a page puts in the combo's drop-down list, in its order; empty for a combo that shows a value
// the page writes as text.
std::vector<QString> combo_items(const char* name);

// The panel and the area the six shared pages take turns in.
constexpr int PANEL_WIDTH = 800;
constexpr int PANEL_HEIGHT = 240;
const QRect PAGE_AREA(204, 38, 592, 196);

// The free-draw container of each page, in page order; the Sound page's two extra ones follow.
const char* page_container(tePage page);
extern const char* const TWEEK_FM_CONTAINER;
extern const char* const TWEEK_HD_CONTAINER;
// Every free-draw container, in the order the description lists them.
std::vector<const char*> all_containers();

// Short lower-case name of a page, for file names of previews.
const char* page_file_name(tePage page);
