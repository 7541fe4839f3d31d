// The base of the six analysis views: plot geometry, dB window, grid switches and colour gradient of a
// view, the conversions of level bytes and dB values to heights in the plot, and the parts every view
// draws alike (cleared margins, dB grid, frequency axis, chain label).
#pragma once

#include <QByteArray>
#include <QFont>
#include <QRect>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/analysis_context.h"
#include "analysis/colour_table.h"
#include "analysis/view_settings.h"

class QDialog;
class QPainter;
class tcGraphAxis;

// Bounds within which a dB window read from a file is used as stored; outside them the view's default
// holds (a range of 0 would divide by zero, a huge one draw millions of grid lines).
constexpr int ANALYSIS_DB_RANGE_MIN = 1;
constexpr int ANALYSIS_DB_RANGE_MAX = 1000;
constexpr int ANALYSIS_DB_TOP_LIMIT = 1000;

// The level of a level byte in dB: (b / 255 - 1) x 50, so 255 is 0 dB and 0 is -50 dB.
float analysis_level_db(uint8_t level);

// Which payload byte each of the plot width + 1 columns of a spectrum shows: x = i x 500 / plot width,
// accumulated column by column, rounded half up and held to 0 .. 499. Empty for a plot without width.
std::vector<uint16_t> analysis_spectrum_columns(int plot_width);

// A view is not a widget: the pane owns one of each kind, hands it data, sizes and paint requests, and the
// view draws with the pane's painter. Heights (h) count pixels upwards from the plot's bottom edge.
class tcAnalysisView {
  public:
    tcAnalysisView(const tsAnalysisContext& context, const char* group, int kind);
    virtual ~tcAnalysisView();
    tcAnalysisView(const tcAnalysisView&) = delete;
    tcAnalysisView& operator=(const tcAnalysisView&) = delete;

    // A new payload of ANALYSIS_PAYLOAD_SIZE bytes, valid only during the call; the view copies what it
    // keeps. A payload of the other form (see analysis_payload_is_scope) is ignored.
    virtual void set_data(const uint8_t* payload) = 0;
    // Forgets what the view accumulated over past payloads (the band views and the 3-D plot have any).
    virtual void reset_history() {}
    // Forgets every payload: until the next one the view draws as before its first, its background, grid
    // and axes without data, so a view with no processor behind it never shows a signal it once had.
    void clear();
    // Lays the view out for the pane's new size; each view has a minimum it raises the size to.
    virtual void resize_view(int width, int height) = 0;
    // Draws the whole view; the update rectangle is filled with the background first.
    virtual void paint(QPainter& painter, const QRect& rect) = 0;
    // Opens the view's settings dialog (modal) and takes its values when it is accepted.
    virtual void setup() {}

    virtual void draw_chain_label(QPainter& painter) const;
    // Height of a level byte: the level held to the dB window, dB top at the plot height, dB bottom at 0.
    virtual int level_to_y(uint8_t level) const;
    // Height of a whole dB value; not held to the plot.
    virtual int db_to_y(int db) const;
    // clear_bottom, clear_left, draw_db_grid, draw_freq_axis, in this order.
    virtual void draw_decorations(QPainter& painter) const;
    virtual void clear_bottom(QPainter& painter) const;
    virtual void draw_freq_axis(QPainter& painter) const;
    virtual void clear_left(QPainter& painter) const;
    virtual void draw_db_grid(QPainter& painter) const;
    // Reads the view's keys from its group of the cfg file, absent keys taking the defaults below.
    virtual void load_settings();

    virtual float default_db_top() const { return -6.0f; }
    virtual float default_db_range() const { return 40.0f; }
    virtual bool default_h_grid() const { return false; }
    virtual bool default_v_grid() const { return false; }
    virtual bool default_gaxis() const { return false; }
    virtual QString default_gradient() const;

    // The base's settings as a dialog shows them (dB values truncated to whole dB), and their defaults.
    tsViewSettings view_settings() const;
    tsViewSettings default_view_settings() const;

    // The gradient colour of a height (entry 0 at the plot's top, 49 at its bottom and below).
    QRgb colour_at(int h) const { return m_colours.colour_at(h, m_plot_height); }
    int colour_index_at(int h) const { return tcColourTable::index_at(h, m_plot_height); }

