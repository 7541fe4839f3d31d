/*
 * Builds the table of controls and decorations that the image list, the dress rules and the
 * preview painter read, and answers lookups on combo lists and pages. The first call of
 * skin_objects() runs build_objects(): it starts from literal rows, appends the thirty tweak rows
 * from index formulas, then widens the drop-down combos to fit the items in combo_item_table().
 * Later calls return the same finished vector, so references into it stay good. Measuring the
 * items needs fonts, so the first call must come after the QGuiApplication exists.
 */
#include "tools/skingen/skin_objects.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/skingen/skin_images.h"
#include "tools/skingen/skin_palette.h"

namespace {

// Containers the pages bind as a whole; what lies in them is decoration.
const char* const MAIN = "MAIN_FREE_DRAW";
// These names serve as the parent of decoration rows and are what page_container() hands out. A
// new one also has to be added to all_containers().
const char* const INPUT = "INPUT_FREE_DRAW";
const char* const OUTPUT = "OUT_FREE_DRAW";
const char* const ENCODER = "FMP_FREE_DRAW";
const char* const PRESETS = "PST_FREE_DRAW";
const char* const SYSTEM = "SYS_FREE_DRAW";
const char* const SOUND = "TWEEK_FREE_DRAW";

using K = teSkinKind;
using P = tePage;
using L = teLook;

// Sizes the strips are drawn at; rows of those kinds use them so the table and the images agree.
constexpr int KNOB = 50;
// Must match the section size of the ring knob and its LED strip in build_images(), 52 by 52. The
// preview draws sections unscaled from the row's top-left corner, so another number here would
// shift the knob off its column centre.
constexpr int RING = 52;
// Shared by check marks, radio marks and lamps, whose strips all have 16 by 16 sections.
constexpr int BOX16 = 16;
// Part of the width combo_width() reserves. It has to equal the section width of the arrow strip,
// or the arrow would cover the end of the widest item or leave a gap.
constexpr int ARROW = 16;

// What the pages put in the drop-down lists, in their order.
struct tsComboItems {
    // The name of the combo's row in the object list, compared as text by combo_items(). A name
    // with no matching row has no effect.
    const char* name;
    std::vector<const char*> items;
};
// A combo that is missing here keeps the width written in its row, and combo_rows() falls back to
// 4 for it. FMP_BS412_L is such a case: it has step buttons and no list, and its row gives 110 px.
// The table is a function-local static, so it is ready whenever build_objects() asks for it.
const std::vector<tsComboItems>& combo_item_table() {
    static const std::vector<tsComboItems> table = {
        {"HDPN_SRC", {"Input", "Analog Input", "Digital Input", "HD Output", "FM Output"}},
        {"FMP_EMP", {"FLAT", "pre 50uS", "pre 75uS"}},
        {"OUT_DIGITAL_OUTPUT", {"AES3", "Baseband"}},
    };
    return table;
}

// A combo shows its item from 3 px in, in the field font; as much room again before its arrow. A drop-down
// combo is as wide as its widest item needs, so no item is ever cut.
constexpr int COMBO_TEXT_INSET = 3;
// The inset and the font have to agree with paint_combo(), which starts the text 3 px in and uses
// F_FIELD. Measuring with another font would give a width that doesn't fit the drawn text.
int combo_width(const std::vector<QString>& items) {
    const QFontMetricsF fm(F_FIELD.font());
    qreal widest = 0;
    // Advances are fractional, so the widest one is kept as a real number and rounded just once,
    // below.
    for (const QString& item : items) widest = std::max(widest, fm.horizontalAdvance(item));
    // Rounds up, since cutting the fraction could clip the last pixel column of the text. A widest
    // item of 70.2 px gives 6 + 71 + 16 = 93.
    return 2 * COMBO_TEXT_INSET + static_cast<int>(std::ceil(widest)) + ARROW;
}

// A knob of the common size whose caption sits above it, and the value display under it.
QRect knob_at(int centre_x, int y) { return QRect(centre_x - KNOB / 2, y, KNOB, KNOB); }
// Starts 4 px below the knob and is 68 px wide, centred on the same x. For the Input page's knob
// at 403, 120 the knob fills 378 to 428 across and 120 to 170 down, and the display starts at 369,
// 174.
QRect value_under_knob(int centre_x, int knob_y) { return QRect(centre_x - 34, knob_y + KNOB + 4, 68, 16); }

// The Sound page: the FM knobs A to F in six columns of the upper well, the HD knobs G to J under the
// middle four columns in the lower well.
int tweak_x(int column) { return 212 + (576 * (2 * column + 1)) / 12; }
// Top of each tweak row, measured at its label; the knob starts 16 px and the value 70 px further
// down. Row 0 thus runs from 47 to 131 in a well from 44 to 136, row 1 from 142 to 226 in a well
// from 139 to 230. Moving a well means moving its row here too.
constexpr int TWEAK_ROW_Y[2] = {47, 142};
// Knob numbers below this belong to the upper row. Both tweak_column() and tweak_row() split at
// it, so they have to keep using the same number.
constexpr int TWEAK_FM_KNOBS = 6;
// The upper row fills columns 0 to 5. The lower row starts one column in: knob 6 gives column 1
// and knob 9 gives column 4, which leaves columns 0 and 5 free and centres the four knobs under
// the six.
int tweak_column(int n) { return n < TWEAK_FM_KNOBS ? n : n - TWEAK_FM_KNOBS + 1; }
int tweak_row(int n) { return n < TWEAK_FM_KNOBS ? 0 : 1; }
// Columns are 96 px apart, so a 92 px label leaves 4 px to its neighbour. The text is centred in
// this width, which puts it right over the knob.
QRect tweak_label(int column, int row) { return QRect(tweak_x(column) - 46, TWEAK_ROW_Y[row], 92, 14); }
// Starts 2 px below the 14 px label. Column 0 has its centre at 212 + 48 = 260, so its knob begins
// at x 234.
QRect tweak_knob(int column, int row) {
    return QRect(tweak_x(column) - RING / 2, TWEAK_ROW_Y[row] + 16, RING, RING);
}
// The ring knob ends 68 px below the top of the row, so the value display begins 2 px under it and
// is centred on the same column.
QRect tweak_value(int column, int row) { return QRect(tweak_x(column) - 24, TWEAK_ROW_Y[row] + 70, 48, 14); }

// The stereo encoder page: six knob columns across the page.
int encoder_x(int column) { return PAGE_AREA.x() + (PAGE_AREA.width() * (2 * column + 1)) / 12; }

// Knob captions are drawn 15 px above the knob. With 82 the caption starts at 67, under a title
// that ends at 58; the knob ends at 132 and its display runs from 136 to 152, still inside the
// encoder's level box, which ends at 158.
constexpr int KNOB_ROW_Y = 82;     // a knob row at the top of a box, below its title
// Here the caption starts at 105 and the value display ends at 190, within a box that runs from 38
// to 234.
constexpr int INPUT_KNOB_Y = 120;  // the Input page's gains, centred in their box

// Order matters: the preview paints rows in list order within a pass, so a frame stands before the
// titles that lie on it, and build_images() adds the frame images in this order too. Positions are
// panel coordinates, not relative to a box, so moving a box means moving its contents as well. A
// radio group's rectangle has to span the marks of its items: INPUT_SRC starts at 68 and is 38
// high, so it ends at 106, where its second mark at 90 ends.
std::vector<tsSkinObject> build_objects() {
    // Short names for the two mark strips keep each row on one line. A radio group names the radio
    // strip as well, though the preview draws nothing for the group itself.
    const char* const check = IMG_CHECK;
    const char* const radio = IMG_RADIO;
    // One row per object, kept on one line each:
    //   name, kind, page, rectangle, image, caption, look, container (decorations) or group (radio items),
    //   the state the previews show.
    // clang-format off
    std::vector<tsSkinObject> rows = {
        // ---- Main page: the left column and the page selector row -----------------------------------
        {"MAIN_BOX", K::Frame, P::Main, {6, 6, 188, 228}, "BOX_MAIN", nullptr, L::Plain, MAIN, nullptr},
        {"MAIN_TITLE", K::Label, P::Main, {16, 12, 168, 20}, nullptr, "KR770HD Mavo", L::Title, MAIN, nullptr},
        {"MAIN_DEVICE_CAPTION", K::Label, P::Main, {16, 42, 40, 18}, nullptr, "Device", L::Caption, MAIN, nullptr},
        {"MAIN_LINK_CAPTION", K::Label, P::Main, {16, 66, 40, 18}, nullptr, "Link", L::Caption, MAIN, nullptr},
        {"MAIN_PRESET_CAPTION", K::Label, P::Main, {16, 90, 40, 18}, nullptr, "Preset", L::Caption, MAIN, nullptr},

        {"ONLINE", K::CheckBox, P::Main, {16, 122, BOX16, BOX16}, check, "On-line mode", L::Plain, nullptr, "1"},
        {"STAT_PRESET", K::Display, P::Main, {58, 90, 126, 18}, nullptr, nullptr, L::StatusDisplay, nullptr, "Classic Rock Hot"},
        {"STAT_ONLINE", K::Display, P::Main, {58, 66, 126, 18}, nullptr, nullptr, L::StatusDisplay, nullptr, "Online"},
        {"STAT_DEVICE", K::Display, P::Main, {58, 42, 126, 18}, nullptr, nullptr, L::StatusDisplay, nullptr, "Studio A"},
        {"FLOW_INP", K::Button, P::Main, {208, 7, 93, 24}, IMG_BUTTON_FLOW, "Input", L::Plain, nullptr, nullptr},
        {"FLOW_OUT", K::Button, P::Main, {306, 7, 93, 24}, IMG_BUTTON_FLOW, "Output", L::Plain, nullptr, nullptr},
        {"FLOW_FMP", K::Button, P::Main, {404, 7, 93, 24}, IMG_BUTTON_FLOW, "ST Encoder", L::Plain, nullptr, nullptr},
        {"FLOW_PST", K::Button, P::Main, {502, 7, 93, 24}, IMG_BUTTON_FLOW, "Presets", L::Plain, nullptr, nullptr},
        {"FLOW_SYS", K::Button, P::Main, {600, 7, 93, 24}, IMG_BUTTON_FLOW, "System", L::Plain, nullptr, nullptr},
        {"FLOW_TWK", K::Button, P::Main, {698, 7, 93, 24}, IMG_BUTTON_FLOW, "Sound", L::Plain, nullptr, nullptr},
        {"HDPN_KNOB", K::Knob, P::Main, {16, 146, KNOB, KNOB}, IMG_KNOB, "Headphones", L::CaptionRight, nullptr, "0.7"},
        {"SYS_ABOUT", K::Button, P::Main, {16, 204, 168, 24}, IMG_BUTTON_ABOUT, "About", L::Plain, nullptr, nullptr},

        // ---- Input page --------------------------------------------------------------------------------
        {"INPUT_SOURCE_BOX", K::Frame, P::Input, {204, 38, 150, 94}, "BOX_INPUT_SOURCE", nullptr, L::Plain, INPUT, nullptr},
        {"INPUT_SOURCE_TITLE", K::Label, P::Input, {214, 44, 130, 14}, nullptr, "SOURCE", L::GroupTitle, INPUT, nullptr},
        {"INPUT_DIGITAL_BOX", K::Frame, P::Input, {204, 138, 150, 96}, "BOX_INPUT_DIGITAL", nullptr, L::Plain, INPUT, nullptr},
        {"INPUT_DIGITAL_TITLE", K::Label, P::Input, {214, 144, 130, 14}, nullptr, "DIGITAL INPUT", L::GroupTitle, INPUT, nullptr},
        {"INPUT_GAIN_BOX", K::Frame, P::Input, {360, 38, 258, 196}, "BOX_INPUT_GAIN", nullptr, L::Plain, INPUT, nullptr},
        {"INPUT_GAIN_TITLE", K::Label, P::Input, {370, 44, 238, 14}, nullptr, "GAIN", L::GroupTitle, INPUT, nullptr},
        {"INPUT_FAILOVER_BOX", K::Frame, P::Input, {624, 38, 172, 76}, "BOX_INPUT_FAILOVER", nullptr, L::Plain, INPUT, nullptr},
        {"INPUT_FAILOVER_TITLE", K::Label, P::Input, {634, 44, 152, 14}, nullptr, "FAILOVER", L::GroupTitle, INPUT, nullptr},
        {"INPUT_STATUS_BOX", K::Frame, P::Input, {624, 120, 172, 114}, "BOX_INPUT_STATUS", nullptr, L::Plain, INPUT, nullptr},
        {"INPUT_STATUS_TITLE", K::Label, P::Input, {634, 126, 152, 14}, nullptr, "INPUT STATUS", L::GroupTitle, INPUT, nullptr},

        {"INPUT_SRC", K::RadioGroup, P::Input, {214, 68, 130, 38}, radio, nullptr, L::Plain, nullptr, nullptr},
        {"INPUT_SRC_ANA", K::RadioItem, P::Input, {214, 68, BOX16, BOX16}, radio, "Analog", L::Plain, "INPUT_SRC", "1"},
        {"INPUT_SRC_DIG", K::RadioItem, P::Input, {214, 90, BOX16, BOX16}, radio, "Digital", L::Plain, "INPUT_SRC", nullptr},
        {"INPUT_DIG", K::RadioGroup, P::Input, {214, 168, 130, 38}, radio, nullptr, L::Plain, nullptr, nullptr},
        {"INPUT_DIG_AES", K::RadioItem, P::Input, {214, 168, BOX16, BOX16}, radio, "AES", L::Plain, "INPUT_DIG", "1"},
        {"INPUT_DIG_TLIP", K::RadioItem, P::Input, {214, 190, BOX16, BOX16}, radio, "TLIP", L::Plain, "INPUT_DIG", nullptr},
        {"INPUT_ANA_GAIN_KNOB", K::Knob, P::Input, knob_at(403, INPUT_KNOB_Y), IMG_KNOB, "Analog", L::CaptionAbove, nullptr, "1.0"},
        {"INPUT_ANA_GAIN_DSPY", K::Display, P::Input, value_under_knob(403, INPUT_KNOB_Y), nullptr, nullptr, L::ValueDisplay, nullptr, "12.0 dB"},
        {"INPUT_DIG_GAIN_KNOB", K::Knob, P::Input, knob_at(489, INPUT_KNOB_Y), IMG_KNOB, "Digital", L::CaptionAbove, nullptr, "0.5"},
        {"INPUT_DIG_GAIN_DSPY", K::Display, P::Input, value_under_knob(489, INPUT_KNOB_Y), nullptr, nullptr, L::ValueDisplay, nullptr, "-12.0 dB"},
        {"INPUT_OFFSET_KNOB", K::Knob, P::Input, knob_at(575, INPUT_KNOB_Y), IMG_KNOB, "Offset", L::CaptionAbove, nullptr, "0.0"},
        {"INPUT_OFFSET_DSPY", K::Display, P::Input, value_under_knob(575, INPUT_KNOB_Y), nullptr, nullptr, L::ValueDisplay, nullptr, "-12.0 dB"},
        {"INPUT_FAILOVER", K::CheckBox, P::Input, {634, 70, BOX16, BOX16}, check, "Automatic failover", L::Plain, nullptr, "1"},
        {"INPUT_ANA_FAIL", K::Lamp, P::Input, {634, 152, BOX16, BOX16}, IMG_LAMP_INPUT, "Analog", L::Plain, nullptr, "1|Analog (active)"},
        {"INPUT_DIG_FAIL", K::Lamp, P::Input, {634, 176, BOX16, BOX16}, IMG_LAMP_INPUT, "Digital", L::Plain, nullptr, "0|Digital"},

        // ---- Output page: one column per output, then the delay; FM AES, with its format choice beside
        // its caption, is the widest -----------------------------------------------------------------
        {"OUT_FM_ANALOG_BOX", K::Frame, P::Output, {204, 38, 133, 196}, "BOX_OUT_FM_ANALOG", nullptr, L::Plain, OUTPUT, nullptr},
        {"OUT_FM_ANALOG_TITLE", K::Label, P::Output, {214, 44, 113, 14}, nullptr, "FM ANALOG", L::GroupTitle, OUTPUT, nullptr},
        {"OUT_FM_AES_BOX", K::Frame, P::Output, {343, 38, 163, 196}, "BOX_OUT_FM_AES", nullptr, L::Plain, OUTPUT, nullptr},
        {"OUT_FM_AES_TITLE", K::Label, P::Output, {353, 44, 143, 14}, nullptr, "FM AES", L::GroupTitle, OUTPUT, nullptr},
        {"OUT_HD_BOX", K::Frame, P::Output, {512, 38, 133, 196}, "BOX_OUT_HD", nullptr, L::Plain, OUTPUT, nullptr},
        {"OUT_HD_TITLE", K::Label, P::Output, {522, 44, 113, 14}, nullptr, "HD AES", L::GroupTitle, OUTPUT, nullptr},
        {"OUT_DELAY_BOX", K::Frame, P::Output, {651, 38, 145, 196}, "BOX_OUT_DELAY", nullptr, L::Plain, OUTPUT, nullptr},
        {"OUT_DELAY_TITLE", K::Label, P::Output, {661, 44, 125, 14}, nullptr, "DELAY", L::GroupTitle, OUTPUT, nullptr},
        {"OUT_FORMAT_CAPTION", K::Label, P::Output, {353, 162, 46, 16}, nullptr, "Format", L::Caption, OUTPUT, nullptr},

        {"OUT_ANALOG", K::RadioGroup, P::Output, {214, 164, 113, 60}, radio, nullptr, L::Plain, nullptr, nullptr},
        {"OUT_ANALOG_MPX", K::RadioItem, P::Output, {214, 164, BOX16, BOX16}, radio, "MPX", L::Plain, "OUT_ANALOG", nullptr},
        {"OUT_ANALOG_LR", K::RadioItem, P::Output, {214, 186, BOX16, BOX16}, radio, "L/R", L::Plain, "OUT_ANALOG", "1"},
        {"OUT_ANALOG_LRE", K::RadioItem, P::Output, {214, 208, BOX16, BOX16}, radio, "L/R+E", L::Plain, "OUT_ANALOG", nullptr},
        {"OUT_DELAY_C_KNOB", K::Slider, P::Output, {662, 128, 124, 16}, IMG_RAIL, "Coarse", L::CaptionAbove, nullptr, "0.25"},
        {"OUT_DELAY_F_KNOB", K::Slider, P::Output, {662, 182, 124, 16}, IMG_RAIL, "Fine", L::CaptionAbove, nullptr, "0.6"},
        {"OUT_DELAY_DSPY", K::Display, P::Output, {662, 70, 124, 22}, nullptr, nullptr, L::ReadoutDisplay, nullptr, "5030.0 mS"},
        {"OUT_FM_ANA_KNOB", K::Knob, P::Output, knob_at(270, KNOB_ROW_Y), IMG_KNOB, "Level", L::CaptionAbove, nullptr, "0.35"},
        {"OUT_FM_ANA_DSPY", K::Display, P::Output, value_under_knob(270, KNOB_ROW_Y), nullptr, nullptr, L::ValueDisplay, nullptr, "-52.0 dB"},
        {"OUT_FM_AES_KNOB", K::Knob, P::Output, knob_at(424, KNOB_ROW_Y), IMG_KNOB, "Level", L::CaptionAbove, nullptr, "0.85"},
        {"OUT_FM_AES_DSPY", K::Display, P::Output, value_under_knob(424, KNOB_ROW_Y), nullptr, nullptr, L::ValueDisplay, nullptr, "-12.0 dB"},
        {"OUT_FM_AES_DEEMPH", K::CheckBox, P::Output, {353, 190, BOX16, BOX16}, check, "De-emphasis", L::Plain, nullptr, nullptr},
        {"OUT_FM_AES_PDLY", K::CheckBox, P::Output, {353, 212, BOX16, BOX16}, check, "Pre-delay", L::Plain, nullptr, "1"},
        {"OUT_HD_AES_KNOB", K::Knob, P::Output, knob_at(578, KNOB_ROW_Y), IMG_KNOB, "Level", L::CaptionAbove, nullptr, "1.0"},
        {"OUT_HD_AES_DSPY", K::Display, P::Output, value_under_knob(578, KNOB_ROW_Y), nullptr, nullptr, L::ValueDisplay, nullptr, "0.0 dB"},
        {"OUT_HD_PHASE", K::CheckBox, P::Output, {522, 164, BOX16, BOX16}, check, "Phase invert", L::Plain, nullptr, nullptr},
        {"OUT_HD_SWAP", K::CheckBox, P::Output, {522, 186, BOX16, BOX16}, check, "L/R swap", L::Plain, nullptr, nullptr},
        {"OUT_DIGITAL_OUTPUT", K::Combo, P::Output, {403, 162, 0, 16}, IMG_ARROW_DROP, nullptr, L::Plain, nullptr, "Baseband"},

        // ---- Stereo encoder page: a row of levels, then the processing choices --------------------------
        {"FMP_LEVELS_BOX", K::Frame, P::Encoder, {204, 38, 592, 120}, "BOX_FMP_LEVELS", nullptr, L::Plain, ENCODER, nullptr},
        {"FMP_LEVELS_TITLE", K::Label, P::Encoder, {214, 44, 572, 14}, nullptr, "LEVELS", L::GroupTitle, ENCODER, nullptr},
        {"FMP_MPXPROC_BOX", K::Frame, P::Encoder, {204, 164, 196, 70}, "BOX_FMP_MPXPROC", nullptr, L::Plain, ENCODER, nullptr},
        {"FMP_MPXPROC_TITLE", K::Label, P::Encoder, {214, 170, 176, 14}, nullptr, "MPX PROCESSING", L::GroupTitle, ENCODER, nullptr},
        {"FMP_BS412_BOX", K::Frame, P::Encoder, {406, 164, 250, 70}, "BOX_FMP_BS412", nullptr, L::Plain, ENCODER, nullptr},
        {"FMP_BS412_TITLE", K::Label, P::Encoder, {416, 170, 230, 14}, nullptr, "BS412 MPX POWER", L::GroupTitle, ENCODER, nullptr},
        {"FMP_EMP_BOX", K::Frame, P::Encoder, {662, 164, 134, 70}, "BOX_FMP_EMP", nullptr, L::Plain, ENCODER, nullptr},
        {"FMP_EMP_TITLE", K::Label, P::Encoder, {672, 170, 114, 14}, nullptr, "PRE-EMPHASIS", L::GroupTitle, ENCODER, nullptr},
        {"FMP_BS412_LEVEL_CAPTION", K::Label, P::Encoder, {496, 198, 38, 16}, nullptr, "Level", L::Caption, ENCODER, nullptr},

        {"FMP_DRIVE_KNOB", K::Knob, P::Encoder, knob_at(encoder_x(0), KNOB_ROW_Y), IMG_KNOB, "MPX drive", L::CaptionAbove, nullptr, "0.5"},
        {"FMP_DRIVE_DSPY", K::Display, P::Encoder, value_under_knob(encoder_x(0), KNOB_ROW_Y), nullptr, nullptr, L::ValueDisplay, nullptr, "0.0 dB"},
        {"FMP_PILOT_KNOB", K::Knob, P::Encoder, knob_at(encoder_x(1), KNOB_ROW_Y), IMG_KNOB, "Pilot", L::CaptionAbove, nullptr, "0.45"},
        {"FMP_PILOT_DSPY", K::Display, P::Encoder, value_under_knob(encoder_x(1), KNOB_ROW_Y), nullptr, nullptr, L::ValueDisplay, nullptr, "9.0 %"},
        {"FMP_SCA1_KNOB", K::Knob, P::Encoder, knob_at(encoder_x(2), KNOB_ROW_Y), IMG_KNOB, "SCA 1", L::CaptionAbove, nullptr, "0.0"},
        {"FMP_SCA1_DSPY", K::Display, P::Encoder, value_under_knob(encoder_x(2), KNOB_ROW_Y), nullptr, nullptr, L::ValueDisplay, nullptr, "-80.0 dB"},
        {"FMP_SCA2_KNOB", K::Knob, P::Encoder, knob_at(encoder_x(3), KNOB_ROW_Y), IMG_KNOB, "SCA 2", L::CaptionAbove, nullptr, "0.0"},
        {"FMP_SCA2_DSPY", K::Display, P::Encoder, value_under_knob(encoder_x(3), KNOB_ROW_Y), nullptr, nullptr, L::ValueDisplay, nullptr, "-80.0 dB"},
        {"FMP_TX1_KNOB", K::Knob, P::Encoder, knob_at(encoder_x(4), KNOB_ROW_Y), IMG_KNOB, "TX 1", L::CaptionAbove, nullptr, "0.93"},
        {"FMP_TX1_DSPY", K::Display, P::Encoder, value_under_knob(encoder_x(4), KNOB_ROW_Y), nullptr, nullptr, L::ValueDisplay, nullptr, "0.0 dB"},
        {"FMP_TX2_KNOB", K::Knob, P::Encoder, knob_at(encoder_x(5), KNOB_ROW_Y), IMG_KNOB, "TX 2", L::CaptionAbove, nullptr, "0.93"},
        {"FMP_TX2_DSPY", K::Display, P::Encoder, value_under_knob(encoder_x(5), KNOB_ROW_Y), nullptr, nullptr, L::ValueDisplay, nullptr, "0.0 dB"},
        {"FMP_MPXPROC", K::RadioGroup, P::Encoder, {214, 198, 176, 16}, radio, nullptr, L::Plain, nullptr, nullptr},
        {"FMP_MPXPROC_LOOK", K::RadioItem, P::Encoder, {214, 198, BOX16, BOX16}, radio, "Look-ahead", L::Plain, "FMP_MPXPROC", "1"},
        {"FMP_MPXPROC_HCLIP", K::RadioItem, P::Encoder, {310, 198, BOX16, BOX16}, radio, "Hard clip", L::Plain, "FMP_MPXPROC", nullptr},
        {"FMP_BS412_I", K::CheckBox, P::Encoder, {416, 198, BOX16, BOX16}, check, "Enable", L::Plain, nullptr, "1"},
        {"FMP_BS412_L", K::Combo, P::Encoder, {536, 198, 110, 16}, IMG_ARROW_UPDOWN, nullptr, L::Plain, nullptr, "9.5 mS"},
        {"FMP_EMP", K::Combo, P::Encoder, {672, 198, 0, 16}, IMG_ARROW_DROP, nullptr, L::Plain, nullptr, "pre 75uS"},

        // ---- Presets page: the preset tree and the preset buttons ---------------------------------------
        {"PST_TREE_BOX", K::Frame, P::Presets, {204, 38, 392, 196}, "BOX_PST_TREE", nullptr, L::Plain, PRESETS, nullptr},
        {"PST_TREE_TITLE", K::Label, P::Presets, {214, 44, 372, 14}, nullptr, "PRESETS", L::GroupTitle, PRESETS, nullptr},
        {"PST_ACTIONS_BOX", K::Frame, P::Presets, {602, 38, 194, 90}, "BOX_PST_ACTIONS", nullptr, L::Plain, PRESETS, nullptr},
        {"PST_ACTIONS_TITLE", K::Label, P::Presets, {612, 44, 174, 14}, nullptr, "LIVE PRESET", L::GroupTitle, PRESETS, nullptr},
        {"PST_QSAVE_BOX", K::Frame, P::Presets, {602, 134, 194, 100}, "BOX_PST_QSAVE", nullptr, L::Plain, PRESETS, nullptr},
        {"PST_QSAVE_TITLE", K::Label, P::Presets, {612, 140, 174, 14}, nullptr, "QUICK SAVE A/B", L::GroupTitle, PRESETS, nullptr},

        {"PST_TREE_REGION", K::Region, P::Presets, {212, 64, 376, 162}, nullptr, nullptr, L::Plain, nullptr, nullptr},
        {"PSET_SAVE", K::Button, P::Presets, {612, 64, 174, 24}, IMG_BUTTON_WIDE, "Save...", L::Plain, nullptr, nullptr},
        {"PSET_LIBRARY", K::Button, P::Presets, {612, 96, 174, 24}, IMG_BUTTON_WIDE, "Library...", L::Plain, nullptr, "hover"},
        {"PSET_QSAVEA", K::Button, P::Presets, {612, 160, 84, 24}, IMG_BUTTON_HALF, "A", L::Plain, nullptr, "current"},
        {"PSET_QSAVEB", K::Button, P::Presets, {702, 160, 84, 24}, IMG_BUTTON_HALF, "B", L::Plain, nullptr, nullptr},
        {"PSET_QSAVEAB", K::Button, P::Presets, {612, 194, 174, 24}, IMG_BUTTON_WIDE, "B = A", L::Plain, nullptr, nullptr},

        // ---- System page ----------------------------------------------------------------------------------
        {"SYS_OPTIONS_BOX", K::Frame, P::System, {204, 38, 200, 196}, "BOX_SYS_OPTIONS", nullptr, L::Plain, SYSTEM, nullptr},
        {"SYS_OPTIONS_TITLE", K::Label, P::System, {214, 44, 180, 14}, nullptr, "OPTIONS", L::GroupTitle, SYSTEM, nullptr},
        {"SYS_DEVICE_BOX", K::Frame, P::System, {410, 38, 194, 196}, "BOX_SYS_DEVICE", nullptr, L::Plain, SYSTEM, nullptr},
        {"SYS_DEVICE_TITLE", K::Label, P::System, {420, 44, 174, 14}, nullptr, "DEVICE", L::GroupTitle, SYSTEM, nullptr},
        {"SYS_STATUS_BOX", K::Frame, P::System, {610, 38, 186, 196}, "BOX_SYS_STATUS", nullptr, L::Plain, SYSTEM, nullptr},
        {"SYS_STATUS_TITLE", K::Label, P::System, {620, 44, 166, 14}, nullptr, "STATUS", L::GroupTitle, SYSTEM, nullptr},

        {"SYSTEM_FOLLOW", K::CheckBox, P::System, {214, 70, BOX16, BOX16}, check, "Follow I/O", L::Plain, nullptr, "1"},
        {"TCP_METERS", K::CheckBox, P::System, {214, 94, BOX16, BOX16}, check, "Meters over TCP", L::Plain, nullptr, nullptr},
        {"SKIN", K::Button, P::System, {420, 64, 174, 24}, IMG_BUTTON_WIDE, "Skin...", L::Plain, nullptr, nullptr},
        {"PASSWORDS", K::Button, P::System, {420, 96, 174, 24}, IMG_BUTTON_WIDE, "Passwords...", L::Plain, nullptr, nullptr},
        {"EVENTSCHED", K::Button, P::System, {420, 128, 174, 24}, IMG_BUTTON_WIDE, "Event scheduler...", L::Plain, nullptr, "down"},
        {"TIME_SET", K::Button, P::System, {420, 160, 174, 24}, IMG_BUTTON_WIDE, "Time set...", L::Plain, nullptr, nullptr},
        {"HDPN_SRC", K::Combo, P::System, {214, 146, 0, 16}, IMG_ARROW_DROP, "Headphone source", L::CaptionAbove, nullptr, "Analog Input"},
        {"STATUS_TEMP", K::Lamp, P::System, {620, 70, BOX16, BOX16}, IMG_LAMP_TEMPERATURE, "Temp. ????", L::Plain, nullptr, "0|Temp. 41.5 C"},
        {"STATUS_ANA", K::Lamp, P::System, {620, 94, BOX16, BOX16}, IMG_LAMP_INPUT, "Analog", L::Plain, nullptr, "1|Analog"},
        {"STATUS_DIG", K::Lamp, P::System, {620, 118, BOX16, BOX16}, IMG_LAMP_INPUT, "Digital", L::Plain, nullptr, "2|Digital"},
        {"SYS_ANALYSIS", K::Button, P::System, {420, 192, 174, 24}, IMG_BUTTON_WIDE, "Analysis", L::Plain, nullptr, nullptr},

        // ---- Sound page: six FM tweak knobs over four HD ones ------------------------------------------------------
        {"TWEEK_BOX", K::Frame, P::Sound, {204, 38, 592, 196}, "BOX_TWEEK", nullptr, L::Plain, SOUND, nullptr},
        {"TWEEK_FM_WELL", K::Frame, P::Sound, {212, 44, 576, 92}, "WELL_TWEEK_FM", nullptr, L::Well, TWEEK_FM_CONTAINER, nullptr},
        {"TWEEK_HD_WELL", K::Frame, P::Sound, {212, 139, 576, 91}, "WELL_TWEEK_HD", nullptr, L::Well, TWEEK_HD_CONTAINER, nullptr},
    };
    // clang-format on

    // The ten tweak knobs, then their displays, then their labels, as the Sound page lists them.
    static const char* const KNOBS[10] = {"TWEEK_A", "TWEEK_B", "TWEEK_C", "TWEEK_D", "TWEEK_E",
                                          "TWEEK_F", "TWEEK_G", "TWEEK_H", "TWEEK_I", "TWEEK_J"};
    // The tweak arrays are parallel: index n in each belongs to the same knob, so a change of
    // order has to be made in all of them.
    static const char* const DISPLAYS[10] = {"TWEEK_A_DSPY", "TWEEK_B_DSPY", "TWEEK_C_DSPY", "TWEEK_D_DSPY",
                                             "TWEEK_E_DSPY", "TWEEK_F_DSPY", "TWEEK_G_DSPY", "TWEEK_H_DSPY",
                                             "TWEEK_I_DSPY", "TWEEK_J_DSPY"};
    static const char* const LABELS[10] = {"TWEEK_A_LABEL", "TWEEK_B_LABEL", "TWEEK_C_LABEL", "TWEEK_D_LABEL",
                                           "TWEEK_E_LABEL", "TWEEK_F_LABEL", "TWEEK_G_LABEL", "TWEEK_H_LABEL",
                                           "TWEEK_I_LABEL", "TWEEK_J_LABEL"};
    // Until the settings map names them, the labels read "Tweak A" to "Tweak J".
    static const char* const CAPTIONS[10] = {"Tweak A", "Tweak B", "Tweak C", "Tweak D", "Tweak E",
                                             "Tweak F", "Tweak G", "Tweak H", "Tweak I", "Tweak J"};
    // The previews show the names of the shipped settings map and a spread of positions.
    static const char* const SAMPLE_NAMES[10] = {"Bass",          "Bass Frequency", "Presence", "Brilliance",
                                                 "Density",       "Loudness",       "Punch",    "AGC Speed",
                                                 "FM Clip Drive", "HD Limiter"};
    // Fractions of the travel. The ring knob has eleven positions, so steps of 0.1 show exactly
    // without being rounded to a neighbour.
    static const char* const SAMPLE_POSITIONS[10] = {"0.5", "0.0", "1.0", "0.7", "0.3",
                                                     "0.6", "0.4", "0.5", "0.9", "0.2"};
    // Written to fit the positions above: most are ten times the position minus five, so 0.7 goes
    // with 2 and 0.2 with -3. TWEEK_H is the exception and shows 5 at 0.5. Nothing computes these,
    // so change both arrays together.
    static const char* const SAMPLE_VALUES[10] = {"0", "-5", "5", "2", "-2", "1", "-1", "5", "4", "-3"};
    // Number n alone fixes the place. TWEEK_H has n = 7, so column 2 and row 1: its centre is 212
    // + 240 = 452, which puts the knob at 426, 158, the display at 428, 212 and the label at 406,
    // 142.
    for (int n = 0; n < 10; ++n) {
        // The caption stays null because a separate label row carries the name; a caption here
        // would be drawn as a second text above the knob.
        rows.push_back({KNOBS[n], K::Knob, P::Sound, tweak_knob(tweak_column(n), tweak_row(n)), IMG_RING_KNOB,
                        nullptr, L::Plain, nullptr, SAMPLE_POSITIONS[n]});
    }
    // A loop of its own for each kind keeps all knobs together, then all displays, then all
    // labels. One loop pushing three rows per knob would mix them.
    for (int n = 0; n < 10; ++n) {
        rows.push_back({DISPLAYS[n], K::Display, P::Sound, tweak_value(tweak_column(n), tweak_row(n)),
                        nullptr, nullptr, L::ValueDisplay, nullptr, SAMPLE_VALUES[n]});
    }
    for (int n = 0; n < 10; ++n) {
        // Unlike the fixed titles, these labels have no container: they are objects of their own,
        // whose text can change. That also puts them in the preview's second pass, above the
        // wells. The preview shows the sample name, while the caption is the text the label has by
        // itself.
        rows.push_back({LABELS[n], K::Label, P::Sound, tweak_label(tweak_column(n), tweak_row(n)), nullptr,
                        CAPTIONS[n], L::CenteredText, nullptr, SAMPLE_NAMES[n]});
    }
    // Runs after all rows exist and replaces the zero width that the three drop-down combos are
    // written with. Code that reads a width must therefore go through skin_objects() and not copy
    // numbers from the literal rows.
    for (tsSkinObject& row : rows) {
        const std::vector<QString> items = combo_items(row.name);
        // Changing the width keeps the left edge, so a combo grows to the right and needs free
        // room there. The test for items protects the step-button combo, whose written width of
        // 110 has to stay.
        if (row.kind == K::Combo && !items.empty()) row.rect.setWidth(combo_width(items));
    }
    return rows;
}

}  // namespace

