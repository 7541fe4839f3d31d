/*
 * Draws the skin's decorations, text for a label and a picture, gradient, fill or border for a
 * frame, together with the objects attached to them. paint tests visibility and calls draw without
 * an offset; draw does not test it, so whoever calls draw directly has to. A frame's gradient is
 * built in prepare from its stop text and its size at that moment, so a later change of either
 * shows only after another prepare.
 */
#include "skin/gui_label_frame.h"

#include <QPainter>
#include <QStringList>
#include <cmath>

#include "core/base/locale_free.h"
#include "skin/bench.h"
#include "skin/gui_image.h"
#include "skin/skin_font.h"

tcGuiLabel::tcGuiLabel(const tcString& name, tcBench* bench, int id)
    : tcGuiObject(name, bench, id, GUI_KIND_LABEL) {
    m_height = 20;
    m_width = 50;
    m_text_x = 0;
    m_text_y = 0;
}

tcGuiObject* tcGuiLabel::clone(tcBench* bench) const {
    auto* copy = new tcGuiLabel(m_name, bench, m_id);
    copy->inherit_from(this);
    return copy;
}

void tcGuiLabel::prepare() {
    tcGuiObject::prepare();
    use_default_font("MQGUI_HFONT");
    update_object_rect();
    update_text_rect(m_text_alignment);
}

void tcGuiLabel::paint(QPainter& painter) {
    if (m_visible) draw(painter, 0, 0, 0);
}

void tcGuiLabel::draw(QPainter& painter, int dx, int dy, int depth) {
    // Attached objects come first so that the label's own text lies over them.
    draw_children(painter, dx, dy, depth);
    draw_text(painter, m_text_alignment, 0, dx, dy);
}

tcGuiFrame::tcGuiFrame(const tcString& name, tcBench* bench, int id)
    : tcGuiObject(name, bench, id, GUI_KIND_FRAME) {
    // A side of 0 is filled from the image in prepare; without an image, a frame with such a side
    // draws no rectangle.
    m_height = 0;
    m_width = 0;
}

tcGuiObject* tcGuiFrame::clone(tcBench* bench) const {
    auto* copy = new tcGuiFrame(m_name, bench, m_id);
    copy->inherit_from(this);
    return copy;
}

void tcGuiFrame::inherit_from(const tcGuiObject* source) {
    copy_common(source);
    if (!source || source == this || source->kind() != GUI_KIND_FRAME) return;
    const auto* frame = static_cast<const tcGuiFrame*>(source);
    // The built gradient is not taken over: the copy makes its own in prepare, for its own size.
    // The image is shared, not duplicated.
    m_foreground = frame->m_foreground;
    m_fill = frame->m_fill;
    m_radius = frame->m_radius;
    m_border = frame->m_border;
    m_vgrad = frame->m_vgrad;
    m_hgrad = frame->m_hgrad;
    m_image = frame->m_image;
}

void tcGuiFrame::prepare() {
    tcGuiObject::prepare();
    // Without this, a gradient from an earlier prepare would still be painted after its text was
    // emptied.
    m_gradient.reset();
    if (m_image) {
        // Prepared first because its width and height are needed for the sides left at 0. An image
        // rules out both gradients, and a vertical text wins over a horizontal one.
        m_image->prepare();
        if (m_width == 0) m_width = m_image->width();
        if (m_height == 0) m_height = m_image->height();
    } else if (!m_vgrad.empty()) {
        m_gradient =
            std::make_unique<QLinearGradient>(make_frame_gradient(m_vgrad.text(), true, m_width, m_height));
    } else if (!m_hgrad.empty()) {
        m_gradient =
            std::make_unique<QLinearGradient>(make_frame_gradient(m_hgrad.text(), false, m_width, m_height));
    }
    update_object_rect();
}

void tcGuiFrame::paint(QPainter& painter) {
    if (m_visible) draw(painter, 0, 0, 0);
}

void tcGuiFrame::draw(QPainter& painter, int dx, int dy, int depth) {
    const double left = static_cast<double>(m_x) + dx;
    const double top = static_cast<double>(m_y) + dy;
    if (m_image) {
        m_image->draw_scaled(painter, static_cast<int>(left), static_cast<int>(top), m_width, m_height);
    } else if (m_width > 0 && m_height > 0 && (m_gradient || m_fill || m_border > 0)) {
        painter.save();
        // The gradient's coordinates start at the frame's corner, so the painter is moved there; a
        // rectangle placed at (left, top) instead would show the wrong part of the gradient.
        painter.translate(left, top);
        const QRectF area(0, 0, m_width, m_height);
        if (m_gradient || m_fill) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_gradient ? QBrush(*m_gradient) : QBrush(QColor::fromRgba(m_foreground)));
            painter.drawRoundedRect(area, m_radius, m_radius, Qt::AbsoluteSize);
        }
        if (m_border > 0) {
            // The pen is centred on the edge, so a border of 4 reaches 2 pixels beyond the frame
            // on each side.
            painter.setPen(QPen(QColor::fromRgba(m_foreground), m_border));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(area, m_radius, m_radius, Qt::AbsoluteSize);
        }
        painter.restore();
    }
    draw_children(painter, dx, dy, depth);
}

QLinearGradient make_frame_gradient(const char* stops, bool vertical, int width, int height) {
    QLinearGradient gradient = vertical ? QLinearGradient(0, 0, 0, height) : QLinearGradient(width, 0, 0, 0);
    const QString text = QString::fromLatin1(stops ? stops : "");
    if (text.isEmpty()) {
        gradient.setColorAt(0.0, QColor::fromRgba(0xFF000040u));
        gradient.setColorAt(0.1, QColor::fromRgba(0xFF0000FFu));
        gradient.setColorAt(0.5, QColor::fromRgba(0xFF00FF00u));
        gradient.setColorAt(0.75, QColor::fromRgba(0xFFFFFF00u));
        gradient.setColorAt(1.0, QColor::fromRgba(0xFFFF0000u));
        return gradient;
    }
    // "0,FF0000;1,0000FF" runs from red at the start to blue at the end. A closing semicolon
    // leaves an empty part, which is skipped. If no stop remains, the toolkit paints its own black
    // to white.
    for (const QString& stop : text.split(QLatin1Char(';'))) {
        const QStringList parts = stop.split(QLatin1Char(','));
        if (parts.size() != 2 || parts[1].trimmed().isEmpty()) continue;
        const QByteArray position = parts[0].trimmed().toLatin1();
        const double at = c_locale_strtod(position.constData());
        // The toolkit takes positions from 0 to 1 only.
        if (!(at >= 0.0 && at <= 1.0)) continue;
        const QByteArray colour = parts[1].trimmed().toLatin1();
        gradient.setColorAt(at, QColor::fromRgba(parse_skin_color(colour.constData())));
    }
    return gradient;
}
