/*
 * Paints each control strip as a row of equal cells, one cell per state or value of the control.
 * paint_strip() walks the sections, moves the painter to each cell and hands it to the painter
 * function for the recipe, which turns the section number into a fraction of travel, a lit LED or
 * a look. The knob functions share one angle scale, and the ring knob and its LED strip also share
 * the ring radius and position count, so their dots coincide when the cells have the same size.
 * Drawing order matters throughout, since later shapes cover earlier ones.
 */
#include "tools/skingen/strip_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "tools/skingen/skin_palette.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double START_ANGLE = 225.0;  // seven thirty
// Angles grow counter-clockwise, so travel is subtracted: fraction 0 gives 225 degrees, 0.5 gives
// 90 (twelve) and 1 gives -45 (four thirty).
constexpr double SWEEP = 270.0;        // clockwise to four thirty

// The angle (degrees, counter-clockwise from three o'clock) of a knob pointer at fraction f of its travel:
// from seven thirty through twelve to four thirty.
double knob_angle(double f) { return START_ANGLE - SWEEP * f; }

// The sine is negated because y grows downward in the picture: radius 10 at 90 degrees gives a
// point 10 pixels above the centre.
QPointF polar(const QPointF& centre, double radius, double degrees) {
    const double rad = degrees * PI / 180.0;
    return centre + QPointF(radius * std::cos(rad), -radius * std::sin(rad));
}

QColor rgba(int r, int g, int b, int a = 255) { return QColor(r, g, b, a); }

// The bounding box that drawEllipse() and drawArc() expect for a circle of this radius.
QRectF square(const QPointF& centre, double radius) {
    return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
}

