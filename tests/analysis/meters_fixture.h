// Flat-colour bars and panels for the meter tests: lit parts pure red, unlit parts pure blue, so a picture
// tells by colour alone what a bar lights; and meter records of the simulated processor.
#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <vector>

#include "analysis/meter_blocks.h"
#include "analysis/meters_gr.h"
#include "analysis/meters_vu.h"
#include "core/link/meter_receiver.h"
#include "sim/sim_meters.h"
#include "tests/analysis/analysis_fixture.h"

constexpr QRgb LIT = 0xFFFF0000u;
constexpr QRgb UNLIT = 0xFF0000FFu;
inline QString lit_stops() { return QStringLiteral("0,FF0000;1,FF0000"); }
inline QString unlit_stops() { return QStringLiteral("0,0000FF;1,0000FF"); }

// The widget as it paints itself (children included), without the toolkit's window background: what the
// widget leaves unpainted stays UNTOUCHED.
inline QImage grab_image(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(UNTOUCHED);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Records of the simulated processor 101 ms apart, as the meter timer takes them.
inline std::vector<METER_DATAGRAM> sim_records(int count, tcSimMeterPattern pattern = tcSimMeterPattern::LIVE,
                                               int kind = 0, int chain = 0) {
    std::vector<METER_DATAGRAM> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        tsSimMeterInput in;
        in.t_ms = 101 * i;
        in.pattern = pattern;
        in.record_index = static_cast<uint32_t>(i);
        in.analysis_kind = kind;
        in.analysis_chain = chain;
        sim_fill_meter_record(records[static_cast<size_t>(i)], static_cast<uint8_t>(i), in);
    }
    return records;
}

// What the main window does with a record for the two panels: cuts both blocks (the GR block for the chain
// the panel shows) and hands them over.
inline void hand_over(tcMetersVU& vu, tcMetersGR& gr, const METER_DATAGRAM& record) {
    VU_METER_BLOCK v;
    GR_METER_BLOCK g;
    build_vu_block(record, v);
    build_gr_block(record, gr.chain(), g);
    vu.set_levels(v);
    gr.set_levels(g);
}
