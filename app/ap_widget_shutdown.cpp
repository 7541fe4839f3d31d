// The main window's shut-down: first everything that can still produce events (timers, dialogs, the link,
// the meter receiver), then the model, then the front panel, whose bench stores the page it showed, and
// only then the configuration files, so every write made while tearing down is in them when they are
// written back.
#include <QCloseEvent>
#include <QDialog>
#include <QMenu>
#include <QTimer>

#include "app/ap_widget.h"
#include "app/splash.h"
#include "core/base/tc_ini_file.h"
#include "core/files/device_list.h"
#include "core/files/sg_maps.h"
#include "core/link/ap_iface.h"
#include "core/link/meter_receiver.h"
#include "core/model/change_flags.h"
#include "core/model/globals.h"
#include "core/model/live_settings.h"
#include "presets/preset_transfer.h"
#include "presets/pset_sum_table.h"
#include "presets/qsave_ab.h"

void tcApWidget::closeEvent(QCloseEvent* event) {
    shutdown();
    tcMQGuiWidget::closeEvent(event);
}

void tcApWidget::shutdown() {
    if (m_shut_down) return;
    m_shut_down = true;
    // No model notice reaches the window from here on.
    release_change_notice_target(this);
    tcProgramObjects& o = m_objects;

    for (QTimer** timer : {&m_meter_timer, &m_animate_timer, &m_ping_timer, &m_checksum_timer}) {
        delete *timer;
        *timer = nullptr;
    }
    delete m_pset_take_dlg.data();
    delete m_about_splash.data();
    // The menu may be the one whose entry led here, its click still running below a dialog's loop or below
    // this very call: it goes once control is back in the event loop (with the window at the latest), and
    // its entries find the window shut down until then.
    if (m_context_menu) {
        m_context_menu->hide();
        m_context_menu->deleteLater();
        m_context_menu = nullptr;
    }
    m_actions = tsMainMenuActions();

    // The link thread ends inside the deletion; the connection closes without a message.
    delete_iface();
    if (o.meter_iface) o.meter_iface->close();
    o.meter_iface.reset();

    m_link_hooks.set_live_settings(nullptr);
    m_link_hooks.set_transfers(nullptr, nullptr);
    o.qsave_ab.reset();
    o.live_settings.reset();
    o.map_settings_dirty.reset();
    o.gui_settings_dirty.reset();
    o.globals.reset();
    o.map_globals_dirty.reset();
    o.gui_globals_dirty.reset();
    o.grabber.reset();
    o.pusher.reset();
    o.pset_sum_table.reset();
    // Each changed device file is written back.
    o.device_list.reset();

    // The bench stores the page it showed in the main configuration as it goes.
    delete_bench();
    o.sg_maps.reset();

    o.main_ini.reset();
    o.analysis_ini.reset();
    o.cfg_ini.reset();
    // A write-back that failed above is logged and told before the program ends.
    m_file_notices.stop();
    m_skin_log.release_hooks();
}