    const char* group() const { return m_group.constData(); }
    int kind() const { return m_kind; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int left() const { return m_left; }
    int top() const { return m_top; }
    int plot_width() const { return m_plot_width; }
    int plot_height() const { return m_plot_height; }
    int right() const { return m_right; }
    int bottom() const { return m_bottom; }
    float db_top() const { return m_db_top; }
    float db_bottom() const { return m_db_bottom; }
    float db_range() const { return m_db_range; }
    bool h_grid() const { return m_h_grid; }
    bool v_grid() const { return m_v_grid; }
    bool gaxis() const { return m_gaxis; }
    const QString& gradient() const { return m_gradient; }
    const tcColourTable& colour_table() const { return m_colours; }
    const tcGraphAxis* freq_axis() const { return m_freq_axis.get(); }
    QRgb background_colour() const { return m_background; }
    QRgb text_colour() const { return m_text_colour; }

  protected:
    // Whether a payload came since the start or the last clear; the views that draw their last payload as
    // it is draw nothing of it without one.
    bool has_payload() const { return m_has_payload; }
    void took_payload() { m_has_payload = true; }

    // Size from the arguments, the plot covering all of it; the frequency axis is dropped.
    void set_size(int width, int height);
    // The plot's margins; set by each view's resize_view after set_size.
    void set_plot(int left, int top, int plot_width, int plot_height, int bottom);
    void set_right(int right) { m_right = right; }
    // dB top and range, and the bottom that follows from them.
    void set_db_window(float top, float range);
    void set_grids(bool h_grid, bool v_grid, bool gaxis);
    // Keeps the text and rebuilds the colour table from it.
    void set_gradient(const QString& gradient);
    // "Freq": logarithmic, 20 Hz to 20 kHz over the plot width, the frequency ticks.
    void build_freq_axis();
    // The spectrum columns of the current plot width (analysis_spectrum_columns).
    void build_columns() { m_columns = analysis_spectrum_columns(m_plot_width); }
    const std::vector<uint16_t>& columns() const { return m_columns; }

    void fill_background(QPainter& painter, const QRect& rect) const;

    // A line of points from (x1, y1) towards (x2, y2), the end point left out, each point in the colour of
    // its height; the coordinates are heights above origin_y at columns right of origin_x.
    void add_colour_line(tcColourPoints& points, int origin_x, int origin_y, int x1, int y1, int x2,
                         int y2) const;
    void draw_colour_line(QPainter& painter, int origin_x, int origin_y, int x1, int y1, int x2,
                          int y2) const;

    // Writes the base keys the mask names (VIEW_KEY_...) to the view's group, dB top and range first.
    void write_view_settings(const tsViewSettings& v, unsigned keys) const;
    // Takes the values: dB window and bottom, grid switches, gradient and colour table.
    void take_view_settings(const tsViewSettings& v);
    // Runs the view's settings dialog through the context's runner; true when it ended accepted.
    bool run_dialog(QDialog& dialog) const;

    // The configuration store of the view's group; without a file the defaults are read and nothing is
    // written.
    int read_cfg_int(const char* key, int default_value) const;
    bool read_cfg_bool(const char* key, bool default_value) const;
    QString read_cfg_text(const char* key, const QString& default_value) const;
    void write_cfg_int(const char* key, int value) const;
    void write_cfg_text(const char* key, const QString& value) const;
    void flush_cfg() const;

    const QFont& label_font() const;

    tsAnalysisContext m_context;

  private:
    QByteArray m_group;
    int m_kind;
    bool m_has_payload = false;
    QRgb m_background = 0xFF000000u;
    QRgb m_text_colour = 0xFFC0C060u;
    int m_width = 0;
    int m_height = 0;
    int m_left = 0;
    int m_top = 0;
    int m_plot_width = 0;
    int m_plot_height = 0;
    int m_right = 0;
    int m_bottom = 0;
    float m_db_top = -6.0f;
    float m_db_bottom = -46.0f;
    float m_db_range = 40.0f;
    bool m_v_grid = false;
    bool m_h_grid = false;
    bool m_gaxis = false;
    QString m_gradient;
    std::unique_ptr<tcGraphAxis> m_freq_axis;
    tcColourTable m_colours;
    std::vector<uint16_t> m_columns;
    mutable std::unique_ptr<QFont> m_label_font;
};
