// The skin's plot objects: a rectangle with gutters around a plot area, up to three axes with grid
// lines and tick labels, a title, and drawing layers that the kinds fill. Everything but the live
// layer is drawn into a cached picture that is rebuilt only when marked dirty. Drag handles take the
// plot's mouse input in plot coordinates.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include "skin/gui_object.h"

class tcGraphAxis;
class tcGuiGraph;

// What a drag handle's input answers: bits asking the graph to repaint and to rebuild its cache.
enum : int { GRAPH_REPAINT = 1, GRAPH_CACHE_DIRTY = 2 };

// Receives a graph's input relative to the plot origin and may draw layers of its own; the base
// remembers presses and does nothing else.
class tcGuiGraphDragger : public QObject {
  public:
    explicit tcGuiGraphDragger(tcGuiGraph* graph) : m_graph(graph) {}

    virtual void resize(int width, int height);
    // Painters arrive translated to the plot origin.
    virtual void draw_under_grid(QPainter&) {}
    virtual void draw_data(QPainter&) {}
    virtual void draw_overlay(QPainter&) {}
    virtual void draw_live(QPainter&) {}
    virtual int left_press(int x, int y);
    virtual int right_press(int x, int y);
    virtual int left_release(int, int) { return 0; }
    virtual int right_release(int, int) { return 0; }
    virtual int double_click(int, int) { return 0; }
    virtual int hover(int, int) { return 0; }
    virtual int drag(int, int) { return 0; }
    virtual int wheel(int) { return 0; }

    tcGuiGraph* graph() const { return m_graph; }
    int plot_width() const { return m_width; }
    int plot_height() const { return m_height; }
    QPoint last_left_press() const { return m_left_press; }
    QPoint last_right_press() const { return m_right_press; }

  private:
    tcGuiGraph* m_graph;
    int m_width = 0;
    int m_height = 0;
    QPoint m_left_press;
    QPoint m_right_press;
};

// Graph colours.
enum teGraphColour : int {
    GRAPH_PLOT_BG,
    GRAPH_GUTTER_FG,  // title, labels, axis names
    GRAPH_GUTTER_BG,  // the whole object's background
    GRAPH_AXIS_MAJOR,
    GRAPH_AXIS_MINOR,
    GRAPH_COLOUR_COUNT,
};

// The largest cached picture a graph makes, per side; a larger skin size, or a cache the bench's
// picture budget cannot take, is reported and draws nothing.
constexpr int GRAPH_MAX_SIDE = 4096;

class tcGuiGraph : public tcGuiObject {
  public:
    ~tcGuiGraph() override;

    void prepare() override;
    void paint(QPainter& painter) override;

    // Layers: the first four draw into the cache (painter origin at the object's top left), the live
    // one on every paint over it (painter in skin coordinates).
    virtual void draw_frame_layer(QPainter&) {}
    virtual void draw_under_grid_layer(QPainter&) {}
    virtual void draw_data_layer(QPainter&) {}
    virtual void draw_overlay_layer(QPainter&) {}
    virtual void draw_live_layer(QPainter&) {}

    void set_colour(int which, uint32_t argb);
    uint32_t colour(int which) const;
    void mark_dirty() { m_cache_dirty = true; }

    bool cache_dirty() const { return m_cache_dirty; }
    const QImage& cache() const { return m_cache; }
    const QString& title() const { return m_title; }
    QRect plot_rect() const { return m_plot_rect; }
    int plot_left() const { return m_plot_left; }
    int plot_top() const { return m_plot_top; }
    int plot_width() const { return m_plot_width; }
    int plot_height() const { return m_plot_height; }
    int left_label_x() const { return m_left_label_x; }
    int right_label_x() const { return m_right_label_x; }
    int bottom_label_y() const { return m_bottom_label_y; }
    const tcGraphAxis* left_axis() const { return m_left_axis; }
    const tcGraphAxis* right_axis() const { return m_right_axis; }
    const tcGraphAxis* bottom_axis() const { return m_bottom_axis; }

  protected:
    tcGuiGraph(const tcString& name, tcBench* bench, int id, int kind);
    // Base properties and the five colours from a graph of the same kind.
    void inherit_graph(const tcGuiObject* source);
    // The plot inside the gutters, in object coordinates.
    void lay_out_plot();
    // The cache of the object's size (none for a size the graph cannot hold) and the plot rectangle.
    void prepare_cache();

    bool m_cache_dirty = true;
    int64_t m_cache_pixels = 0;  // taken from the bench's picture budget
    QString m_title;
    bool m_show_title = true;
    QImage m_cache;
    uint32_t m_colours[GRAPH_COLOUR_COUNT] = {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFFC0C0C0u,
                                              0xFF606060u};
    int m_plot_left = 0;
    int m_plot_top = 0;
    int m_plot_width = 0;
    int m_plot_height = 0;
    QRect m_plot_rect;
    int m_left_gutter = 30;
    int m_right_gutter = 30;
    int m_top_gutter = 15;
    int m_bottom_gutter = 20;
    int m_title_x = 0;
    int m_left_label_x = 0;
    int m_right_label_x = 0;
    int m_bottom_label_y = 0;
    // Selected by the kind; not owned here.
    const tcGraphAxis* m_left_axis = nullptr;
    const tcGraphAxis* m_right_axis = nullptr;
    const tcGraphAxis* m_bottom_axis = nullptr;
    // 0: the horizontal grid lines come from the left axis; 1: from the right one.
    int m_grid_axis = 0;

  private:
    void rebuild_cache();
    void draw_grid(QPainter& painter);
    void draw_axis_names(QPainter& painter);
};
