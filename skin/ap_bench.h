// The skin document of the processor's front panel: it owns the control pages, paints the background
// picture "BKGRND" and then the objects the pages have bound, turns repaint requests into updates of the
// host window, and passes every notice of the main window (settings, device-wide settings, link and lock
// state, status and meter records) on to every page.
#pragma once

#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "skin/bench_page.h"
#include "skin/skin_document.h"

class tcIniFile;
class tcMQGuiWidget;

// The picture every front panel is painted on, and the size of the panel.
constexpr const char* AP_BENCH_BACKGROUND = "BKGRND";

class tcAPBench : public tcBenchMaster {
  public:
    // A document on "skin.xml" in skin_folder (none: one that reads nothing), attached to host. The
    // shown page is written into main_ini ([OPTIONS] CONTROL) when the bench goes; main_ini may be null.
    tcAPBench(tcMQGuiWidget* host, const QString& skin_folder, tcIniFile* main_ini,
              const QString& shared_image_folder = QString());
    // Deletes the pages, stores the shown page, asks the host to repaint, then the document goes.
    ~tcAPBench() override;

    void on_skin_loaded(int, int) override {}
    // Section 0 of BKGRND under the rectangle, then every page's bound objects, page after page.
    void paint(QPainter& painter, const QRect& rect) override;
    // Asks the host to repaint the device rectangle that covers rect (skin pixels).
    int invalidate(const QRect& rect, const QRect* keep) override;
    // Progress and errors go to the debug output and to the log hooks (the skin log).
    void vreport(const char* format, va_list args) override;

    // The broadcasts of the main window to every page, in list order.
    virtual void setting_changed(uint16_t id, int slot);
    virtual void global_changed(uint16_t id);
    virtual void set_locked(bool locked);
    virtual void status_all(int code);
    virtual void refresh_status();
    virtual void status_frame(const METER_DATAGRAM& record);
    // Stores the state, then every page's refresh_status, then enable_all.
    virtual void set_link_state(int state);
    virtual void enable_all();
    // Takes host as its window: shown page 0, link state from the host, lock state cleared, and the page
    // list emptied (pages made for another window go with it).
    virtual void attach(tcMQGuiWidget* host);

    // The device's lock settings: the checksum, the flags (kept with bit 31 set) and the lock byte.
    void set_lock_state(uint32_t checksum, uint32_t flags, bool locked);

    // Appends a page, which the bench owns from then on.
    void add_page(tcBenchPage* page);
    const std::vector<std::unique_ptr<tcBenchPage>>& pages() const { return m_pages; }
    // Deletes every page, in list order.
    void delete_pages();

    // The device rectangle that covers a skin rectangle, and the skin rectangle that covers a device
    // rectangle, under the zoom.
    QRect device_rect(const QRect& skin) const;
    QRect skin_rect(const QRect& device) const;

    tcMQGuiWidget* host() const { return m_host; }
    tcIniFile* main_ini() const { return m_main_ini; }
    int shown_page() const { return m_shown_page; }
    void set_shown_page(int kind) { m_shown_page = kind; }
    // The size of BKGRND, taken when the pages are built.
    QSize panel_size() const { return m_panel_size; }
    void set_panel_size(QSize size) { m_panel_size = size; }
    bool locked() const { return m_locked; }
    uint32_t lock_checksum() const { return m_lock_checksum; }
    uint32_t lock_flags() const { return m_lock_flags; }
    int link_state() const { return m_link_state; }

  private:
    std::vector<std::unique_ptr<tcBenchPage>> m_pages;
    tcMQGuiWidget* m_host = nullptr;
    tcIniFile* m_main_ini;
    int m_shown_page = 0;
    bool m_locked = false;
    uint32_t m_lock_checksum = 0;
    uint32_t m_lock_flags = 0;
    int m_link_state = 0;
    QSize m_panel_size;
};