// A soft dark halo under a round part, so it stands off the panel.
void paint_round_shadow(QPainter& p, const QPointF& centre, double radius, double spread) {
    QRadialGradient shadow(centre + QPointF(0, 1.5), radius + spread);
    // Where the part's rim falls on the gradient, as a fraction of its radius. For radius 12 and
    // spread 3.5 that is 12 / 15.5, about 0.77; only the zone beyond it fades to nothing.
    const double edge = radius / (radius + spread);
    shadow.setColorAt(0.0, rgba(0, 0, 0, 150));
    shadow.setColorAt(edge, rgba(0, 0, 0, 110));
    shadow.setColorAt(1.0, rgba(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    // Same centre and radius as the gradient, so the ellipse ends exactly where the shadow reaches
    // zero alpha and no hard edge shows.
    p.drawEllipse(square(centre + QPointF(0, 1.5), radius + spread));
}

// The turning cap of a knob: a dark dome with a light rim on top and a pointer at the value.
void paint_knob_cap(QPainter& p, const QPointF& c, double radius, double f) {
    // Has to be painted first, so that the cap covers the middle and only the soft rim stays
    // visible.
    paint_round_shadow(p, c, radius, 3.5);

    QLinearGradient body(c.x(), c.y() - radius, c.x(), c.y() + radius);
    body.setColorAt(0.0, rgba(0x4A, 0x50, 0x5A));
    body.setColorAt(1.0, rgba(0x22, 0x25, 0x2B));
    p.setPen(QPen(rgba(0x12, 0x14, 0x17), 1.0));
    p.setBrush(body);
    p.drawEllipse(square(c, radius));

    // A slightly dished face inside the rim.
    const double face = radius - 2.5;
    // This gradient runs the other way from the body's, darker at the top and lighter at the
    // bottom, which makes the face look sunken.
    QLinearGradient dish(c.x(), c.y() - face, c.x(), c.y() + face);
    dish.setColorAt(0.0, rgba(0x2C, 0x30, 0x37));
    dish.setColorAt(1.0, rgba(0x38, 0x3D, 0x46));
    p.setPen(Qt::NoPen);
    p.setBrush(dish);
    p.drawEllipse(square(c, face));

    // Light falling on the upper rim.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(rgba(255, 255, 255, 45), 1.0));
    // drawArc() counts in sixteenths of a degree; this arc runs from 35 to 145 degrees, centred on
    // twelve o'clock.
    p.drawArc(square(c, radius - 0.8), 35 * 16, 110 * 16);

    const double angle = knob_angle(f);
    p.setPen(QPen(rgba(0xEC, 0xF0, 0xF4), 2.4, Qt::SolidLine, Qt::RoundCap));
    // The pointer starts away from the centre and stops 2 pixels short of the rim, at the same
    // angle scale as the track and the LEDs.
    p.drawLine(polar(c, radius * 0.28, angle), polar(c, radius - 2.0, angle));
}

// The common knob: a thin track around the cap, the travel so far lit in the accent colour.
void paint_knob(QPainter& p, const QRectF& cell, int section, int sections) {
    // The first section gives 0 and the last gives 1: with 101 sections, section 50 gives 0.5. A
    // strip of one section would divide by zero, so it stays at 0.
    const double f = sections > 1 ? double(section) / (sections - 1) : 0.0;
    const QPointF c = cell.center();
    // The 3 pixels left outside the track hold the end ticks, which reach out to track + 3, half
    // the cell width.
    const double track = cell.width() / 2 - 3.0;
    const QRectF arc = square(c, track);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(C_EDGE.color(), 3.0, Qt::SolidLine, Qt::RoundCap));
    // A negative span runs clockwise; 270 degrees become -4320 sixteenths.
    p.drawArc(arc, int(START_ANGLE * 16), int(-SWEEP * 16));
    // Scale ends: a short tick beyond each end of the track.
    p.setPen(QPen(C_TEXT2.color(), 1.2, Qt::SolidLine, Qt::RoundCap));
    for (double end : {0.0, 1.0}) {
        const double angle = knob_angle(end);
        p.drawLine(polar(c, track + 1.5, angle), polar(c, track + 3.0, angle));
    }
    // Rounded to whole sixteenths of a degree: half travel gives -2160, which ends at twelve
    // o'clock.
    const int span = int(std::lround(-SWEEP * f * 16));
    // With no travel there is nothing to light, so the first section shows the bare track.
    if (span != 0) {
        p.setPen(QPen(C_ACCENT.color(), 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(arc, int(START_ANGLE * 16), span);
    }
    paint_knob_cap(p, c, cell.width() * 0.30, f);
}

// Used by both the knob and its LED strip. 21 dots leave 20 gaps of 13.5 degrees, and the odd
// count puts one dot exactly at twelve o'clock.
constexpr int RING_POSITIONS = 21;
// Both ring functions take the radius from here; changing it in one of them alone would put the
// lit LEDs beside their dots.
double ring_radius(const QRectF& cell) { return cell.width() / 2 - 4.5; }

// The tweak knob: the cap with a ring of unlit LED positions around it; the LED strip lights them.
void paint_ring_knob(QPainter& p, const QRectF& cell, int section, int sections) {
    const double f = sections > 1 ? double(section) / (sections - 1) : 0.0;
    const QPointF c = cell.center();
    const double ring = ring_radius(cell);
    for (int led = 0; led < RING_POSITIONS; ++led) {
        // Dividing by one less than the count puts the dots on both ends of the travel: dot 0
        // stands at 225 degrees, dot 10 at 90 and dot 20 at -45.
        const QPointF at = polar(c, ring, knob_angle(double(led) / (RING_POSITIONS - 1)));
        p.setPen(QPen(rgba(0x10, 0x12, 0x15), 0.8));
        // Integer division gives 10, the middle dot, which is drawn a little lighter to mark the
        // centre of the travel.
        p.setBrush(led == RING_POSITIONS / 2 ? rgba(0x3A, 0x40, 0x4A) : rgba(0x2A, 0x2E, 0x35));
        p.drawEllipse(square(at, 2.1));
    }
    paint_knob_cap(p, c, cell.width() * 0.27, f);
}

// One lit LED per section; sections 0 and 1 stay dark.
void paint_ring_led(QPainter& p, const QRectF& cell, int section) {
    // Section 2 lights dot 0 at seven thirty, section 12 dot 10 at twelve and section 22 dot 20 at
    // four thirty. Sections outside that range leave their cell transparent.
    const int led = section - 2;
    if (led < 0 || led >= RING_POSITIONS) return;
    const QPointF at =
        polar(cell.center(), ring_radius(cell), knob_angle(double(led) / (RING_POSITIONS - 1)));
    QRadialGradient glow(at, 5.0);
    QColor halo = C_ACCENT.color();
    halo.setAlpha(150);
    glow.setColorAt(0.0, halo);
    // Only the alpha drops to zero while the colour stays the same, so the glow fades out without
    // turning darker. The first stop has already taken its own copy of the colour.
    halo.setAlpha(0);
    glow.setColorAt(1.0, halo);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(square(at, 5.0));
    // The bright centre is shifted up and to the left so the LED looks lit like a small dome; this
    // goes on top of the glow.
    QRadialGradient core(at - QPointF(0.4, 0.4), 2.4);
    core.setColorAt(0.0, rgba(0xC8, 0xE8, 0xFF));
    core.setColorAt(1.0, C_ACCENT.color());
    p.setBrush(core);
    p.drawEllipse(square(at, 2.2));
}

// Buttons: group 0 and 2 plain, 1 and 3 selected; within a group normal, hover, pressed.
void paint_button(QPainter& p, const QRectF& cell, int section) {
    // Section 7, for example, is group 2 and phase 1: plain with the mouse over it.
    const int group = section / 3;
    const int phase = section % 3;
    const bool selected = group == 1 || group == 3;
    // The half pixel inset puts the one pixel outline on pixel centres, so it stays sharp and
    // inside the cell.
    const QRectF face = cell.adjusted(0.5, 0.5, -0.5, -0.5);

    QColor top, bottom, edge;
    // Each table is indexed by phase. In the pressed entry the top is darker than the bottom, the
    // reverse of the other two, so the face looks pushed in.
    if (!selected) {
        const QColor tops[3] = {rgba(0x3A, 0x3F, 0x48), rgba(0x45, 0x4B, 0x56), rgba(0x23, 0x26, 0x2C)};
        const QColor bottoms[3] = {rgba(0x2C, 0x30, 0x37), rgba(0x35, 0x3A, 0x43), rgba(0x2A, 0x2E, 0x35)};
        const QColor edges[3] = {rgba(0x4A, 0x51, 0x5C), rgba(0x63, 0x6D, 0x7A), rgba(0x3A, 0x40, 0x4A)};
        top = tops[phase], bottom = bottoms[phase], edge = edges[phase];
    } else {
        const QColor tops[3] = {rgba(0x23, 0x3E, 0x58), rgba(0x2A, 0x4A, 0x69), rgba(0x18, 0x2C, 0x40)};
        const QColor bottoms[3] = {rgba(0x1B, 0x30, 0x45), rgba(0x20, 0x3A, 0x53), rgba(0x1D, 0x34, 0x4B)};
        const QColor edges[3] = {rgba(0x2F, 0x6F, 0xA6), rgba(0x45, 0x91, 0xD4), rgba(0x2A, 0x5E, 0x8C)};
        top = tops[phase], bottom = bottoms[phase], edge = edges[phase];
    }
    // Both x values are equal, so the gradient is purely vertical and holds for a cell of any
    // width.
    QLinearGradient fill(0, face.top(), 0, face.bottom());
    fill.setColorAt(0.0, top);
    fill.setColorAt(1.0, bottom);
    p.setPen(QPen(edge, 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(face, 4.0, 4.0);

    if (phase != 2) {
        // A faint highlight along the top edge of a raised face.
        p.setPen(QPen(rgba(255, 255, 255, 28), 1.0));
        p.drawLine(QPointF(face.left() + 4, face.top() + 1.5), QPointF(face.right() - 4, face.top() + 1.5));
    }
    // Selected buttons carry an accent bar near the bottom in all three phases, 6 pixels in from
    // either side.
    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(C_ACCENT.color());
        p.drawRoundedRect(QRectF(face.left() + 6, face.bottom() - 3.5, face.width() - 12, 2.0), 1.0, 1.0);
    }
}

// Check boxes and radio items share their colours: clear, then ticked; normal, hover, pressed.
struct tsToggleLook {
    // The mark colour is left invalid in the clear looks, so it may be used only for a ticked
    // section.
    QColor fill, edge, mark;
};

// Sections 0 to 2 are clear and 3 to 5 ticked, with the remainder giving the phase: section 4 is
// ticked with the mouse over it. The check box and radio painters use the same limit of 3 for
// drawing their marks.
tsToggleLook toggle_look(int section) {
    const bool on = section >= 3;
    const int phase = section % 3;
    if (!on) {
        const tsToggleLook looks[3] = {
            {rgba(0x12, 0x14, 0x18), rgba(0x5A, 0x63, 0x70), QColor()},
            {rgba(0x18, 0x1B, 0x20), rgba(0x86, 0x91, 0x9E), QColor()},
            {rgba(0x1D, 0x22, 0x29), C_ACCENT.color(), QColor()},
        };
        return looks[phase];
    }
    const tsToggleLook looks[3] = {
        {C_ACCENT.color(), C_ACCENT.color(), C_WHITE.color()},
        {rgba(0x5C, 0xB8, 0xFF), rgba(0x5C, 0xB8, 0xFF), C_WHITE.color()},
        {rgba(0x1F, 0x82, 0xD2), rgba(0x1F, 0x82, 0xD2), rgba(0xDD, 0xEE, 0xFF)},
    };
    return looks[phase];
}

void paint_check_box(QPainter& p, const QRectF& cell, int section) {
    const tsToggleLook look = toggle_look(section);
    const QRectF box = cell.adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(look.edge, 1.2));
    p.setBrush(look.fill);
    p.drawRoundedRect(box, 3.0, 3.0);
    if (section >= 3) {
        QPainterPath tick;
        // The tick's points are fixed pixel offsets from the cell's corner and do not scale, so
        // another cell size needs new points.
        tick.moveTo(cell.left() + 4.6, cell.top() + 8.4);
        tick.lineTo(cell.left() + 7.0, cell.top() + 10.8);
        tick.lineTo(cell.left() + 11.6, cell.top() + 5.4);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(look.mark, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    }
}

void paint_radio(QPainter& p, const QRectF& cell, int section) {
    const tsToggleLook look = toggle_look(section);
    const QPointF c = cell.center();
    // A chosen item uses the fill colour for its inner dot and keeps the disc dark; the mark
    // colour is not used here. The outer size barely changes, since 6.3 plus half of the 1.6 pen
    // is 7.1, against 6.4 plus 0.6 for a clear one.
    if (section >= 3) {
        p.setPen(QPen(look.edge, 1.6));
        p.setBrush(rgba(0x12, 0x14, 0x18));
        p.drawEllipse(square(c, 6.3));
        p.setPen(Qt::NoPen);
        p.setBrush(look.fill);
        p.drawEllipse(square(c, 3.4));
    } else {
        p.setPen(QPen(look.edge, 1.2));
        p.setBrush(look.fill);
        p.drawEllipse(square(c, 6.4));
    }
}

// A lamp: a dark lens when off; lit, the colour with a soft glow around it.
void paint_lamp(QPainter& p, const QRectF& cell, const QColor& colour) {
    const QPointF c = cell.center();
    const double lens = 4.6;
    // An invalid colour stands for a lamp that is off; it gets the dark lens without a glow.
    if (!colour.isValid()) {
        QRadialGradient body(c - QPointF(1.2, 1.2), lens + 1);
        body.setColorAt(0.0, rgba(0x4A, 0x50, 0x59));
        body.setColorAt(1.0, rgba(0x24, 0x27, 0x2D));
        p.setPen(QPen(rgba(0x0E, 0x10, 0x12), 1.0));
        p.setBrush(body);
        p.drawEllipse(square(c, lens));
        return;
    }
    QRadialGradient glow(c, 7.8);
    QColor halo = colour;
    halo.setAlpha(120);
    glow.setColorAt(0.0, halo);
    // This stop lies at about 4.3 pixels, just under the lens edge at 4.6, so the part of the glow
    // that shows starts near alpha 60 and fades to nothing at 7.8.
    glow.setColorAt(0.55, QColor(colour.red(), colour.green(), colour.blue(), 60));
    halo.setAlpha(0);
    glow.setColorAt(1.0, halo);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(square(c, 7.8));
    // The centre is moved up and to the left, so the highlight sits off the middle and the lens
    // looks rounded.
    QRadialGradient body(c - QPointF(1.3, 1.3), lens + 1.5);
    body.setColorAt(0.0, colour.lighter(165));
    body.setColorAt(0.6, colour);
    body.setColorAt(1.0, colour.darker(130));
    p.setPen(QPen(colour.darker(170), 0.8));
    p.setBrush(body);
    p.drawEllipse(square(c, lens));
}

// Input lamps: 0 no signal (dark), 1 signal present, 2 status unknown or not valid.
void paint_input_lamp(QPainter& p, const QRectF& cell, int section) {
    // The default QColor is invalid, which paint_lamp() draws as off. The remainder keeps the
    // index inside the table.
    const QColor colours[3] = {QColor(), C_GOOD.color(), C_WARNING.color()};
    paint_lamp(p, cell, colours[section % 3]);
}

// The temperature lamp: 0 normal, 1 too hot, 2 not known yet.
void paint_temperature_lamp(QPainter& p, const QRectF& cell, int section) {
    // All three entries are real colours, so this lamp is lit in every state.
    const QColor colours[3] = {C_GOOD.color(), C_FAULT.color(), C_WARNING.color()};
    paint_lamp(p, cell, colours[section % 3]);
}

// The direction factor mirrors the shape vertically: pointing down, the ends lie 2 pixels above
// the centre and the tip 2 below; pointing up, the reverse.
void paint_chevron(QPainter& p, const QPointF& centre, bool down, const QColor& colour) {
    const double w = 3.6, h = 2.0;
    const double dir = down ? 1.0 : -1.0;
    QPainterPath path;
    path.moveTo(centre + QPointF(-w, -h * dir));
    path.lineTo(centre + QPointF(0, h * dir));
    path.lineTo(centre + QPointF(w, -h * dir));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

// The list's scroll thumb (sections 5 and 6 of a combo arrow).
void paint_list_thumb(QPainter& p, const QRectF& cell, bool dragged) {
    // Fills the whole cell with the list colour first, so the corners around the rounded thumb are
    // opaque.
    p.fillRect(cell, C_LIST.color());
    p.setPen(Qt::NoPen);
    p.setBrush(dragged ? C_ACCENT.color() : rgba(0x4A, 0x52, 0x5E));
    p.drawRoundedRect(QRectF(cell.left() + 5, cell.top() + 2, cell.width() - 10, cell.height() - 4), 3.0,
                      3.0);
}

QColor arrow_fill(bool hover, bool pressed) {
    // Pressed is tested first and wins if both flags are set; arrow_ink() keeps the same order so
    // fill and arrow agree.
    if (pressed) return rgba(0x1F, 0x23, 0x29);
    return hover ? rgba(0x3C, 0x42, 0x4C) : rgba(0x2C, 0x30, 0x37);
}

QColor arrow_ink(bool hover, bool pressed) {
    if (pressed) return C_ACCENT.color();
    return hover ? C_WHITE.color() : rgba(0xA9, 0xB2, 0xBD);
}

// The drop button: one arrow; pointing at or pressing either half lights the whole button.
void paint_arrow_drop(QPainter& p, const QRectF& cell, int section) {
    // The thumb sections are handled before anything else, because they replace the button picture
    // entirely.
    if (section >= 5) return paint_list_thumb(p, cell, section == 6);
    const bool hover = section == 1 || section == 2;
    const bool pressed = section == 3 || section == 4;
    p.fillRect(cell, arrow_fill(hover, pressed));
    p.setPen(QPen(C_EDGE.color(), 1.0));
    p.drawLine(QPointF(cell.left() + 0.5, cell.top()), QPointF(cell.left() + 0.5, cell.bottom()));
    // The half pixel shift to the right makes up for the separator line, which takes the first
    // pixel column.
    paint_chevron(p, cell.center() + QPointF(0.5, 0.5), true, arrow_ink(hover, pressed));
}

// The step buttons: up in the upper half, down in the lower; only the half pointed at lights.
void paint_arrow_updown(QPainter& p, const QRectF& cell, int section) {
    if (section >= 5) return paint_list_thumb(p, cell, section == 6);
    const double mid = cell.top() + cell.height() / 2;
    const QRectF upper(cell.left(), cell.top(), cell.width(), mid - cell.top());
    const QRectF lower(cell.left(), mid, cell.width(), cell.bottom() - mid);
    // Odd sections belong to the upper half and even ones to the lower. Section 3 thus draws the
    // upper half pressed and the lower half normal; section 0 leaves both normal.
    const bool up_hover = section == 1, down_hover = section == 2;
    const bool up_pressed = section == 3, down_pressed = section == 4;
    p.fillRect(upper, arrow_fill(up_hover, up_pressed));
    p.fillRect(lower, arrow_fill(down_hover, down_pressed));
    p.setPen(QPen(C_EDGE.color(), 1.0));
    p.drawLine(QPointF(cell.left() + 0.5, cell.top()), QPointF(cell.left() + 0.5, cell.bottom()));
    p.drawLine(QPointF(cell.left() + 1, mid), QPointF(cell.right(), mid));
    paint_chevron(p, QPointF(cell.center().x() + 0.5, upper.center().y() + 0.5), false,
                  arrow_ink(up_hover, up_pressed));
    paint_chevron(p, QPointF(cell.center().x() + 0.5, lower.center().y()), true,
                  arrow_ink(down_hover, down_pressed));
}

// The slider rail: a recessed groove with a scale under it; section 1 while pointed at or dragged.
void paint_rail(QPainter& p, const QRectF& cell, int section, int thumb_width) {
    const bool active = section == 1;
    const QRectF groove(cell.left() + 2, cell.center().y() - 3, cell.width() - 4, 5);
    QLinearGradient fill(0, groove.top(), 0, groove.bottom());
    fill.setColorAt(0.0, rgba(0x08, 0x09, 0x0B));
    fill.setColorAt(1.0, C_DISPLAY.color());
    p.setPen(QPen(active ? rgba(0x56, 0x60, 0x6D) : C_EDGE.color(), 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(groove.adjusted(0.5, 0.5, -0.5, -0.5), 2.0, 2.0);
    // Scale marks where the thumb's centre stands at 0, 25, 50, 75 and 100 percent.
    p.setPen(QPen(C_TEXT2.color(), 1.0));
    // The thumb's centre cannot come nearer to an end than half its width. For a rail of 100 and a
    // thumb of 11, integer division gives 5, so the marks run from 5.5 to 94.5 with the middle one
    // at 50.
    const double first = cell.left() + thumb_width / 2 + 0.5;
    const double last = cell.right() - thumb_width / 2 - 0.5;
    for (int k = 0; k <= 4; ++k) {
        const double x = first + (last - first) * k / 4.0;
        p.drawLine(QPointF(x, cell.bottom() - 2.5), QPointF(x, cell.bottom() - 0.5));
    }
}

void paint_thumb(QPainter& p, const QRectF& cell, int section) {
    const bool active = section == 1;
    const QRectF face = cell.adjusted(0.5, 0.5, -0.5, -0.5);
    // Equal y values make the shading run from left to right, across the thumb.
    QLinearGradient fill(face.left(), 0, face.right(), 0);
    fill.setColorAt(0.0, active ? rgba(0xF0, 0xF3, 0xF6) : rgba(0xCF, 0xD5, 0xDC));
    fill.setColorAt(1.0, active ? rgba(0xB8, 0xC1, 0xCB) : rgba(0x98, 0xA2, 0xAD));
    p.setPen(QPen(rgba(0x10, 0x12, 0x15), 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(face, 2.0, 2.0);
    p.setPen(QPen(active ? C_ACCENT.color() : rgba(0x4A, 0x52, 0x5E), 1.4));
    p.drawLine(QPointF(cell.center().x(), face.top() + 3), QPointF(cell.center().x(), face.bottom() - 3));
}

}  // namespace

// Recipes drawn elsewhere still give a picture of the full strip size, but an empty one.
QImage paint_strip(const tsSkinImage& image) {
    const int w = image.section.width();
    const int h = image.section.height();
    QImage strip(w * image.sections, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and most painters leave part of the cell uncovered, so
    // it has to be cleared first.
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    // The rail's scale depends on the thumb's width, so that image is looked up here; the rail
    // falls back to 10 pixels if it is not found.
    const tsSkinImage* thumb = find_skin_image(QLatin1String(IMG_THUMB));
    for (int s = 0; s < image.sections; ++s) {
        p.save();
        // Moves the origin to the section's corner, so painters can work from 0, 0: with cells 40
        // wide, section 3 starts at x 120. The clip is set after the move and keeps glows and
        // shadows out of the neighbouring cells.
        p.translate(s * w, 0);
        p.setClipRect(0, 0, w, h);
        const QRectF cell(0, 0, w, h);
        switch (image.recipe) {
            case teStrip::Knob:
                paint_knob(p, cell, s, image.sections);
                break;
            case teStrip::RingKnob:
                paint_ring_knob(p, cell, s, image.sections);
                break;
            case teStrip::RingLeds:
                paint_ring_led(p, cell, s);
                break;
            case teStrip::Button:
                paint_button(p, cell, s);
                break;
            case teStrip::CheckBox:
                paint_check_box(p, cell, s);
                break;
            case teStrip::Radio:
                paint_radio(p, cell, s);
                break;
            case teStrip::LampInput:
                paint_input_lamp(p, cell, s);
                break;
            case teStrip::LampTemperature:
                paint_temperature_lamp(p, cell, s);
                break;
            case teStrip::ArrowDrop:
                paint_arrow_drop(p, cell, s);
                break;
            case teStrip::ArrowUpDown:
                paint_arrow_updown(p, cell, s);
                break;
            case teStrip::Rail:
                paint_rail(p, cell, s, thumb ? thumb->section.width() : 10);
                break;
            case teStrip::Thumb:
                paint_thumb(p, cell, s);
                break;
            case teStrip::Background:
            case teStrip::Box:
            case teStrip::Well:
                break;  // drawn from the object list (box_painter.h)
        }
        // Drops the shift, the clip and the pen and brush of this section; without it the shifts
        // would add up from cell to cell.
        p.restore();
    }
    // Painting has to be finished before the pixels are read for the conversion, which turns
    // premultiplied colours into plain ones with separate alpha.
    p.end();
    return strip.convertToFormat(QImage::Format_ARGB32);
}
