// The main window's context menu and the actions behind it and behind the pages' buttons. The menu is made
// once at start-up, as a child of the window, and holds the entries recorded in m_actions; the actions that
// talk to the processor first pass require_online.
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <cstring>

#include "app/ap_widget.h"
#include "app/app_pictures.h"
#include "app/device_clock.h"
#include "app/device_version_dlg.h"
#include "app/devices_dlg.h"
#include "app/event_scheduler.h"
#include "app/firmware_update.h"
#include "app/front_panel_loader.h"
#include "app/main_menu.h"
#include "app/package_autoload.h"
#include "app/preset_save_slot.h"
#include "app/pswd_entry_dlg.h"
#include "app/splash.h"
#include "core/base/tc_ini_file.h"
#include "core/files/device_list.h"
#include "core/link/ap_iface.h"
#include "core/model/globals.h"
#include "core/model/settings.h"
#include "platform/sockets.h"
#include "presets/live_preset.h"
#include "presets/preset_context.h"
#include "presets/preset_take_dlg.h"
#include "presets/presets_dlg.h"
#include "skin/gui_display.h"
#include "ui/dialog_runner.h"
#include "ui/link_refusal.h"
#include "ui/message_box_runner.h"
#include "ui/unread_notice.h"

namespace {

// The login password's checksum among the device-wide settings.
constexpr uint16_t GLOBAL_LOGIN_CHECKSUM = 0x2008;

// Whether the link was made to another address than the device's own now: the address was edited since.
// Read as the link reads it, so a text that names the same address is the same.
bool link_address_differs(const tcQTcpClient& link, const tcDeviceEntry& device) {
    uint32_t address = 0;
    const bool valid = sock_parse_ipv4(device.address().text(), &address) && address != 0;
    return valid != link.address_valid() || (valid && address != link.address());
}

}  // namespace

void tcApWidget::build_context_menu() {
    // The loader's entry follows what was there at start-up.
    m_front_panel_loader = find_front_panel_loader(m_context.folders.program);
    m_context_menu = new QMenu(this);

    tsMainMenuPlan plan;
    plan.menu_is_view = menu_is_view();
    plan.add_view_items = [this](QMenu* view) { add_view_menu_items(view); };
    plan.skin_choice_allowed = skin_choice_allowed();
    plan.front_panel_loader = !m_front_panel_loader.isEmpty();
    plan.online_mode = m_online_mode;
    plan.about = [this] { slot_about(); };
    plan.choose_skin = [this] { slot_choose_skin(); };
    plan.devices = [this] { slot_device_dlg(); };
    plan.online = [this] { slot_menu_on_line(); };
    plan.event_scheduler = [this] { slot_event_dlg(); };
    plan.login_password = [this] { slot_password_dlg(); };
    plan.version = [this] { slot_version_dlg(); };
    plan.update = [this] { slot_swup_dlg(); };
    plan.update_front_panel = [this] { slot_qdx_dlg(); };
    plan.take = [this] { slot_pset_take(); };
    plan.save = [this] { slot_pset_save(); };
    plan.library = [this] { slot_preset_dlg(); };
    build_main_menu(m_context_menu, plan, m_actions);
}

void tcApWidget::context_menu(const QPoint& global_point) {
    if (m_context_menu && !m_context_menu->isEmpty()) m_context_menu->popup(global_point);
}

void tcApWidget::slot_exitMenu() { QApplication::closeAllWindows(); }

void tcApWidget::slot_minimize() { showMinimized(); }

void tcApWidget::slot_about() {
    if (m_shut_down) return;
    delete m_about_splash.data();
    m_about_splash = new tcSplash(QPixmap::fromImage(splash_picture()));
    m_about_splash->show();
    m_about_splash->repaint();
}

