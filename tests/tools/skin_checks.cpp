/*
 * Compares a loaded skin with a fixed table of page names and collects the differences as lines of
 * text. The table is built once and read through page_names(); the name check walks it directly,
 * while the two layout checks go through page_controls(), which turns a page's rows into named
 * rectangles. The image checks walk the skin's own objects and images instead, so they also cover
 * things no page binds. A name that cannot be found is reported by the name check and skipped by
 * the layout checks.
 */
#include "tests/tools/skin_checks.h"

#include <cstring>

namespace {

// QRect's right and bottom edges are inclusive, so this one runs from 0 to 799 and from 0 to 239.
const QRect PANEL(0, 0, 800, 240);
// These strings are compared by content with the page column of the table. A page spelled
// differently here would yield no controls, and its layout checks would pass without testing
// anything.
const char* const PAGES[] = {"Main", "Input", "Output", "Encoder", "Presets", "System", "Sound"};

// Fixed rows come first, then thirty rows for the Sound page made by the loops at the end. A radio
// item's row names its group in the last column; the other rows hold null there, so readers must
// test it before making a string of it.
std::vector<tsPageName> build_page_names() {
    std::vector<tsPageName> rows = {
        {"Main", "MAIN_FREE_DRAW", EXPECT_CONTAINER, nullptr},
        {"Main", "ONLINE", KIND_CHECKBOX, nullptr},
        {"Main", "STAT_PRESET", KIND_DISPLAY, nullptr},
        {"Main", "STAT_ONLINE", KIND_DISPLAY, nullptr},
        {"Main", "STAT_DEVICE", KIND_DISPLAY, nullptr},
        {"Main", "FLOW_INP", KIND_BUTTON, nullptr},
        {"Main", "FLOW_OUT", KIND_BUTTON, nullptr},
        {"Main", "FLOW_FMP", KIND_BUTTON, nullptr},
        {"Main", "FLOW_PST", KIND_BUTTON, nullptr},
        {"Main", "FLOW_SYS", KIND_BUTTON, nullptr},
        {"Main", "FLOW_TWK", KIND_BUTTON, nullptr},
        {"Main", "HDPN_KNOB", KIND_KNOB, nullptr},
        {"Main", "SYS_ABOUT", KIND_BUTTON, nullptr},

        {"Input", "INPUT_FREE_DRAW", EXPECT_CONTAINER, nullptr},
        {"Input", "INPUT_SRC", KIND_RADIOGROUP, nullptr},
        {"Input", "INPUT_SRC_ANA", KIND_RADIOITEM, "INPUT_SRC"},
        {"Input", "INPUT_SRC_DIG", KIND_RADIOITEM, "INPUT_SRC"},
        {"Input", "INPUT_DIG", KIND_RADIOGROUP, nullptr},
        {"Input", "INPUT_DIG_AES", KIND_RADIOITEM, "INPUT_DIG"},
        {"Input", "INPUT_DIG_TLIP", KIND_RADIOITEM, "INPUT_DIG"},
        {"Input", "INPUT_ANA_GAIN_KNOB", KIND_KNOB, nullptr},
        {"Input", "INPUT_ANA_GAIN_DSPY", KIND_DISPLAY, nullptr},
        {"Input", "INPUT_DIG_GAIN_KNOB", KIND_KNOB, nullptr},
        {"Input", "INPUT_DIG_GAIN_DSPY", KIND_DISPLAY, nullptr},
        {"Input", "INPUT_OFFSET_KNOB", KIND_KNOB, nullptr},
        {"Input", "INPUT_OFFSET_DSPY", KIND_DISPLAY, nullptr},
        {"Input", "INPUT_FAILOVER", KIND_CHECKBOX, nullptr},
        {"Input", "INPUT_ANA_FAIL", KIND_LAMP, nullptr},
        {"Input", "INPUT_DIG_FAIL", KIND_LAMP, nullptr},

        {"Output", "OUT_FREE_DRAW", EXPECT_CONTAINER, nullptr},
        {"Output", "OUT_ANALOG", KIND_RADIOGROUP, nullptr},
        {"Output", "OUT_ANALOG_MPX", KIND_RADIOITEM, "OUT_ANALOG"},
        {"Output", "OUT_ANALOG_LR", KIND_RADIOITEM, "OUT_ANALOG"},
        {"Output", "OUT_ANALOG_LRE", KIND_RADIOITEM, "OUT_ANALOG"},
        {"Output", "OUT_DELAY_C_KNOB", KIND_SLIDER, nullptr},
        {"Output", "OUT_DELAY_F_KNOB", KIND_SLIDER, nullptr},
        {"Output", "OUT_DELAY_DSPY", KIND_DISPLAY, nullptr},
        {"Output", "OUT_FM_ANA_KNOB", KIND_KNOB, nullptr},
        {"Output", "OUT_FM_ANA_DSPY", KIND_DISPLAY, nullptr},
        {"Output", "OUT_FM_AES_KNOB", KIND_KNOB, nullptr},
        {"Output", "OUT_FM_AES_DSPY", KIND_DISPLAY, nullptr},
        {"Output", "OUT_FM_AES_DEEMPH", KIND_CHECKBOX, nullptr},
        {"Output", "OUT_FM_AES_PDLY", KIND_CHECKBOX, nullptr},
        {"Output", "OUT_HD_AES_KNOB", KIND_KNOB, nullptr},
        {"Output", "OUT_HD_AES_DSPY", KIND_DISPLAY, nullptr},
        {"Output", "OUT_HD_PHASE", KIND_CHECKBOX, nullptr},
        {"Output", "OUT_HD_SWAP", KIND_CHECKBOX, nullptr},
        {"Output", "OUT_DIGITAL_OUTPUT", KIND_COMBO, nullptr},

        {"Encoder", "FMP_FREE_DRAW", EXPECT_CONTAINER, nullptr},
        {"Encoder", "FMP_DRIVE_KNOB", KIND_KNOB, nullptr},
        {"Encoder", "FMP_DRIVE_DSPY", KIND_DISPLAY, nullptr},
        {"Encoder", "FMP_PILOT_KNOB", KIND_KNOB, nullptr},
        {"Encoder", "FMP_PILOT_DSPY", KIND_DISPLAY, nullptr},
        {"Encoder", "FMP_SCA1_KNOB", KIND_KNOB, nullptr},
        {"Encoder", "FMP_SCA1_DSPY", KIND_DISPLAY, nullptr},
        {"Encoder", "FMP_SCA2_KNOB", KIND_KNOB, nullptr},
        {"Encoder", "FMP_SCA2_DSPY", KIND_DISPLAY, nullptr},
        {"Encoder", "FMP_TX1_KNOB", KIND_KNOB, nullptr},
        {"Encoder", "FMP_TX1_DSPY", KIND_DISPLAY, nullptr},
        {"Encoder", "FMP_TX2_KNOB", KIND_KNOB, nullptr},
        {"Encoder", "FMP_TX2_DSPY", KIND_DISPLAY, nullptr},
        {"Encoder", "FMP_MPXPROC", KIND_RADIOGROUP, nullptr},
        {"Encoder", "FMP_MPXPROC_LOOK", KIND_RADIOITEM, "FMP_MPXPROC"},
        {"Encoder", "FMP_MPXPROC_HCLIP", KIND_RADIOITEM, "FMP_MPXPROC"},
        {"Encoder", "FMP_BS412_I", KIND_CHECKBOX, nullptr},
        {"Encoder", "FMP_BS412_L", KIND_COMBO, nullptr},
        {"Encoder", "FMP_EMP", KIND_COMBO, nullptr},

        {"Presets", "PST_FREE_DRAW", EXPECT_CONTAINER, nullptr},
        {"Presets", "PSET_SAVE", KIND_BUTTON, nullptr},
        {"Presets", "PSET_LIBRARY", KIND_BUTTON, nullptr},
        {"Presets", "PSET_QSAVEA", KIND_BUTTON, nullptr},
        {"Presets", "PSET_QSAVEB", KIND_BUTTON, nullptr},
        {"Presets", "PSET_QSAVEAB", KIND_BUTTON, nullptr},
        {"Presets", "PST_TREE_REGION", EXPECT_REGION, nullptr},

        {"System", "SYS_FREE_DRAW", EXPECT_CONTAINER, nullptr},
        {"System", "SYSTEM_FOLLOW", KIND_CHECKBOX, nullptr},
        {"System", "TCP_METERS", KIND_CHECKBOX, nullptr},
        {"System", "SKIN", KIND_BUTTON, nullptr},
        {"System", "PASSWORDS", KIND_BUTTON, nullptr},
        {"System", "EVENTSCHED", KIND_BUTTON, nullptr},
        {"System", "TIME_SET", KIND_BUTTON, nullptr},
        {"System", "HDPN_SRC", KIND_COMBO, nullptr},
        {"System", "STATUS_TEMP", KIND_LAMP, nullptr},
        {"System", "STATUS_ANA", KIND_LAMP, nullptr},
        {"System", "STATUS_DIG", KIND_LAMP, nullptr},
        {"System", "SYS_ANALYSIS", KIND_BUTTON, nullptr},

        {"Sound", "TWEEK_FREE_DRAW", EXPECT_CONTAINER, nullptr},
        {"Sound", "TWEEK_FM_FREE_DRAW", EXPECT_CONTAINER, nullptr},
        {"Sound", "TWEEK_HD_FREE_DRAW", EXPECT_CONTAINER, nullptr},
    };
    // The Sound page's ten knobs A to J, their displays and their labels.
    for (const char* suffix : {"", "_DSPY", "_LABEL"}) {
        // The empty suffix gives the knob itself. For the letter C the three passes make TWEEK_C
        // as a knob, TWEEK_C_DSPY as a display and TWEEK_C_LABEL as a label.
        const int kind = !*suffix ? KIND_KNOB : std::strcmp(suffix, "_DSPY") == 0 ? KIND_DISPLAY : KIND_LABEL;
        for (char letter = 'A'; letter <= 'J'; ++letter) {
            rows.push_back({"Sound",
                            QStringLiteral("TWEEK_%1%2").arg(QLatin1Char(letter)).arg(QLatin1String(suffix)),
                            kind, nullptr});
        }
    }
    return rows;
}

const tsImageFacts* image_of(const tsSkinFacts& skin, const QString& name) {
    const auto it = skin.images.find(name);
    return it != skin.images.end() ? &it->second : nullptr;
}

// A control's image: defined, readable, evenly cut, with the section count the kind reads.
void check_image(const tsSkinFacts& skin, const tsObjectFacts& o, const char* role, const QString& image,
                 int min_sections, int max_sections, QStringList* faults) {
    const tsImageFacts* facts = image.isEmpty() ? nullptr : image_of(skin, image);
    if (!facts) {
        *faults << QStringLiteral("%1 has no %2 image").arg(o.full_name, QLatin1String(role));
        return;
    }
    // Both limits are included, and equal limits ask for one exact count: a button, checked with
    // 12 and 12, is reported at 11 and at 13. This test does not return, so an image with a wrong
    // count that also cannot be cut gives two lines.
    if (facts->sections < min_sections || facts->sections > max_sections) {
        *faults << QStringLiteral("%1: %2 image %3 has %4 sections")
                       .arg(o.full_name, QLatin1String(role), image)
                       .arg(facts->sections);
    }
    if (!facts->section_size().isValid()) {
        *faults << QStringLiteral("%1: %2 image %3 cannot be cut into its sections")
                       .arg(o.full_name, QLatin1String(role), image);
    }
}

struct tsPlaced {
    QString name;
    QRect rect;
    QString group;  // radio items: their group, which they lie in by design
};

// The controls a page binds, where they are drawn.
std::vector<tsPlaced> page_controls(const tsSkinFacts& skin, const char* page) {
    std::vector<tsPlaced> placed;
    for (const tsPageName& row : page_names()) {
        // Container rows are left out, as the name may stand for a container as a whole and not
        // for one drawn rectangle.
        if (std::strcmp(row.page, page) != 0 || row.kind == EXPECT_CONTAINER) continue;
        if (row.kind == EXPECT_REGION) {
            const auto it = skin.regions.find(row.name);
            if (it != skin.regions.end()) placed.push_back({row.name, it->second, QString()});
            continue;
        }
        const std::vector<const tsObjectFacts*> found = skin.resolve(row.name);
        // A missing name is left out silently because check_page_names() reports it. With several
        // matches the first one stands for the name, and the same check reports their number.
        if (found.empty()) continue;
        // The group comes from the page table, not from the skin's record, so the overlap check
        // pairs an item with the group the page expects even when the skin files it under another.
        placed.push_back({row.name, found.front()->rect, row.group ? QLatin1String(row.group) : QString()});
    }
    return placed;
}

}  // namespace

