/*
 * Draws a bar for each band from the heights kept in the base class's band history, with colours
 * and marker switches held here. A marker shows when both the peak view and its own switch are on.
 * The peak view is a parameter object with a change callback, while the other settings are plain
 * members read from the cfg file. Values accepted in the dialog go to the configuration keys first
 * and then to the members, after which the history is cleared and a repaint requested.
 */
#include "analysis/analysis_efield.h"

#include <QPainter>

#include "analysis/gradient.h"
#include "core/base/tc_ini_file.h"
#include "core/model/map_type.h"

namespace {
// Fallbacks for missing keys and also the values behind the dialog's defaults, so both uses agree.
// The two peak colours repeat the members' initial values in the header.
const char* const DEFAULT_BAR_COLOUR = "0000FF";
const char* const DEFAULT_LOW_PEAK_COLOUR = "00C0FF";
const char* const DEFAULT_HIGH_PEAK_COLOUR = "FF3333";
}  // namespace

// load_settings() creates m_peak_view, which draw_bars() and write_time_values() dereference
// without a check, so it has to run before the view is used.
tcAnalysisEField::tcAnalysisEField(const tsAnalysisContext& context)
    : tcAnalysisBandView(context, "EFIELDPLOT", ANALYSIS_KIND_EFIELD, 300.0f) {
    load_settings();
    resize_view(800, 240);
}

// Defined here because the header merely declares MAP_BOOL, and the unique_ptr needs the complete
// type to delete it.
tcAnalysisEField::~tcAnalysisEField() = default;

// May run again on a live view: the peak view object is made once and then updated in place, so
// pointers handed out by peak_view() stay valid.
void tcAnalysisEField::load_settings() {
    tcAnalysisView::load_settings();
    set_bar_colour(parse_rgb_text(read_cfg_text("bar_color", QLatin1String(DEFAULT_BAR_COLOUR))));
    m_low_peak_colour = parse_rgb_text(read_cfg_text("lpk_color", QLatin1String(DEFAULT_LOW_PEAK_COLOUR)));
    m_high_peak_colour = parse_rgb_text(read_cfg_text("hpk_color", QLatin1String(DEFAULT_HIGH_PEAK_COLOUR)));
    m_show_high_peak = read_cfg_bool("hipkhld", true);
    m_show_low_peak = read_cfg_bool("lopkhld", false);
    const bool peak_hold =
        m_context.analysis_ini ? m_context.analysis_ini->read_bool(group(), "peak_hold", false) : false;
    if (!m_peak_view) {
        m_peak_view = std::make_unique<MAP_BOOL>(0, peak_hold ? 1 : 0, "peak_hold");
    } else {
        // The callback is taken off while the value is set, so that loading cannot reach
        // param_changed() before the time values have been read again.
        m_peak_view->set_change_callback(nullptr, nullptr);
        m_peak_view->set_bool(peak_hold ? 1 : 0);
    }
    load_time_settings();
    // After the time values, so a peak view change always finds them made.
    m_peak_view->set_change_callback(
        [](void* user, uint16_t id) { static_cast<tcAnalysisEField*>(user)->param_changed(id); }, this);
}

// Id 0 is the number m_peak_view was made with. Held peaks gathered under the old switch position
// are dropped before the base class handles the change.
void tcAnalysisEField::param_changed(uint16_t id) {
    if (id == 0) reset_history();
    tcAnalysisBandView::param_changed(id);
}

void tcAnalysisEField::write_time_values() const {
    write_analysis_int("peak_hold", m_peak_view->get() ? 1 : 0);
    tcAnalysisBandView::write_time_values();
}

