#include "tools/skingen/skin_dress.h"

#include <QByteArray>
#include <QFontMetrics>
#include <cstring>

#include "tools/skingen/skin_images.h"

namespace {

// Captions beside a box, check mark, radio mark or lamp start this far right of its left edge.
constexpr int MARK_CAPTION_X = 22;
// DejaVu Sans Mono advances 0.602 of its pixel size per character; in hundredths of a pixel per pixel size.
constexpr int MONO_ADVANCE_PERCENT = 61;

int mono_chars(int width, const tsSkinFontSpec& font) {
    const int advance_hundredths = font.pixel_size() * MONO_ADVANCE_PERCENT;
    return width * 100 / advance_hundredths;
}

}  // namespace

std::optional<tsTextDress> text_dress(const tsSkinObject& row) {
    if (!row.caption) return std::nullopt;
    const QString text = QLatin1String(row.caption);
    const int w = row.rect.width();
    const int h = row.rect.height();
    switch (row.kind) {
        case teSkinKind::Label:
            switch (row.look) {
                case teLook::Title:
                    return tsTextDress{text, 0, h / 2, "cl", F_TITLE, C_TEXT};
                case teLook::GroupTitle:
                    return tsTextDress{text, 0, h / 2, "cl", F_GROUP, C_TEXT2};
                case teLook::CenteredText:
                    return tsTextDress{text, w / 2, h / 2, "cc", F_CAPTION, C_TEXT};
                default:
                    return tsTextDress{text, 0, h / 2, "cl", F_CAPTION, C_TEXT2};
            }
        case teSkinKind::Button:
            // Centred on the face the way the button itself would centre it (its press shift is 2).
            return tsTextDress{text, (w - 2) / 2, (h - 2) / 2, "cc", F_BUTTON, C_TEXT};
        case teSkinKind::Lamp:
        case teSkinKind::CheckBox:
        case teSkinKind::RadioItem:
            // Top-left alignment, which every one of these kinds honours, one pixel down to centre the line.
            return tsTextDress{text, MARK_CAPTION_X, 1, "tl", F_CAPTION, C_TEXT};
        case teSkinKind::Knob: {
            // A knob measures its caption as if it were aligned top-left; placing it top-left, centred by
            // its measured width, keeps what it repaints and what it draws the same.
            const QFontMetrics metrics(F_CAPTION.font());
            if (row.look == teLook::CaptionRight) {
                return tsTextDress{text, w + 8, (h - metrics.height()) / 2, "tl", F_CAPTION, C_TEXT};
            }
            return tsTextDress{text,   (w - metrics.horizontalAdvance(text)) / 2, -15, "tl", F_CAPTION,
                               C_TEXT2};
        }
        case teSkinKind::Slider:
        case teSkinKind::Combo:
            return tsTextDress{text, 0, -15, "tl", F_CAPTION, C_TEXT2};
        default:
            return std::nullopt;
    }
}

tsDisplayDress display_dress(const tsSkinObject& row) {
    const int w = row.rect.width();
    const int h = row.rect.height();
    switch (row.look) {
        case teLook::StatusDisplay:
            // Left-aligned and padded, so a text longer than the window scrolls in place.
            return {F_STATUS, 5, h / 2, "cl", mono_chars(w - 10, F_STATUS), true, C_TEXT};
        case teLook::ReadoutDisplay:
            return {F_READOUT, w / 2, h / 2, "cc", mono_chars(w - 6, F_READOUT), false, C_ACCENT};
        default:
            // Not padded, so a short value stays centred under its knob.
            return {F_VALUE, w / 2, h / 2, "cc", mono_chars(w - 4, F_VALUE), false, C_ACCENT};
    }
}

const char* knob_type(const tsSkinObject& row) {
    return row.image && std::strcmp(row.image, IMG_RING_KNOB) == 0 ? "RING_PAN" : "SIMPLE";
}

const char* combo_type(const tsSkinObject& row) {
    return row.image && std::strcmp(row.image, IMG_ARROW_UPDOWN) == 0 ? "USER" : "DROP";
}

int combo_rows(const tsSkinObject& row) {
    const int items = static_cast<int>(combo_items(row.name).size());
    return items > 0 ? items : 4;
}

int alignment_flags(const char* code) {
    const char vertical = code && code[0] ? code[0] : '\0';
    const char horizontal = code && code[0] && code[1] ? code[1] : '\0';
    int flags = 0;
    flags |= vertical == 'b' ? 0x40 : vertical == 'c' ? 0x80 : 0x20;
    flags |= horizontal == 'c' ? 0x04 : horizontal == 'r' ? 0x02 : 0x01;
    return flags;
}