const std::vector<tsPageName>& page_names() {
    // Built on the first call and kept until the program ends, so references to the rows stay
    // valid.
    static const std::vector<tsPageName> rows = build_page_names();
    return rows;
}

QStringList check_page_names(const tsSkinFacts& skin) {
    QStringList faults;
    for (const tsPageName& row : page_names()) {
        if (row.kind == EXPECT_CONTAINER) {
            if (!skin.has_container(row.name) && skin.named(row.name).empty()) {
                faults
                    << QStringLiteral("%1: no container or object %2").arg(QLatin1String(row.page), row.name);
            }
            continue;
        }
        if (row.kind == EXPECT_REGION) {
            if (!skin.regions.count(row.name)) {
                faults << QStringLiteral("%1: no region %2").arg(QLatin1String(row.page), row.name);
            }
            continue;
        }
        const std::vector<const tsObjectFacts*> found = skin.resolve(row.name);
        // Zero matches and several matches are both faults, and the text gives the number. Leaving
        // the row here also keeps front() from being called on an empty list.
        if (found.size() != 1) {
            faults << QStringLiteral("%1: %2 found %3 times")
                          .arg(QLatin1String(row.page), row.name)
                          .arg(found.size());
            continue;
        }
        const tsObjectFacts& o = *found.front();
        if (o.kind != row.kind) {
            faults << QStringLiteral("%1: %2 is of kind %3, the page expects %4")
                          .arg(QLatin1String(row.page), row.name)
                          .arg(o.kind)
                          .arg(row.kind);
        }
        // The whole recorded group name is compared. The description reader stores the group's
        // full name there, so a group inside a container INPUT is stored as INPUT::INPUT_SRC and
        // does not match a table entry of INPUT_SRC.
        if (row.group && o.group != QLatin1String(row.group)) {
            faults << QStringLiteral("%1: radio item %2 belongs to \"%3\", not %4")
                          .arg(QLatin1String(row.page), row.name, o.group, QLatin1String(row.group));
        }
    }
    return faults;
}