void tcApWidget::slot_device_dlg() {
    tcDeviceList* devices = m_objects.device_list.get();
    if (m_shut_down || !devices) return;
    tsDevicesDlgContext dc;
    dc.dialogs = m_context.seams.dialogs;
    dc.boxes = m_context.seams.boxes;
    tcDevicesDlg dialog(devices, dc, this);
    const int result = dialog_runner_or_system(m_context.seams.dialogs).exec(&dialog);
    // Ended by the program's end: the edits are in the device files already, and no new link is wanted.
    if (m_shut_down || ended_by_program_end(&dialog)) return;
    const int row = dialog.selected_row();
    if (result != QDialog::Accepted || row < 0 || row >= devices->count()) {
        // The selected device's address, edited in the dialog, counts at once: the link goes to the new
        // address as it would to a newly chosen device.
        const tcDeviceEntry* current = devices->current();
        if (m_online_mode && m_iface && current && link_address_differs(*m_iface, *current)) {
            set_online(false);
            set_online(true);
        }
        return;
    }

    const tcString name = devices->name_at(row);
    // A new device on line means a new link: the old one is closed first.
    const bool relink = m_online_mode;
    if (relink) set_online(false);
    // Changes still waiting were made for the device current until now; another device must never get
    // them. A second entry of the same device file is the same device, and keeps them.
    const tcDeviceEntry* leaving = devices->current();
    if (!leaving || std::strcmp(leaving->name(), name.text()) != 0) {
        drop_waiting_changes(leaving, name);
        show_start_up_values();
    }
    devices->select(name.text());
    if (relink) set_online(true);
    if (tcIniFile* ini = main_ini()) ini->write_string("DEVICE", "name", name.text());
    m_device_text = QString::fromLatin1(name.text(), name.length());
    m_device_state = 0;
    show_on_main_page(MAINWND_KEY_STAT_DEVICE, m_device_text, m_device_state);
}

void tcApWidget::slot_event_dlg() {
    if (m_shut_down || require_online(QStringLiteral("Event Scheduler")) != 0) return;
    if (!m_objects.device_list || !m_objects.device_list->current()) return;
    QPointer<tcApWidget> self(this);
    tsEventSchedulerContext ec;
    ec.records = &m_records;
    ec.read_state = &m_read_state;
    ec.presets = m_objects.pset_sum_table.get();
    ec.main_ini = main_ini();
    ec.iface = [self]() { return self ? self->iface() : nullptr; };
    ec.online = [self]() { return self && self->is_online(); };
    ec.login_unanswered = [self]() { return self && self->login_unanswered(); };
    ec.follow_online = [self](QObject* receiver, const std::function<void()>& went_online) {
        if (self) QObject::connect(self, &tcApWidget::sig_online, receiver, went_online);
    };
    ec.boxes = m_context.seams.boxes;
    ec.dialogs = m_context.seams.dialogs;
    ec.now = m_context.seams.now;
    run_event_scheduler(this, ec);
}

