#include "analysis/meters_vu.h"

#include <QColor>
#include <QPainter>
#include <algorithm>

#include "analysis/bar_widget.h"
#include "analysis/meters_vu_dlg.h"

namespace {

constexpr int MIN_WIDTH = 520;
constexpr int MIN_HEIGHT = 164;
constexpr int BARS_LEFT = 100;

const char* const GROUP_CAPTIONS[VU_PAIR_COUNT] = {"Input", "FM Analog", "FM Digital", "HD"};
const char* const CHANNEL_CAPTIONS[VU_BAR_COUNT] = {"L", "R", "TX1", "TX2", "L", "R", "L", "R"};

}  // namespace

tcMetersVU::tcMetersVU(const tsMetersContext& context, QWidget* parent)
    : tcMeters(context, "VUMETERS", parent) {
    setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
    layout_bars(800, 240);
}

std::unique_ptr<tcMetersDlg> tcMetersVU::make_dialog(const tsMetersSettings& values) {
    return std::make_unique<tcMetersVUDlg>(this, m_context.boxes, values);
}

void tcMetersVU::set_levels(const VU_METER_BLOCK& block) {
    for (int i = 0; i < bar_count(); ++i) {
        if (tcBarWidget* w = bar(i))
            w->set_level(block.bytes[VU_BYTE_LEVEL + i], block.bytes[VU_BYTE_PEAK + i]);
    }
}

void tcMetersVU::layout_bars(int width, int height) {
    tcMeters::layout_bars(width, height);
    const int w = std::max(width, MIN_WIDTH);
    const int h = std::max(height, MIN_HEIGHT);
    delete_bars();

    const int length = w - 120;
    const float u = float(h - 60) / 26.0f;
    m_unit = static_cast<int>(u);
    // The y positions accumulate in single precision, each used with its fraction dropped.
    float y = 20.0f;
    for (int j = 0; j < VU_PAIR_COUNT; ++j, y += 7 * u) {
        m_bar_y[2 * j] = static_cast<int>(y);
        m_bar_y[2 * j + 1] = static_cast<int>(y + 3 * u);
    }
    const int thickness = static_cast<int>(2 * u);
    for (int i = 0; i < VU_BAR_COUNT; ++i)
        add_bar(BAR_VU40, true, QRect(BARS_LEFT, m_bar_y[i], length, thickness));
}

void tcMetersVU::paint_panel(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, QColor::fromRgb(METERS_BACKGROUND));
    painter.save();
    painter.setPen(QColor::fromRgb(METERS_CAPTION_COLOUR));
    painter.setBackgroundMode(Qt::TransparentMode);

    for (int i = 0; i < VU_BAR_COUNT; ++i)
        painter.drawText(QRect(70, m_bar_y[i], 25, 2 * m_unit), Qt::AlignRight | Qt::AlignVCenter,
                         QLatin1String(CHANNEL_CAPTIONS[i]));
    for (int j = 0; j < VU_PAIR_COUNT; ++j)
        painter.drawText(QRect(0, m_bar_y[2 * j], 70, 5 * m_unit), Qt::AlignRight | Qt::AlignVCenter,
                         QLatin1String(GROUP_CAPTIONS[j]));

    // The scale under the bars, 0 dB at their right end, -40 dB at their left.
    if (const tcBarWidget* first = bar(0)) {
        const int h = layout_height();
        const QColor line = QColor::fromRgb(METERS_SCALE_LINE_COLOUR);
        const QColor text = QColor::fromRgb(METERS_CAPTION_COLOUR);
        for (int db = 0; db >= -40; db -= 4) {
            const int x = BARS_LEFT - 1 + first->position_of_db(db);
            painter.setPen(line);
            painter.drawLine(x, 15, x, h - 35);
            painter.setPen(text);
            painter.drawText(QRect(x - 20, h - 30, 40, 20), Qt::AlignHCenter | Qt::AlignTop,
                             QString::asprintf("%ddB", db));
        }
    }
    painter.restore();
}