QStringList check_control_images(const tsSkinFacts& skin) {
    QStringList faults;
    for (const tsObjectFacts& o : skin.objects) {
        // Every object of the skin is looked at, bound by a page or not. Kinds with no case here,
        // such as labels and displays, reach the default and give no fault.
        switch (o.kind) {
            case KIND_BUTTON:
                check_image(skin, o, "button", o.image, 12, 12, &faults);
                break;
            case KIND_LAMP:
                check_image(skin, o, "lamp", o.image, 3, 3, &faults);
                break;
            case KIND_CHECKBOX:
                check_image(skin, o, "check box", o.image, 6, 6, &faults);
                break;
            case KIND_RADIOITEM:
                check_image(skin, o, "radio item", o.image, 6, 6, &faults);
                break;
            case KIND_COMBO:
                check_image(skin, o, "arrow", o.image, 7, 7, &faults);
                break;
            case KIND_SLIDER:
                check_image(skin, o, "rail", o.rail_image, 1, 2, &faults);
                check_image(skin, o, "thumb", o.thumb_image, 1, 2, &faults);
                break;
            case KIND_KNOB:
                // Enough positions that turning looks continuous.
                check_image(skin, o, "knob", o.knob_image, 64, 4096, &faults);
                if (o.knob_style.startsWith(QLatin1String("RING_"))) {
                    check_image(skin, o, "LED", o.led_image, 23, 24, &faults);
                    const tsImageFacts* knob = image_of(skin, o.knob_image);
                    const tsImageFacts* leds = image_of(skin, o.led_image);
                    // The null tests are needed because check_image() reports a missing image but
                    // does not end this case. The sizes of one section are compared, not those of
                    // the whole pictures, so the counts may differ: a knob of 64 sections and a
                    // ring of 24 agree when a single section of each measures the same.
                    if (knob && leds && knob->section_size() != leds->section_size()) {
                        faults << QStringLiteral("%1: the LED ring is not the size of the knob")
                                      .arg(o.full_name);
                    }
                }
                break;
            default:
                break;
        }
    }
    return faults;
}

