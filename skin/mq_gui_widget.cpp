/*
 * Hands Qt's mouse, wheel and paint events to the installed bench and falls back to moving the
 * window or asking for a context menu when the bench misses a press. A press records its point and
 * a down flag; later moves and wheel turns are judged by that state, and the release clears it.
 * The window owns the bench through m_bench, and the handlers check it for null because closing or
 * delete_bench can leave the window without one.
 */
#include "skin/mq_gui_widget.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include "skin/bench.h"

int mqgui_modifier_bits(Qt::KeyboardModifiers modifiers) {
    int bits = 0;
    if (modifiers & Qt::ShiftModifier) bits |= GUI_MOD_SHIFT;
    if (modifiers & Qt::ControlModifier) bits |= GUI_MOD_CONTROL;
    return bits;
}

int mqgui_wheel_step(const QPoint& angle_delta) {
    const int delta = angle_delta.y() != 0 ? angle_delta.y() : angle_delta.x();
    // The two comparisons subtract to the sign: 240 gives 1 - 0 = 1, -120 gives 0 - 1 = -1, and 0
    // gives 0.
    return (delta > 0) - (delta < 0);
}

tcMQGuiWidget::tcMQGuiWidget(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends moves only while a button is down, and the bench would get no
    // pointer position for hovering.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_Hover);
    m_move_timer.setSingleShot(true);
    m_move_timer.setInterval(MQGUI_MOVE_INTERVAL_MS);
}

tcMQGuiWidget::~tcMQGuiWidget() = default;

void tcMQGuiWidget::center_on_screen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    move(area.left() + area.width() / 2 - width() / 2, area.top() + area.height() / 2 - height() / 2);
}

void tcMQGuiWidget::context_menu(const QPoint&) {}

void tcMQGuiWidget::set_bench(tcBench* bench) {
    // Resetting the unique_ptr to the pointer it already holds would delete the bench and keep a
    // dangling pointer.
    if (bench == m_bench.get()) return;
    m_bench.reset(bench);
}

void tcMQGuiWidget::delete_bench() { m_bench.reset(); }

void tcMQGuiWidget::mousePressEvent(QMouseEvent* event) {
    const bool left = event->button() == Qt::LeftButton;
    if (!left && event->button() != Qt::RightButton) {
        event->ignore();
        return;
    }
    bool& down = left ? m_left_down : m_right_down;
    down = true;
    m_press = event->position().toPoint();
    const int answer = !m_bench ? BENCH_PRESS_MISSED
                       : left   ? m_bench->press_left(m_press.x(), m_press.y())
                                : m_bench->press_right(m_press.x(), m_press.y());
    if (answer == BENCH_PRESS_TAKEN || answer == BENCH_PRESS_DECLINED) {
        // A declined press is over: the object keeps no capture, so nothing follows it.
        if (answer == BENCH_PRESS_DECLINED) down = false;
        event->accept();
        return;
    }
    if (!left) {
        m_right_down = false;
        context_menu(mapToGlobal(m_press));
        return;
    }
    // With the default strip of 30, a press at y = 29 starts a window drag and one at y = 30 does
    // not.
    if (m_drag_allowed && m_press.y() < m_drag_strip) {
        m_window_drag = true;
        event->accept();
        return;
    }
    event->ignore();
}

void tcMQGuiWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    bool handled = false;
    if (event->button() == Qt::LeftButton) {
        m_left_down = false;
        m_window_drag = false;
        handled = m_bench && m_bench->release_left(at.x(), at.y());
    } else if (event->button() == Qt::RightButton) {
        m_right_down = false;
        handled = m_bench && m_bench->release_right(at.x(), at.y());
    }
    event->setAccepted(handled);
}

void tcMQGuiWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends this event in place of the second press, so m_press and the down flags are not
    // updated here.
    const QPoint at = event->position().toPoint();
    event->setAccepted(m_bench && m_bench->double_click(at.x(), at.y()));
}

void tcMQGuiWidget::mouseMoveEvent(QMouseEvent* event) {
    // The first move of each interval is taken; later ones in it are dropped, not deferred.
    if (m_move_timer.isActive()) return;
    m_move_timer.start();
    const QPoint at = event->position().toPoint();
    // The bench comes first; the window moves only when the bench does not take the move.
    if (m_bench && m_bench->mouse_move(at.x(), at.y(), mqgui_modifier_bits(event->modifiers()))) return;
    if (m_left_down && m_window_drag) {
        QWidget* moved = window();
        // m_press stays fixed because the window follows the pointer: pressed at x = 50 and now at
        // 58, the window shifts by 8, which puts the pointer back at 50 within it.
        moved->move(moved->pos() + (at - m_press));
        return;
    }
    event->ignore();
}

void tcMQGuiWidget::wheelEvent(QWheelEvent* event) {
    // Wheel turns are held back during a left press, so they cannot reach the bench in the middle
    // of a drag.
    if (m_left_down || !m_bench) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    m_bench->wheel(at.x(), at.y(), mqgui_wheel_step(event->angleDelta()),
                   mqgui_modifier_bits(event->modifiers()));
}

void tcMQGuiWidget::paintEvent(QPaintEvent* event) {
    if (!m_bench) return;
    QPainter painter(this);
    m_bench->paint(painter, event->rect());
}

void tcMQGuiWidget::closeEvent(QCloseEvent* event) {
    // The bench's destructor takes the control pages with it.
    m_bench.reset();
    QWidget::closeEvent(event);
}
