#include "analysis/meters_vu.h"

#include <QColor>
#include <QPainter>
#include <algorithm>

#include "analysis/bar_widget.h"
#include "analysis/meters_vu_dlg.h"
#include "ui/text_fit.h"

namespace {

constexpr int MIN_WIDTH = 520;
constexpr int MIN_HEIGHT = 164;
constexpr int BARS_LEFT = 100;
// Channel captions stand right-aligned in x 70 to 94, group captions in x 0 to 69.
constexpr int CHANNEL_CAPTION_LEFT = 70;
constexpr int CHANNEL_CAPTION_WIDTH = 25;
constexpr int GROUP_CAPTION_WIDTH = 70;

const char* const GROUP_CAPTIONS[VU_PAIR_COUNT] = {"Input", "FM Analog", "FM Digital", "HD"};
const char* const CHANNEL_CAPTIONS[VU_BAR_COUNT] = {"L", "R", "TX1", "TX2", "L", "R", "L", "R"};

QStringList texts_of(const char* const* texts, int count) {
    QStringList out;
    for (int i = 0; i < count; ++i) out << QLatin1String(texts[i]);
    return out;
}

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

    // A channel caption is centred on its bar in the bar's pitch (three units), so neighbouring captions
    // never meet; a group caption on its pair in five units. Text is clipped to its box: the desktop's font,
    // where too large for the boxes, is made smaller rather than cut ("TX1" read "IX1") or run together.
    const QFont panel_font = painter.font();
    QFont font = font_to_fit(panel_font, texts_of(CHANNEL_CAPTIONS, VU_BAR_COUNT),
                             QSizeF(CHANNEL_CAPTION_WIDTH, 3 * m_unit), painter.device());
    font = font_to_fit(font, texts_of(GROUP_CAPTIONS, VU_PAIR_COUNT), QSizeF(GROUP_CAPTION_WIDTH, 5 * m_unit),
                       painter.device());
    painter.setFont(font);
    for (int i = 0; i < VU_BAR_COUNT; ++i)
        painter.drawText(
            QRect(CHANNEL_CAPTION_LEFT, m_bar_y[i] - m_unit / 2, CHANNEL_CAPTION_WIDTH, 3 * m_unit),
            Qt::AlignRight | Qt::AlignVCenter, QLatin1String(CHANNEL_CAPTIONS[i]));
    for (int j = 0; j < VU_PAIR_COUNT; ++j)
        painter.drawText(QRect(0, m_bar_y[2 * j], GROUP_CAPTION_WIDTH, 5 * m_unit),
                         Qt::AlignRight | Qt::AlignVCenter, QLatin1String(GROUP_CAPTIONS[j]));
    painter.setFont(panel_font);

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