QStringList check_background(const tsSkinFacts& skin) {
    QStringList faults;
    const std::vector<const tsObjectFacts*> found = skin.named(QStringLiteral("BKGRND"));
    if (found.size() != 1 || found.front()->kind != KIND_IMAGE) {
        faults << QStringLiteral("BKGRND is not one image");
        return faults;
    }
    const tsImageFacts* image = image_of(skin, QStringLiteral("BKGRND"));
    if (!image || image->picture != PANEL.size() || image->sections != 1) {
        faults << QStringLiteral("BKGRND is not one section of 800x240");
    }
    return faults;
}

QStringList check_image_files(const tsSkinFacts& skin) {
    QStringList faults;
    // The causes are tested in order and one image gives at most one line, so a picture that
    // cannot be read is not also blamed for its sections.
    for (const auto& [name, image] : skin.images) {
        if (!image.picture.isValid()) {
            faults << QStringLiteral("image %1: %2 cannot be read").arg(name, image.path);
        } else if (image.sections < 1) {
            faults << QStringLiteral("image %1 has %2 sections").arg(name).arg(image.sections);
        } else if (!image.section_size().isValid()) {
            faults << QStringLiteral("image %1: %2x%3 is not a whole number of its %4 sections")
                          .arg(name)
                          .arg(image.picture.width())
                          .arg(image.picture.height())
                          .arg(image.sections);
        }
    }
    return faults;
}