// Both names are used in build_objects() before they are defined here. That works because a
// pointer set from a literal gets its value before any code runs.
const char* const TWEEK_FM_CONTAINER = "TWEEK_FM_FREE_DRAW";
const char* const TWEEK_HD_CONTAINER = "TWEEK_HD_FREE_DRAW";

// Returns the items in list order, or an empty vector for a name without a list, which callers
// take to mean that the combo is not a drop-down. The match is exact, and the name must not be
// null.
std::vector<QString> combo_items(const char* name) {
    std::vector<QString> items;
    for (const tsComboItems& row : combo_item_table()) {
        // There is no early return after a match, so two table rows with the same name would be
        // joined into one list.
        if (std::strcmp(row.name, name) != 0) continue;
        for (const char* item : row.items) items.push_back(QLatin1String(item));
    }
    return items;
}

// The list is built on first use, not at program start, so it doesn't depend on the order in which
// source files are initialised. build_objects() must not call skin_images() or find_skin_image():
// those read this list and would enter the initialisation again while it is still running.
const std::vector<tsSkinObject>& skin_objects() {
    static const std::vector<tsSkinObject> rows = build_objects();
    return rows;
}

// Gives the container a page binds as a whole. For the Sound page this is the outer one; its two
// wells have containers of their own, which are found only through all_containers().
const char* page_container(tePage page) {
    // Without a default label a compiler can warn when a new page has no case. The return below
    // the switch serves values outside the enumeration.
    switch (page) {
        case tePage::Main:
            return MAIN;
        case tePage::Input:
            return INPUT;
        case tePage::Output:
            return OUTPUT;
        case tePage::Encoder:
            return ENCODER;
        case tePage::Presets:
            return PRESETS;
        case tePage::System:
            return SYSTEM;
        case tePage::Sound:
            return SOUND;
    }
    return MAIN;
}

// Holds each container that a decoration row names as its parent: the seven page containers, then
// the two wells of the Sound page. Radio groups are parents too, but they are objects in the list
// and not containers, so they don't belong here. The vector is new on each call, while the names
// in it are literals that live as long as the program.
std::vector<const char*> all_containers() {
    return {MAIN, INPUT, OUTPUT, ENCODER, PRESETS, SYSTEM, SOUND, TWEEK_FM_CONTAINER, TWEEK_HD_CONTAINER};
}

// A bare lower-case stem with no extension, for the caller to complete. The stems have to stay
// distinct, or files named after two pages would collide; a value outside the enumeration gets the
// stem of the Main page.
const char* page_file_name(tePage page) {
    switch (page) {
        case tePage::Main:
            return "main";
        case tePage::Input:
            return "input";
        case tePage::Output:
            return "output";
        case tePage::Encoder:
            return "encoder";
        case tePage::Presets:
            return "presets";
        case tePage::System:
            return "system";
        case tePage::Sound:
            return "sound";
    }
    return "main";
}
