// The checks every default skin must pass, over the record of a loaded skin: the names the pages bind with
// the kinds they expect, the images each kind draws with, the background, and a layout inside the panel
// where no two controls of a page overlap. Each check answers one line per fault, empty when it passes.
#pragma once

#include <QStringList>
#include <vector>

#include "tests/tools/skin_facts.h"

// "Container or decoration": the page binds a container of that name as a whole, or a single object.
constexpr int EXPECT_CONTAINER = 0;
// A named rectangle of the skin, not an object.
constexpr int EXPECT_REGION = -1;

struct tsPageName {
    const char* page;  // "Main", "Input", "Output", "Encoder", "Presets", "System", "Sound"
    QString name;
    int kind;           // the engine's kind code, or one of the two values above
    const char* group;  // radio items: the group they belong to
};

// Every name the seven pages look for, in their tables' order.
const std::vector<tsPageName>& page_names();

QStringList check_page_names(const tsSkinFacts& skin);
QStringList check_control_images(const tsSkinFacts& skin);
QStringList check_background(const tsSkinFacts& skin);
QStringList check_image_files(const tsSkinFacts& skin);
QStringList check_controls_inside_panel(const tsSkinFacts& skin);
QStringList check_no_overlap(const tsSkinFacts& skin);
