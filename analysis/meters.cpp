/*
 * Keeps what the panels have in common: settings, bar list and event handling, while a derived
 * panel supplies the layout, the painting and the dialog. The constructor reads the settings
 * before a derived constructor lays out its bars, since add_bar() hands them to each new bar. A
 * resize reaches the derived layout_bars(), which replaces the bars; accepted settings instead go
 * to the existing bars.
 */
#include "analysis/meters.h"

#include <QColor>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "analysis/bar_widget.h"
#include "core/base/log_hooks.h"
#include "core/base/tc_ini_file.h"
#include "ui/dialog_runner.h"

tcMeters::tcMeters(const tsMetersContext& context, const char* name, QWidget* parent)
    : QWidget(parent), m_context(context), m_name(QLatin1String(name)) {
    setMinimumSize(600, 100);
    // Set before the file is read: they serve as the fallbacks of the reads below and remain in
    // force without a file.
    m_settings.fg_gradient = QLatin1String(METERS_DEFAULT_FG_GRADIENT);
    m_settings.bg_gradient = QLatin1String(METERS_DEFAULT_BG_GRADIENT);
    if (tcIniFile* ini = m_context.cfg_ini) {
        int count = ini->read_int(name, "numleds", 0);
        if (count < 0 || count > METERS_MAX_LEDS) {
            log_printf(0, LOG_LEVEL_ERROR, "%s numleds: %d lies outside 0 to %d, 0 used\n", name, count,
                       METERS_MAX_LEDS);
            count = 0;
        }
        m_settings.led_count = count;
        m_settings.fg_gradient = ini->read_qstring(name, "fg_gradient", m_settings.fg_gradient);
        m_settings.bg_gradient = ini->read_qstring(name, "bg_gradient", m_settings.bg_gradient);
    }
}

tcMeters::~tcMeters() = default;

tcBarWidget* tcMeters::bar(int index) const {
    if (index < 0 || index >= bar_count()) return nullptr;
    return m_bars[static_cast<size_t>(index)];
}

void tcMeters::configure() {
    std::unique_ptr<tcMetersDlg> dialog = make_dialog(m_settings);
    if (dialog_runner_or_system(m_context.dialogs).exec(dialog.get()) != QDialog::Accepted) return;
    const tsMetersSettings values = dialog->values();
    if (tcIniFile* ini = m_context.cfg_ini) {
        // Converted back to the Latin-1 name the constructor read from, so both use the same
        // section.
        const QByteArray section = m_name.toLatin1();
        ini->write_int(section.constData(), "numleds", values.led_count);
        ini->write_qstring(section.constData(), "fg_gradient", values.fg_gradient);
        ini->write_qstring(section.constData(), "bg_gradient", values.bg_gradient);
    }
    // Stored as well as passed to the bars, because the next resize builds new bars from
    // m_settings.
    m_settings = values;
    for (const QPointer<tcBarWidget>& b : m_bars)
        if (b) b->make_pictures(m_settings.fg_gradient, m_settings.bg_gradient, m_settings.led_count);
}

void tcMeters::show_no_signal() {
    for (const QPointer<tcBarWidget>& b : m_bars)
        if (b) b->show_no_signal();
}

// Only records the size, unclamped; overrides call it first and then place their bars.
void tcMeters::layout_bars(int width, int height) {
    m_layout_width = width;
    m_layout_height = height;
}

void tcMeters::paint_panel(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, QColor::fromRgb(METERS_BACKGROUND));
    painter.setPen(QColor::fromRgb(METERS_CAPTION_COLOUR));
    painter.drawText(10, 10, m_name);
}

void tcMeters::delete_bars() {
    // A bar that is already gone leaves a null pointer here, and deleting null does nothing.
    for (QPointer<tcBarWidget>& b : m_bars) delete b.data();
    m_bars.clear();
}

tcBarWidget* tcMeters::add_bar(int type, bool horizontal, const QRect& rect) {
    auto* b = new tcBarWidget(type, horizontal, m_settings.led_count, m_settings.fg_gradient,
                              m_settings.bg_gradient, rect, this);
    // Qt does not show a child by itself when it is added to an already visible parent, as happens
    // on a resize.
    b->show();
    m_bars.emplace_back(b);
    return b;
}

void tcMeters::resizeEvent(QResizeEvent* event) {
    layout_bars(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

void tcMeters::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paint_panel(painter, event->rect());
}
