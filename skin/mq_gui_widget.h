// The window that shows one bench: it turns the toolkit's mouse, wheel, paint and close events into the
// bench's operations, lets the user drag the window by a strip along its top edge, passes on at most one
// pointer move in each 100 ms, and offers a context menu for right presses that no skin object takes.
#pragma once

#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <memory>

class tcBench;

// The height of the strip along the top edge by which the window is dragged.
constexpr int MQGUI_DRAG_STRIP = 30;
// Pointer moves are passed on at most once in this many milliseconds.
constexpr int MQGUI_MOVE_INTERVAL_MS = 100;

// Modifier bits of the toolkit's modifiers as the bench reads them: Shift bit 0, Control bit 1.
int mqgui_modifier_bits(Qt::KeyboardModifiers modifiers);
// A wheel turn reduced to one step: the sign of the vertical angle, or of the horizontal one when the
// vertical is 0; -1, 0 or +1 however large the turn.
int mqgui_wheel_step(const QPoint& angle_delta);

class tcMQGuiWidget : public QWidget {
    Q_OBJECT
  public:
    explicit tcMQGuiWidget(QWidget* parent = nullptr);
    // Deletes a bench still installed. A window whose bench writes into objects the window owns (the
    // main configuration) closes or deletes the bench before those objects go.
    ~tcMQGuiWidget() override;

    // Centres the window on the primary screen.
    virtual void center_on_screen();
    // A right press that no skin object took, at a global screen point; nothing here.
    virtual void context_menu(const QPoint& global_point);
    // The link state a bench takes over when it is attached (0: never connected).
    virtual int link_state() const { return 0; }

    // Installs the bench, which the window owns from then on; a bench installed before is deleted.
    void set_bench(tcBench* bench);
    // Deletes the installed bench, if any.
    void delete_bench();
    tcBench* bench() const { return m_bench.get(); }

    void set_window_drag_allowed(bool allowed) { m_drag_allowed = allowed; }
    bool window_drag_allowed() const { return m_drag_allowed; }
    void set_drag_strip_height(int height) { m_drag_strip = height; }
    int drag_strip_height() const { return m_drag_strip; }
    // The throttle of pointer moves; tests shorten it.
    void set_move_interval(int ms) { m_move_timer.setInterval(ms); }

    bool left_down() const { return m_left_down; }
    bool right_down() const { return m_right_down; }
    bool window_dragging() const { return m_window_drag; }
    QPoint press_point() const { return m_press; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QPoint m_press;
    bool m_left_down = false;
    bool m_right_down = false;
    bool m_window_drag = false;
    bool m_drag_allowed = true;
    QTimer m_move_timer;
    std::unique_ptr<tcBench> m_bench;
    int m_drag_strip = MQGUI_DRAG_STRIP;
};