// Heights count upwards from the plot's foot. With low 50 and bar 100, the low colour fills 0 to
// 48 and the bar colour 50 to 98, and the two lines at 49 and 48 narrow the bar's lower end.
void tcAnalysisEField::draw_bars(QPainter& painter) const {
    painter.save();
    clip_to_bars(painter);
    const bool peak_view = m_peak_view->get() != 0;
    const tcBandHistory& b = bands();
    const int w = band_width();
    for (int band = 0; band < ANALYSIS_BAND_COUNT; ++band) {
        const int x = band_x(band);
        const int bar = b.bar_height(band);
        const int high = b.high_peak_height(band);
        const int low = b.low_peak_height(band);
        // A rectangle whose top lies below its foot is empty: a bar below the plot draws nothing.
        if (peak_view && m_show_low_peak) {
            // A minimum below 2 leaves no room for the low part, and the next test likewise skips
            // a bar that ends less than 2 above its minimum.
            if (low - 2 >= 0) fill_plot_rect(painter, m_low_peak_colour, x, 0, x + w - 1, low - 2);
            if (bar - 2 >= low) fill_plot_rect(painter, bar_colour(), x, low, x + w - 1, bar - 2);
            // These lines come after the low part because the second one overdraws its top row.
            plot_hline(painter, bar_colour(), x + 1, x + w - 1, low - 1);
            plot_hline(painter, bar_colour(), x + 2, x + w - 2, low - 2);
        } else if (bar - 2 >= 0) {
            fill_plot_rect(painter, bar_colour(), x, 0, x + w - 1, bar - 2);
        }
        cut_corners(painter, x, w, bar);
        // Drawn after the bar so that the cap stays visible when the level stands at its maximum.
        // For high 100 it covers rows 99 to 101, the middle one a pixel wider at each end.
        if (peak_view && m_show_high_peak) {
            plot_hline(painter, m_high_peak_colour, x + 1, x + w - 1, high - 1);
            plot_hline(painter, m_high_peak_colour, x, x + w, high);
            plot_hline(painter, m_high_peak_colour, x + 1, x + w - 1, high + 1);
        }
    }
    painter.restore();
}

tsEFieldSettings tcAnalysisEField::settings() const {
    return {view_settings(),
            m_show_high_peak,
            m_show_low_peak,
            rgb_text(bar_colour()),
            rgb_text(m_low_peak_colour),
            rgb_text(m_high_peak_colour)};
}

tsEFieldSettings tcAnalysisEField::default_settings() const {
    return {default_view_settings(),
            true,
            false,
            QLatin1String(DEFAULT_BAR_COLOUR),
            QLatin1String(DEFAULT_LOW_PEAK_COLOUR),
            QLatin1String(DEFAULT_HIGH_PEAK_COLOUR)};
}

void tcAnalysisEField::setup() {
    tcAnalysisEFieldDlg dialog(m_context.parent, m_context.boxes, settings(), default_settings());
    if (run_dialog(dialog)) apply_settings(dialog.values());
}

void tcAnalysisEField::apply_settings(const tsEFieldSettings& v) {
    // The mask names the dB window and horizontal grid keys; the colours and marker switches are
    // written separately below.
    write_view_settings(v.view, VIEW_KEY_DB | VIEW_KEY_H_GRID);
    write_cfg_int("hipkhld", v.show_high_peak ? 1 : 0);
    write_cfg_int("lopkhld", v.show_low_peak ? 1 : 0);
    write_cfg_text("bar_color", v.bar_colour);
    write_cfg_text("lpk_color", v.low_peak_colour);
    write_cfg_text("hpk_color", v.high_peak_colour);
    take_view_settings(v.view);
    m_show_high_peak = v.show_high_peak;
    m_show_low_peak = v.show_low_peak;
    // Parsed from the same text that was just stored, so the members match what a later
    // load_settings() reads.
    set_bar_colour(parse_rgb_text(v.bar_colour));
    m_low_peak_colour = parse_rgb_text(v.low_peak_colour);
    m_high_peak_colour = parse_rgb_text(v.high_peak_colour);
    reset_history();
    m_context.schedule_repaint();
}