void tcApWidget::slot_password_dlg() {
    const QString action = QStringLiteral("Password Update");
    if (m_shut_down || require_online(action) != 0) return;
    GLOBALS* globals = m_objects.globals.get();
    if (!globals) return;
    // The current password is checked against the checksum this link's processor reported, never against a
    // default or another processor's.
    if (!link_item_read_or_tell(current_link(), READ_GLOBALS, GLOBAL_LOGIN_CHECKSUM,
                                QStringLiteral("login password"), m_context.seams.boxes, this, action))
        return;
    const uint32_t verified = globals->get_raw(GLOBAL_LOGIN_CHECKSUM);
    const uint32_t reading = m_read_state.epoch();
    tsPswdEntryContext pc;
    pc.main_ini = main_ini();
    pc.boxes = m_context.seams.boxes;
    tcPswdEntryDlg dialog(this, PSWD_MODE_CHANGE, pc, verified);
    if (dialog_runner_or_system(m_context.seams.dialogs).exec(&dialog) != QDialog::Accepted) return;
    if (m_shut_down || !m_objects.globals) return;
    // The link may have been made anew while the dialog was open, perhaps to a processor that restarted
    // with another password, whether or not it has told it yet: the password typed as the current one was
    // checked against the checksum of the link the dialog opened on.
    if (is_online() && m_read_state.epoch() != reading) {
        tell_link_renewed(m_context.seams.boxes, this, action);
        return;
    }
    if (is_online() && m_objects.globals->get_raw(GLOBAL_LOGIN_CHECKSUM) != verified) {
        message_box_runner_or_system(m_context.seams.boxes)
            .show(this, QMessageBox::Information, action,
                  QStringLiteral("The KR770HD's login password changed while this dialog was open. Nothing "
                                 "was changed; try again."),
                  QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // A new password the processor does not get must not be remembered either: the next login would offer
    // it, and the change would wait to reach the processor after a login it could no longer pass.
    if (!link_online_or_tell(current_link(), m_context.seams.boxes, this, action)) return;
    tcDeviceEntry* device = m_objects.device_list ? m_objects.device_list->current() : nullptr;
    if (dialog.remember() && device) device->set_login_crc(dialog.checksum());
    // Goes to the processor as a device-wide setting, through the change road.
    m_objects.globals->set_raw(GLOBAL_LOGIN_CHECKSUM, dialog.checksum(), NOTIFY_DEVICE);
}

void tcApWidget::slot_version_dlg() {
    if (m_shut_down || require_online(QStringLiteral("KR770HD Version")) != 0) return;
    QPointer<tcApWidget> self(this);
    tsDeviceVersionContext vc;
    vc.parent = this;
    vc.records = &m_records;
    vc.read_state = &m_read_state;
    vc.iface = [self]() { return self ? self->iface() : nullptr; };
    vc.follow_online = [self](QObject* receiver, const std::function<void()>& went_online) {
        if (self) QObject::connect(self, &tcApWidget::sig_online, receiver, went_online);
    };
    vc.dialogs = m_context.seams.dialogs;
    run_device_version(vc);
}

void tcApWidget::slot_time_set() {
    if (m_shut_down || require_online(QString::fromLatin1(SET_TIME_ACTION)) != 0) return;
    const tcIniFile* ini = main_ini();
    const bool hour24 = ini && ini->read_int("OPTIONS", "TIME24HOUR", 0) != 0;
    tsTimeSetContext tc;
    tc.parent = this;
    tc.dialogs = m_context.seams.dialogs;
    tc.dialog.now = m_context.seams.now;
    tc.dialog.boxes = m_context.seams.boxes;
    const tsDeviceClock clock = m_records.device_clock();
    QPointer<tcApWidget> self(this);
    tc.online = [self]() { return self && self->is_online(); };
    tc.login_unanswered = [self]() { return self && self->login_unanswered(); };
    tc.read_state = &m_read_state;
    tc.latest_clock = [self]() { return self ? self->m_records.device_clock() : tsDeviceClock(); };
    run_time_set(
        clock, hour24, [self]() { return self ? self->iface() : nullptr; }, tc);
}

void tcApWidget::slot_swup_dlg() {
    if (m_shut_down || require_online(QStringLiteral("Update")) != 0) return;
    QPointer<tcApWidget> self(this);
    tsFirmwareUpdateContext fc;
    fc.parent = this;
    fc.files = m_context.seams.file_dialogs;
    fc.boxes = m_context.seams.boxes;
    fc.dialogs = m_context.seams.dialogs;
    fc.replies = &m_link_hooks;
    fc.read_state = &m_read_state;
    fc.tick_ms = m_context.timings.download_tick_ms;
    // Each block goes on the link of the moment; the download ends when the link it began on is lost, so no
    // block goes on a link made anew.
    fc.send = [self](uint16_t block, uint16_t blocks, uint16_t length, const uint8_t* bytes) {
        tcApIface* iface = self && self->is_online() ? self->iface() : nullptr;
        return iface && iface->tx_download_data(block, blocks, length, bytes) >= 0;
    };
    run_firmware_update(fc);
}

void tcApWidget::slot_qdx_dlg() {
    if (m_shut_down) return;
    start_front_panel_loader(m_front_panel_loader, m_context.seams.processes);
}

void tcApWidget::slot_pset_take() {
    if (m_shut_down) return;
    delete m_pset_take_dlg.data();
    const tcDeviceEntry* device = m_objects.device_list ? m_objects.device_list->current() : nullptr;
    const QString name = device ? QString::fromLatin1(device->name()) : QString();
    auto* dialog = new tcPresetTakeDlg(preset_context(), m_link_state == LINK_ONLINE, name, this);
    m_pset_take_dlg = dialog;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void tcApWidget::slot_pset_save() {
    if (m_shut_down || require_online(QString::fromLatin1(PRESET_SAVE_ACTION)) != 0) return;
    run_preset_save(preset_context(), this);
}

void tcApWidget::slot_preset_dlg() {
    if (m_shut_down) return;
    {
        CPresetsDlg dialog(preset_context(), m_link_state == LINK_ONLINE, this);
        const QMetaObject::Connection c = connect(&dialog, &CPresetsDlg::sig_ptree_change, this,
                                                  &tcApWidget::slot_ptree_change, Qt::DirectConnection);
        dialog_runner_or_system(m_context.seams.dialogs).exec(&dialog);
        disconnect(c);
    }
    if (!m_shut_down) slot_ptree_change();
}

void tcApWidget::slot_preset_pkg_install() {
    if (m_shut_down) return;
    autoload_preset_packages(preset_context(), this);
}
