/*
 * Stands between a set of control pages and the window that shows them. A repaint request from the
 * skin is widened to whole device pixels and handed to the host; the host's paint then comes back
 * in device pixels, is widened to skin pixels, and draws the background before the pages. Notices
 * are passed on by looping over the page list in order. Attaching to a host empties that list and
 * resets the link and lock state, so pages have to be added after it.
 */
#include "skin/ap_bench.h"

#include <QDebug>
#include <QPainter>
#include <cmath>
#include <limits>
#include <string>

#include "core/base/log_hooks.h"
#include "core/base/tc_ini_file.h"
#include "skin/gui_image.h"
#include "skin/mq_gui_widget.h"

namespace {

// A pixel edge computed in floating point, held inside the int range.
int64_t edge(double value) {
    // fmin and fmax return the other operand when one is NaN, so without this test NaN would come
    // out as the largest int. Infinities also become 0.
    if (!std::isfinite(value)) return 0;
    const double lo = std::numeric_limits<int>::min();
    const double hi = std::numeric_limits<int>::max();
    return static_cast<int64_t>(std::fmax(lo, std::fmin(hi, value)));
}

// The rectangle of whole target pixels that covers the source pixels of rect, when one source pixel is
// factor_x by factor_y target pixels.
QRect covering(const QRect& rect, double factor_x, double factor_y) {
    // right() and bottom() are inclusive, so the far edge is taken one pixel further, rounded up,
    // and stepped back by one. Columns 3 to 4 at factor 1.5 give floor(4.5) = 4 and ceil(7.5) - 1
    // = 7. The sum is made in 64 bits because right() may already be the largest int.
    return clamped_rect(edge(std::floor(rect.left() * factor_x)), edge(std::floor(rect.top() * factor_y)),
                        edge(std::ceil((int64_t{rect.right()} + 1) * factor_x)) - 1,
                        edge(std::ceil((int64_t{rect.bottom()} + 1) * factor_y)) - 1);
}

}  // namespace

// main_ini is kept as a plain pointer and written to in the destructor, so it must outlive the
// bench.
tcAPBench::tcAPBench(tcMQGuiWidget* host, const QString& skin_folder, tcIniFile* main_ini,
                     const QString& shared_image_folder)
    : tcBenchMaster(skin_folder, shared_image_folder), m_main_ini(main_ini) {
    tcAPBench::attach(host);
}

// The pages go first, while the bench's members and the objects of the base class still exist. The
// host is used last and must still be alive, unless it is null.
tcAPBench::~tcAPBench() {
    delete_pages();
    if (m_main_ini) m_main_ini->write_int("OPTIONS", "CONTROL", m_shown_page);
    if (m_host) m_host->update();
}

// The new host is in place before the old pages are deleted, so a repaint request made while a
// page goes reaches the new window. Without a host the link state is 0.
void tcAPBench::attach(tcMQGuiWidget* host) {
    m_shown_page = 0;
    m_host = host;
    m_link_state = host ? host->link_state() : 0;
    delete_pages();
    m_locked = false;
    m_lock_checksum = 0;
    m_lock_flags = 0;
}

void tcAPBench::add_page(tcBenchPage* page) {
    if (page) m_pages.emplace_back(page);
}

// Until the list is cleared it holds null entries, and the broadcast loops do not test for null,
// so no broadcast may run while a page is being deleted.
void tcAPBench::delete_pages() {
    // One at a time in list order, so a page going never meets a list in the middle of being freed.
    for (auto& page : m_pages) page.reset();
    m_pages.clear();
}

QRect tcAPBench::device_rect(const QRect& skin) const {
    if (!zoom_on()) return skin;
    return covering(skin, zoom_x(), zoom_y());
}

// Rounds outward like device_rect, so a round trip can grow but not shrink: at zoom 1.5, skin
// columns 3 to 4 become device columns 4 to 7, and those become skin columns 2 to 5.
QRect tcAPBench::skin_rect(const QRect& device) const {
    if (!zoom_on()) return device;
    return covering(device, 1.0 / zoom_x(), 1.0 / zoom_y());
}

void tcAPBench::paint(QPainter& painter, const QRect& rect) {
    start_paint();
    painter.save();
    if (zoom_on()) painter.scale(zoom_x(), zoom_y());
    const QRect area = skin_rect(rect);
    // The clip is given in skin pixels, so it must be set after the scaling. It replaces the clip
    // the painter came with until restore() brings that back.
    painter.setClipRect(area, Qt::ReplaceClip);
    tcGuiObject* background = find_object(AP_BENCH_BACKGROUND, GUI_KIND_IMAGE);
    if (background) {
        // The lookup asked for GUI_KIND_IMAGE, which is what the cast relies on. Source and target
        // start at the same point, so a partial repaint lines up with the rest of the picture.
        static_cast<tcGuiImage*>(background)
            ->draw_section_part(painter, area.left(), area.top(), 0, area.left(), area.top(), area.width(),
                                area.height());
    }
    for (const auto& page : m_pages) page->paint_objects(painter, area);
    painter.restore();
}

int tcAPBench::invalidate(const QRect& rect, const QRect*) {
    if (m_host) m_host->update(device_rect(rect));
    return 0;
}

void tcAPBench::vreport(const char* format, va_list args) {
    std::string text;
    std_string_vformat(text, format, args);
    qDebug().noquote() << QString::fromLatin1(text.c_str());
    // Only a text that begins with ERROR is logged as an error; the word further on does not
    // count.
    const int level = text.rfind("ERROR", 0) == 0 ? LOG_LEVEL_ERROR : LOG_LEVEL_INFO;
    log_printf(0, level, "%s\n", text.c_str());
}

void tcAPBench::setting_changed(uint16_t id, int slot) {
    for (const auto& page : m_pages) page->setting_changed(id, slot);
}

void tcAPBench::global_changed(uint16_t id) {
    for (const auto& page : m_pages) page->global_changed(id);
}

void tcAPBench::set_locked(bool locked) { m_locked = locked; }

void tcAPBench::status_all(int) {
    for (const auto& page : m_pages) page->status(0);
}

void tcAPBench::refresh_status() {
    for (const auto& page : m_pages) page->refresh_status();
}

void tcAPBench::status_frame(const METER_DATAGRAM& record) {
    for (const auto& page : m_pages) page->status_frame(record);
}

// The state is stored before the pages are told, so a page that asks link_state() during the
// notice gets the new value.
void tcAPBench::set_link_state(int state) {
    m_link_state = state;
    refresh_status();
    enable_all();
}

void tcAPBench::enable_all() {
    for (const auto& page : m_pages) page->enable_controls();
}

// Bit 31 is set whatever the flags are: 0x5 is kept as 0x80000005. A stored 0 therefore means that
// no lock settings have arrived since the last attach. The checksum and flags are in place before
// set_locked, which a derived class may override.
void tcAPBench::set_lock_state(uint32_t checksum, uint32_t flags, bool locked) {
    m_lock_checksum = checksum;
    m_lock_flags = flags | 0x80000000u;
    set_locked(locked);
}