QStringList check_controls_inside_panel(const tsSkinFacts& skin) {
    QStringList faults;
    for (const char* page : PAGES) {
        for (const tsPlaced& control : page_controls(skin, page)) {
            // The empty test stands apart because QRect::contains() can accept a rectangle with no
            // width. Edges count as inside: a control 20 wide at x 780 ends at 799 and passes,
            // while at x 781 it ends at 800 and is reported.
            if (control.rect.isEmpty() || !PANEL.contains(control.rect)) {
                faults << QStringLiteral("%1: %2 at %3,%4 %5x%6 is not inside the panel")
                              .arg(QLatin1String(page), control.name)
                              .arg(control.rect.x())
                              .arg(control.rect.y())
                              .arg(control.rect.width())
                              .arg(control.rect.height());
            }
        }
    }
    return faults;
}

QStringList check_no_overlap(const tsSkinFacts& skin) {
    QStringList faults;
    const std::vector<tsPlaced> main_controls = page_controls(skin, "Main");
    for (const char* page : PAGES) {
        // The Main page is always shown, so each page is laid out together with it.
        std::vector<tsPlaced> shown = main_controls;
        // Adding Main to itself would put its controls in the list twice and report each as
        // overlapping itself.
        if (std::strcmp(page, "Main") != 0) {
            for (const tsPlaced& control : page_controls(skin, page)) shown.push_back(control);
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const tsPlaced& a = shown[i];
                const tsPlaced& b = shown[j];
                // A radio group holds its items.
                const bool own_item = a.name == b.group || b.name == a.group;
                // A group and its own item are held to the opposite rule: the item must lie wholly
                // inside the group. The pair can come in either order. Two items of the same group
                // do not qualify, since neither is named as the other's group, so they go on to
                // the overlap test.
                if (own_item) {
                    const tsPlaced& group = a.name == b.group ? a : b;
                    const tsPlaced& item = a.name == b.group ? b : a;
                    if (!group.rect.contains(item.rect)) {
                        faults << QStringLiteral("%1: radio item %2 lies outside its group")
                                      .arg(QLatin1String(page), item.name);
                    }
                } else if (a.rect.intersects(b.rect)) {
                    // Rectangles that merely touch do not intersect: one at x 0 with width 10
                    // covers 0 to 9, so a neighbour starting at x 10 is accepted.
                    faults << QStringLiteral("%1: %2 overlaps %3").arg(QLatin1String(page), a.name, b.name);
                }
            }
        }
    }
    faults.removeDuplicates();
    return faults;
}
