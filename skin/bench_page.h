// What the front-panel bench sees of a control page: the notices it passes on from the main window, and
// the painting of the objects the page has bound. The pages themselves live with the application.
#pragma once

#include <cstdint>

class QPainter;
class QRect;
struct METER_DATAGRAM;

class tcBenchPage {
  public:
    virtual ~tcBenchPage() = default;

    // A parameter changed in a live slot; a device-wide setting changed.
    virtual void setting_changed(uint16_t id, int slot) = 0;
    virtual void global_changed(uint16_t id) = 0;
    // The status hook of every page; nothing in this program's pages uses it.
    virtual void status(int code) = 0;
    // Redraws the page's status captions (link state changes and skin loads).
    virtual void refresh_status() = 0;
    // The newest meter record, about ten times a second.
    virtual void status_frame(const METER_DATAGRAM& record) = 0;
    // Shows or hides what depends on the page's state.
    virtual void enable_controls() = 0;
    // Paints the page's bound objects that meet rect (skin pixels); a hidden page paints nothing.
    virtual void paint_objects(QPainter& painter, const QRect& rect) = 0;
};
