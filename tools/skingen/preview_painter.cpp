/*
 * Paints the pages and strips of the skin into plain images, without the engine.
 * paint_page_preview lays down the background, then one tcPreviewPainter runs over the Main rows
 * and the rows of the chosen page. It sends each row by kind to a routine that picks strip
 * sections from the row's sample and adds the caption text_dress places. draw_section and
 * draw_knob are shared with paint_strip_sheet, so the ring knob looks the same in both pictures.
 * Section sizes come from skin_images() and pixels from the image set, so the set must be keyed by
 * the same names.
 */
#include "tools/skingen/preview_painter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "tools/skingen/skin_dress.h"
#include "tools/skingen/skin_images.h"
#include "tools/skingen/skin_palette.h"

namespace {

// The engine draws every text in a zero-size rectangle at its origin, single line and unclipped.
constexpr int ENGINE_TEXT_FLAGS = Qt::TextSingleLine | Qt::TextDontClip;
// A pressed button moves its text this far right and down.
constexpr int PRESS_SHIFT = 2;
// The text colour the Presets page gives the current quick-save slot.
const QColor CURRENT_SLOT_TEXT = QColor::fromRgba(0xFF60E060);
// The tweak knobs' range.
constexpr int TWEAK_MAX = 10;

double sample_fraction(const tsSkinObject& row) {
    return row.sample ? std::clamp(QString::fromLatin1(row.sample).toDouble(), 0.0, 1.0) : 0.0;
}

// Only a null sample takes the fallback; an empty one is returned as an empty string.
QString sample_text(const tsSkinObject& row, const QString& fallback) {
    return row.sample ? QString::fromLatin1(row.sample) : fallback;
}

bool sample_is(const tsSkinObject& row, const char* word) {
    return row.sample && std::strcmp(row.sample, word) == 0;
}

// One section of a strip, unscaled, at a point.
void draw_section(QPainter& p, const tcImageSet& images, const char* image, int index, const QPoint& at) {
    const tsSkinImage* strip = find_skin_image(QLatin1String(image));
    if (!strip) return;
    // An index past either end shows the nearest section, so the source rectangle below stays
    // inside the strip.
    index = std::clamp(index, 0, strip->sections - 1);
    const int w = strip->section.width();
    p.drawImage(at, images.value(strip->name), QRect(index * w, 0, w, strip->section.height()));
}

// A knob at fraction f of its travel. The ring knob runs 0 to 10 like the tweak knobs and lights its LEDs
// from the middle out to the value.
void draw_knob(QPainter& p, const tcImageSet& images, const char* image, double f, const QPoint& at) {
    const tsSkinImage* cap = find_skin_image(QLatin1String(image));
    if (!cap) return;
    const char* leds = companion_image(image);
    if (!leds) {
        // Adding 0.5 before the cut to int rounds to the nearest section: with 129 sections, 0.7
        // gives 89.6 + 0.5 and so section 90, and 1.0 gives the last, 128.
        draw_section(p, images, image, int(f * (cap->sections - 1) + 0.5), at);
        return;
    }
    // Snap to a whole step first, so that cap and LEDs show the same value: 0.34 becomes 3 for
    // both.
    const int value = int(std::lround(f * TWEAK_MAX));
    draw_section(p, images, image, int(double(value) / TWEAK_MAX * (cap->sections - 1) + 0.5), at);
    // Maps steps 0 to 10 onto LEDs 0 to 20 with 10 in the middle: 3 gives 6, 5 gives 10, 7 gives
    // 14. Step 10 gives 21, which the min() below brings back to 20.
    const int d = value * 21 / TWEAK_MAX;
    const int first = d <= 10 ? d : 10;
    const int last = d <= 10 ? 10 : std::min(d, 20);
    // LED n is section n + 2 of its strip. Value 7 lights LEDs 10 to 14, sections 12 to 16; value
    // 5 lights the middle one alone.
    for (int led = first; led <= last; ++led) draw_section(p, images, leds, led + 2, at);
}

// Holds references to the painter and the image set, so both must outlive it. Pen, font and clip
// changes are wrapped in save() and restore(), so one row's settings don't reach the next.
class tcPreviewPainter {
  public:
    tcPreviewPainter(QPainter& p, const tcImageSet& images, tePage shown)
        : m_p(p), m_images(images), m_shown(shown) {}

