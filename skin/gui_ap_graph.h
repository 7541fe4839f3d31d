// The audio-spectrum plot: a logarithmic 20 Hz to 20 kHz frequency axis under dB axes. Its input goes
// to a drag handle in plot coordinates: an external trace's handle once one is set, else its own,
// which steps the spectrum's level axis. No trace is fed in this system: the plot shows its
// gain-reduction axis on the left, an unlabelled level axis on the right and the frequency grid.
#pragma once

#include <array>
#include <memory>

#include "skin/gui_graph.h"
#include "skin/gui_mechanics.h"

class tcGuiApGraph;

// The graph's own drag handle: a vertical drag or a wheel step moves the spectrum's level axis by one
// 3 dB row while the spectrum is shown.
class tcSpectrumDragger : public tcGuiGraphDragger {
  public:
    explicit tcSpectrumDragger(tcGuiApGraph* graph);
    int drag(int dx, int dy) override;
    int wheel(int delta) override;

  private:
    tcGuiApGraph* m_ap_graph;
};

// The eight level axes of the spectrum, each showing labels 3 dB lower than the one before.
constexpr int AP_AUDIO_AXES = 8;

class tcGuiApGraph : public tcGuiGraph {
  public:
    tcGuiApGraph(const tcString& name, tcBench* bench, int id);
    ~tcGuiApGraph() override;

    tcGuiObject* clone(tcBench* bench) const override;
    // Base properties, the five colours and the trace colour from an ap_graph.
    void inherit_from(const tcGuiObject* source) override;
    void prepare() override;
    // Presses are always taken.
    bool left_press(int x, int y) override;
    void left_release(int x, int y) override;
    bool right_press(int x, int y) override;
    void right_release(int x, int y) override;
    void drag(int x, int y, int modifiers) override;
    void hover(int x, int y, int modifiers) override;
    void wheel(int delta, int modifiers) override;
    void double_click(int x, int y) override;
    bool wants_right_press() const override { return true; }
    bool wants_wheel() const override { return true; }
    bool wants_double_click() const override { return true; }
    bool wants_hover() const override { return true; }
    void draw_under_grid_layer(QPainter& painter) override;
    void draw_data_layer(QPainter& painter) override;
    void draw_overlay_layer(QPainter& painter) override;
    void draw_live_layer(QPainter& painter) override;

    // The external trace's hooks (the control pages pass none and then hide the graph). A changed
    // name rebuilds the title, changed axes re-select the axes; either marks the cache dirty, and
    // repaint asks for a repaint.
    void set_trace_name(const tcString& name, bool repaint);
    void set_trace_axes(const tcGraphAxis* audio, const tcGraphAxis* gain_reduction, bool repaint);
    void set_trace_dragger(tcGuiGraphDragger* dragger, bool repaint);
    void set_trace_colour(uint32_t argb) { m_trace_colour = argb; }

    // The spectrum's level axis: steps by -1..+1 within the eight axes while the spectrum is shown.
    bool step_audio_axis(int step);

    uint32_t trace_colour() const { return m_trace_colour; }
    int audio_axis() const { return m_audio_axis; }
    tcGuiGraphDragger* own_dragger() { return &m_own_dragger; }

  private:
    void build_axes();
    void select_axes();
    void rebuild_title();
    tcGuiGraphDragger* active_dragger();
    // The handle of the gesture under way (a press beside the plot keeps the graph's own).
    tcGuiGraphDragger* gesture_dragger();
    void apply(int bits);
    QPoint plot_point(int x, int y) const;
    void draw_plot_layer(QPainter& painter, void (tcGuiGraphDragger::*layer)(QPainter&));

    std::unique_ptr<tcGraphAxis> m_gain_axis;
    std::array<std::unique_ptr<tcGraphAxis>, AP_AUDIO_AXES> m_audio_axes;
    std::unique_ptr<tcGraphAxis> m_level_axis;  // unlabelled, right
    std::unique_ptr<tcGraphAxis> m_freq_axis;
    uint32_t m_trace_colour = 0xFFFFFFFFu;
    tcSpectrumDragger m_own_dragger;
    tcString m_trace_name;
    const tcGraphAxis* m_trace_audio_axis = nullptr;
    const tcGraphAxis* m_trace_gain_axis = nullptr;
    tcGuiGraphDragger* m_trace_dragger = nullptr;
    // Nothing in this system feeds the spectrum or the gain-reduction trace, so they stay hidden.
    bool m_spectrum_shown = false;
    int m_audio_axis = 0;
    bool m_gesture_own = false;
    tcDragSteps m_drag;
};
