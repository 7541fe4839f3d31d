// Input to the front panel as a user gives it: wheel steps and clicks on a skin object through the window
// that hosts it.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QRect>
#include <QWheelEvent>
#include <QWidget>

namespace main_window_test {

// Wheel steps (positive up, negative down) on the middle of the area, one event per step.
inline void wheel_on(QWidget& host, const QRect& area, int steps) {
    const QPoint centre = area.center();
    for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) {
        QWheelEvent wheel(QPointF(centre), QPointF(host.mapToGlobal(centre)), QPoint(),
                          QPoint(0, steps < 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(&host, &wheel);
    }
}

// A left click (press and release) on the middle of the area.
inline void click_on(QWidget& host, const QRect& area) {
    const QPoint centre = area.center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, QPointF(centre), QPointF(host.mapToGlobal(centre)), Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(&host, &event);
    }
}

}  // namespace main_window_test