    // Decorations go first, or a box would cover the controls lying in it. A radio item also has a
    // parent, but that is its group and not a container, so it is held back for the second pass.
    // Within a pass the list order decides what lies on top.
    void paint_page(tePage page) {
        for (const tsSkinObject& row : skin_objects()) {
            if (row.page == page && row.parent && row.kind != teSkinKind::RadioItem) paint(row);
        }
        for (const tsSkinObject& row : skin_objects()) {
            if (row.page == page && (!row.parent || row.kind == teSkinKind::RadioItem)) paint(row);
        }
    }

  private:
    void section(const char* image, int index, int x, int y) {
        draw_section(m_p, m_images, image, index, QPoint(x, y));
    }

    // With a zero-size rectangle the alignment flags turn the origin into an anchor: "cl" starts
    // the text there, "cc" centres it on that point. Without the no-clip flag nothing would be
    // visible.
    void text(const QPoint& origin, const QString& s, int align, const QFont& font, const QColor& colour,
              int extra_flags = 0) {
        m_p.save();
        m_p.setPen(colour);
        m_p.setFont(font);
        m_p.drawText(QRect(origin, QSize(0, 0)), align | ENGINE_TEXT_FLAGS | extra_flags, s);
        m_p.restore();
    }

    // An empty replacement means the row's own caption, and an invalid colour means the colour of
    // its dress. A row without a caption draws nothing, even when a replacement is passed.
    void own_text(const tsSkinObject& row, const QString& replaced = QString(), int shift = 0,
                  const QColor& colour = QColor()) {
        const std::optional<tsTextDress> d = text_dress(row);
        if (!d) return;
        text(row.rect.topLeft() + QPoint(d->x + shift, d->y + shift), replaced.isEmpty() ? d->text : replaced,
             alignment_flags(d->align), d->font.font(), colour.isValid() ? colour : d->color.color());
    }

    void paint(const tsSkinObject& row) {
        const QRect& r = row.rect;
        switch (row.kind) {
            case teSkinKind::Frame:
                m_p.drawImage(r, m_images.value(QLatin1String(row.image)));
                break;
            case teSkinKind::Label:
                own_text(row, sample_text(row, QString()));
                break;
            case teSkinKind::Button:
                paint_button(row);
                break;
            case teSkinKind::Lamp: {
                // "1|Analog (active)" gives section 1 and that text. Without a bar the second part
                // is empty and the caption stands; without a sample the lamp shows section 2.
                const QStringList parts = sample_text(row, QStringLiteral("2")).split(QLatin1Char('|'));
                section(row.image, parts.value(0).toInt(), r.x(), r.y());
                own_text(row, parts.value(1));
                break;
            }
            case teSkinKind::CheckBox:
            case teSkinKind::RadioItem:
                // The six sections are three clear ones, then three ticked ones, so 3 is ticked in
                // its normal state.
                section(row.image, sample_is(row, "1") ? 3 : 0, r.x(), r.y());
                own_text(row);
                break;
            case teSkinKind::Display:
                paint_display(row);
                break;
            case teSkinKind::Knob:
                paint_knob(row);
                break;
            case teSkinKind::Slider:
                paint_slider(row);
                break;
            case teSkinKind::Combo:
                paint_combo(row);
                break;
            case teSkinKind::Region:
                paint_tree(row);
                break;
            case teSkinKind::RadioGroup:
                break;  // draws nothing of its own here
        }
    }

    void paint_button(const tsSkinObject& row) {
        // Compares with the page being previewed, not the row's own page: the flow buttons are
        // Main rows, yet one of them must light up for the page shown beside them.
        const bool flow_of_shown =
            QLatin1String(row.name).startsWith(QLatin1String("FLOW_")) && flow_page(row.name) == m_shown;
        const bool current = sample_is(row, "current");
        const int state = flow_of_shown || current ? 1 : 0;
        const bool down = sample_is(row, "down");
        const bool hover = sample_is(row, "hover");
        // Each state owns three sections: normal, hover, pressed. "hover" gives 1, "down" gives 2,
        // "current" gives 3, and so does the selected flow button.
        section(row.image, 3 * state + (down ? 2 : hover ? 1 : 0), row.rect.x(), row.rect.y());
        own_text(row, QString(), down ? PRESS_SHIFT : 0, current ? CURRENT_SLOT_TEXT : QColor());
    }

    static tePage flow_page(const char* name) {
        static const struct {
            const char* name;
            tePage page;
        } FLOW[] = {{"FLOW_INP", tePage::Input},   {"FLOW_OUT", tePage::Output},
                    {"FLOW_FMP", tePage::Encoder}, {"FLOW_PST", tePage::Presets},
                    {"FLOW_SYS", tePage::System},  {"FLOW_TWK", tePage::Sound}};
        for (const auto& f : FLOW) {
            if (std::strcmp(f.name, name) == 0) return f.page;
        }
        return tePage::Main;
    }

    void paint_display(const tsSkinObject& row) {
        const tsDisplayDress d = display_dress(row);
        // Cut to the display's character count first, then pad to that same count, so a padded
        // display holds exactly max_chars characters.
        QString shown = sample_text(row, QString()).left(d.max_chars);
        if (d.pad) shown = shown.leftJustified(d.max_chars, QLatin1Char(' '));
        m_p.save();
        m_p.setClipRect(row.rect);
        m_p.fillRect(row.rect, C_DISPLAY.color());
        text(row.rect.topLeft() + QPoint(d.x, d.y), shown, alignment_flags(d.align), d.font.font(),
             d.foreground.color(), Qt::TextIncludeTrailingSpaces);
        m_p.restore();
    }

    void paint_knob(const tsSkinObject& row) {
        draw_knob(m_p, m_images, row.image, sample_fraction(row), row.rect.topLeft());
        own_text(row);
    }

    void paint_slider(const tsSkinObject& row) {
        const tsSkinImage* thumb = find_skin_image(QLatin1String(companion_image(row.image)));
        section(row.image, 0, row.rect.x(), row.rect.y());
        // On a 124 px rail with a 10 px thumb the travel is 114. Fraction 0.25 gives 28.5 + 0.5 =
        // 29, plus 5 for the thumb's centre; drawing takes those 5 off again, so the thumb's left
        // edge lies 29 px in.
        const int t = thumb->section.width();
        const int travel = row.rect.width() - t;
        const int position = int(std::trunc(travel * sample_fraction(row) + 0.5)) + t / 2;
        // The temporary byte array lives until the end of this statement, long enough for the
        // call; its pointer must not be kept.
        section(thumb->name.toLatin1().constData(), 0, row.rect.x() + position - t / 2, row.rect.y());
        own_text(row);
    }

    void paint_combo(const tsSkinObject& row) {
        const tsSkinImage* arrow = find_skin_image(QLatin1String(row.image));
        const QRect& r = row.rect;
        m_p.save();
        m_p.setClipRect(r);
        m_p.fillRect(r, C_DISPLAY.color());
        m_p.setFont(F_FIELD.font());
        m_p.setPen(C_TEXT.color());
        m_p.drawText(QRect(r.x() + 3, r.y(), r.width() - 3, r.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextIncludeTrailingSpaces,
                     sample_text(row, QString()));
        // The clip ends here, before the arrow and the caption, because the caption of a combo
        // lies above its rectangle.
        m_p.restore();
        // QRect::right() is the last pixel inside, hence the + 1. For x 536 and width 110 the edge
        // is 646 and a 16 px arrow starts at 630.
        section(row.image, 0, r.right() + 1 - arrow->section.width(), r.y());
        own_text(row);
    }

    // The preset tree is a widget of its own; a few rows show how much room it has.
    void paint_tree(const tsSkinObject& row) {
        static const char* const ROWS[] = {"- Processor", "     1  Classic Rock Hot", "     2  News Talk",
                                           "     3  Smooth Jazz", "+ Favorites"};
        const QFont font = F_CAPTION.font();
        int y = row.rect.y() + 4;
        for (const char* line : ROWS) {
            text(QPoint(row.rect.x() + 6, y), QLatin1String(line), Qt::AlignLeft | Qt::AlignTop, font,
                 C_TEXT2.color());
            y += 17;
        }
    }

    QPainter& m_p;
    const tcImageSet& m_images;
    tePage m_shown;
};

}  // namespace

QImage paint_page_preview(tePage page, const tcImageSet& images) {
    QImage panel(PANEL_WIDTH, PANEL_HEIGHT, QImage::Format_ARGB32_Premultiplied);
    panel.fill(Qt::black);
    QPainter p(&panel);
    p.drawImage(0, 0, images.value(QLatin1String(IMG_BACKGROUND)));
    tcPreviewPainter painter(p, images, page);
    // Main goes first, so the page's own rows land on top of it. The painter already knows the
    // page shown, which is how Main's flow row gets its selected button.
    painter.paint_page(tePage::Main);
    painter.paint_page(page);
    p.end();
    return panel.convertToFormat(QImage::Format_RGB32);
}

QImage paint_strip_sheet(const tcImageSet& images) {
    constexpr int SCALE = 2;
    constexpr int GAP = 8;
    constexpr int WIDTH = 1800;
    struct tsCell {
        QString name;
        QImage picture;
    };
    std::vector<std::vector<tsCell>> rows;
    for (const tsSkinImage& image : skin_images()) {
        if (image.recipe == teStrip::Background || image.recipe == teStrip::Box ||
            image.recipe == teStrip::Well) {
            continue;
        }
        std::vector<int> chosen;
        if (image.sections <= 12) {
            for (int s = 0; s < image.sections; ++s) chosen.push_back(s);
        } else {
            // Five sections spread from first to last: 129 sections give 0, 32, 64, 96 and 128; 23
            // give 0, 6, 11, 17 and 22.
            for (int k = 0; k <= 4; ++k) chosen.push_back(int(std::lround(k * (image.sections - 1) / 4.0)));
        }
        std::vector<tsCell> row;
        const QImage& strip = images.value(image.name);
        for (int s : chosen) {
            const QRect source(s * image.section.width(), 0, image.section.width(), image.section.height());
            row.push_back({QStringLiteral("%1 %2").arg(image.name).arg(s), strip.copy(source)});
        }
        rows.push_back(row);
    }
    // The ring knob with its LEDs lit for positions 0, 3, 5, 7 and 10.
    {
        const tsSkinImage* cap = find_skin_image(QLatin1String(IMG_RING_KNOB));
        std::vector<tsCell> row;
        for (int value : {0, 3, 5, 7, 10}) {
            QImage knob(cap->section, QImage::Format_ARGB32_Premultiplied);
            knob.fill(Qt::transparent);
            QPainter p(&knob);
            draw_knob(p, images, IMG_RING_KNOB, double(value) / TWEAK_MAX, QPoint(0, 0));
            p.end();
            row.push_back({QStringLiteral("ring at %1").arg(value), knob});
        }
        rows.push_back(row);
    }

    // Lay the cells out in lines, wrapping at the sheet's width.
    const QFont font = F_CAPTION.font();
    struct tsPlaced {
        QPoint at;
        const tsCell* cell;
    };
    // Keeps pointers into rows, so rows must not change from here on.
    std::vector<tsPlaced> placed;
    int y = GAP;
    for (const std::vector<tsCell>& row : rows) {
        int x = GAP;
        int line_height = 0;
        for (const tsCell& cell : row) {
            const QSize size = cell.picture.size() * SCALE;
            const int width = std::max(size.width(), 130);
            // The second test keeps a cell wider than the sheet from wrapping off a line that is
            // still empty. Flow button cells are 186 px wide plus the gap, so nine fit on a line
            // and the other three wrap.
            if (x + width > WIDTH && x > GAP) {
                x = GAP;
                y += line_height + 16 + GAP;
                line_height = 0;
            }
            placed.push_back({QPoint(x, y), &cell});
            x += width + GAP;
            line_height = std::max(line_height, size.height());
        }
        // The 16 px are the name line above each picture. After the last row y is also the height
        // of the sheet, so all cells must be placed before it is created.
        y += line_height + 16 + 2 * GAP;
    }
    QImage sheet(WIDTH, y, QImage::Format_RGB32);
    sheet.fill(C_BOX.color());
    QPainter p(&sheet);
    p.setFont(font);
    for (const tsPlaced& place : placed) {
        p.setPen(C_TEXT2.color());
        p.drawText(place.at + QPoint(0, 11), place.cell->name);
        // Fast transformation repeats whole pixels, so the enlarged sections stay sharp enough to
        // judge pixel by pixel.
        const QImage big = place.cell->picture.scaled(place.cell->picture.size() * SCALE,
                                                      Qt::IgnoreAspectRatio, Qt::FastTransformation);
        p.drawImage(place.at + QPoint(0, 16), big);
    }
    p.end();
    return sheet;
}
