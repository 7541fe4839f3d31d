// The main window's connection handling: the protocol object made and deleted with the on-line mode, the
// link's state reports turned into the link state and the connection display, the login with its password
// dialog, what is cleared when the link drops, and the on-line guard of the actions.
#include <QAction>
#include <QDebug>
#include <QMessageBox>
#include <utility>

#include "app/ap_widget.h"
#include "app/login_wait.h"
#include "app/pswd_entry_dlg.h"
#include "app/rq9_bench.h"
#include "core/base/tc_ini_file.h"
#include "core/files/device_list.h"
#include "core/link/ap_iface.h"
#include "core/link/meter_receiver.h"
#include "core/model/globals.h"
#include "presets/preset_transfer.h"
#include "presets/pset_sum_table.h"
#include "skin/gui_display.h"
#include "ui/dialog_runner.h"
#include "ui/message_box_runner.h"

namespace {

constexpr uint32_t NO_DEVICE_LOGIN = 0xFFFFFFFFu;

}  // namespace

bool tcApWidget::is_online() const {
    // The link state follows the link thread's queued reports: after a drop it still reads on line while
    // the link thread already connects anew. The protocol object knows whether the connection up now has
    // its login accepted; the processor drops anything but the login (and pings) before that.
    return m_link_state == LINK_ONLINE && m_online_mode && m_iface && m_iface->is_connected() &&
           m_iface->logged_in();
}

bool tcApWidget::login_unanswered() const {
    return m_online_mode && m_iface && m_iface->is_connected() && !m_iface->logged_in();
}

tsLinkView tcApWidget::current_link() const {
    tsLinkView link;
    link.standing = is_online()          ? LINK_STANDS_ON_LINE
                    : login_unanswered() ? LINK_STANDS_LOGIN_UNANSWERED
                                         : LINK_STANDS_OFF_LINE;
    link.read_state = &m_read_state;
    return link;
}

void tcApWidget::set_link_state(int state) {
    const bool was_online = m_link_state == LINK_ONLINE;
    m_link_state = state;
    if (was_online != (state == LINK_ONLINE)) meters_follow_link(state == LINK_ONLINE);
    if (tcRQ9Bench* b = rq9_bench()) b->set_link_state(state);
}

void tcApWidget::show_connection_status(const QString& text, int state) {
    m_connection_text = text;
    m_connection_state = state;
    show_on_main_page(MAINWND_KEY_STAT_ONLINE, text, state);
    qInfo().noquote() << "Connection:" << text;
}

bool tcApWidget::surface_read() const {
    // The live preset's record counts with its values: the preset display and the tweak knobs rest on it.
    return m_read_state.is_read(READ_GLOBALS) && m_read_state.is_read(READ_LIVE_VALUES) &&
           m_read_state.is_read(READ_LIVE_RECORD);
}

void tcApWidget::show_online_status() {
    // Only on a link that is up and logged in: a link going (its reading forgotten before the queued report
    // of its end) shows what that report says, not that it is being read.
    if (m_shut_down || !is_online()) return;
    // On line, the surface shows defaults (the start-up look) or the values an answer replaces until the
    // processor has told its own: the display says so from the moment it is on line, not at a touch.
    // Once the wait for some of it ran out, nothing is being read any more: it is not known.
    const bool read = surface_read();
    bool lapsed = false;
    for (tcReadKind kind : {READ_GLOBALS, READ_LIVE_VALUES, READ_LIVE_RECORD})
        lapsed = lapsed || (m_read_state.is_lapsed(kind) && !m_read_state.is_awaited(kind));
    const QString text = read     ? QStringLiteral("Online")
                         : lapsed ? QStringLiteral("Not read")
                                  : QStringLiteral("Reading..");
    const int state = read ? DISPLAY_NORMAL : lapsed ? DISPLAY_ERROR : DISPLAY_WARNING;
    if (text != m_connection_text || state != m_connection_state) show_connection_status(text, state);
}

void tcApWidget::tell_surface_unread() {
    // While the login is unanswered the display keeps saying "Pending": the surface waits for that first.
    show_online_status();
}

void tcApWidget::delete_iface() {
    // Cleared before the object goes, so nothing reaches a protocol object being deleted; its last report
    // (destroyed) arrives queued.
    std::unique_ptr<tcApIface> old = std::move(m_iface);
    old.reset();
    // Nothing the old link told belongs to the next one, which may lead to another processor; its last
    // report, still queued, forgets again.
    m_leaving_link = true;
    m_read_state.forget_all();
    m_leaving_link = false;
    m_login_wait->stop();
    if (METERIFACE* meters = m_objects.meter_iface.get()) meters->clear_expected_sender();
}

void tcApWidget::set_online(bool on) {
    if (m_shut_down) return;
    m_online_mode = on;
    m_login_cancelled = false;
    // A link the user makes (going on line, another device) starts with the first bound on its login, and
    // its display tells each step again.
    m_login_slow = false;
    m_login_dropped = false;
    m_login_wait->reset();
    if (m_actions.online) m_actions.online->setChecked(on);
    set_online_box(on);
    if (tcIniFile* ini = main_ini()) {
        ini->write_int("OPTIONS", "ONLINE", on ? 1 : 0);
        ini->flush();
    }
    delete_iface();

    tcDeviceEntry* device = m_objects.device_list ? m_objects.device_list->current() : nullptr;
    if (!on || !device || !bench()) return;
    set_link_state(LINK_CONNECTING);
    tsApIfaceContext c;
    c.live_settings = m_objects.live_settings.get();
    c.send_flags = m_objects.map_settings_dirty.get();
    c.globals = m_objects.globals.get();
    c.globals_send_flags = m_objects.map_globals_dirty.get();
    c.meters = m_objects.meter_iface.get();
    c.hooks = &m_link_hooks;
    c.preset_table = m_objects.pset_sum_table.get();
    c.grabber = m_objects.grabber.get();
    c.pusher = m_objects.pusher.get();
    c.tcp_meters = &m_tcp_meters;
    c.link_options = m_context.timings.link;
    c.login_report = m_context.timings.login_report;
    c.read_state = &m_read_state;
    const TCP_CALLBACKS callbacks{&m_link_hooks, nullptr, &tcMainLinkHooks::link_state_callback};
    const QByteArray address(device->address().text(), device->address().length());
    // Meter datagrams are taken from the processor's own address only.
    if (METERIFACE* meters = m_objects.meter_iface.get()) meters->set_expected_sender(address.constData());
    ++m_iface_serial;
    m_typed_login = tsTypedLogin();
    m_iface = std::make_unique<tcApIface>(address.constData(), m_context.timings.device_port, callbacks, c);
}

void tcApWidget::slot_startup_connect() { set_online(m_online_mode); }

void tcApWidget::slot_menu_on_line() { set_online(!m_online_mode); }

void tcApWidget::slot_link_report(int code) {
    // The version and MAC address belong to the link that reported them.
    m_records.clear_link_records();
    switch (code) {
        case TCP_STATE_CONNECTED:
            emit sig_connect();
            break;
        case TCP_STATE_CONNECTING:
            emit sig_connecting();
            break;
        case TCP_STATE_DISCONNECTED:
        case TCP_STATE_DESTROYED:
            emit sig_disconnect();
            break;
        default:
            break;
    }
}

void tcApWidget::slot_connecting() {
    if (m_shut_down) return;
    set_link_state(LINK_CONNECTING);
    // After a login given up, the connection made anew for the next one is part of waiting for a slow
    // processor: the display keeps saying that.
    if (m_login_slow)
        show_login_slow();
    else
        show_connection_status(QStringLiteral("Trying.."), DISPLAY_WARNING);
}

uint32_t tcApWidget::remembered_login_checksum() const {
    const tcDeviceEntry* device = m_objects.device_list ? m_objects.device_list->current() : nullptr;
    return device ? device->rcrc() : NO_DEVICE_LOGIN;
}

uint32_t tcApWidget::login_checksum() const {
    const uint32_t remembered = remembered_login_checksum();
    return m_typed_login.set && m_typed_login.instead_of == remembered ? m_typed_login.checksum : remembered;
}

void tcApWidget::send_login(uint32_t checksum) {
    // The verdict is awaited for a bounded time only; the user's time in the password dialog is not
    // counted, as no login waits then.
    m_login_wait->stop();
    if (m_iface && m_iface->tx_connect(checksum) > 0) m_login_wait->start();
}

void tcApWidget::show_login_slow() {
    const QString slow = QString::fromLatin1(CONNECTION_SLOW_TEXT);
    if (m_connection_text != slow || m_connection_state != DISPLAY_WARNING)
        show_connection_status(slow, DISPLAY_WARNING);
}

void tcApWidget::slot_login_slow() {
    if (m_shut_down || !bench() || m_link_state != LINK_LOGGING_IN || !login_unanswered()) return;
    show_login_slow();
}

void tcApWidget::slot_login_timeout() {
    if (m_shut_down || !m_iface || m_link_state != LINK_LOGGING_IN) return;
    // No verdict within the bound: drop the connection, and the link thread connects and logs in again as
    // after any lost link. The processor may only be slow (or the way to it long): the next login of the
    // link waits longer, so a verdict that takes longer than the first bound is still met.
    const int waited_ms = m_login_wait->bound_ms();
    if (!m_iface->drop_unanswered_login()) return;
    m_login_wait->given_up();
    m_login_slow = true;
    m_login_dropped = true;
    if (bench()) show_login_slow();
    m_skin_log.printf(
        "The processor is slow to answer the login: given up after %s s, the next login waits up "
        "to %s s\n",
        qPrintable(QString::number(waited_ms / 1000.0)),
        qPrintable(QString::number(m_login_wait->bound_ms() / 1000.0)));
}

void tcApWidget::slot_connect() {
    if (m_shut_down || !bench()) return;
    m_login_dropped = false;
    set_link_state(LINK_LOGGING_IN);
    if (m_login_slow)
        show_login_slow();
    else
        show_connection_status(QStringLiteral("Pending"), DISPLAY_NORMAL);
    const uint32_t checksum = login_checksum();
    if (m_typed_login.set && checksum == m_typed_login.checksum) m_typed_login.tried = true;
    send_login(checksum);
}

void tcApWidget::slot_connect_accepted() {
    // A verdict queued for a connection that is closed since (its login given up, or the link lost), or
    // made anew and not logged in yet, or for a protocol object that is gone, belongs to no link: only a
    // link that is up and logged in goes on line.
    if (m_shut_down || !bench() || !m_iface || !m_iface->is_connected() || !m_iface->logged_in()) return;
    // Answered: the next login of this link (after a loss) waits the first bound again.
    m_login_wait->stop();
    m_login_wait->reset();
    m_login_slow = false;
    set_link_state(LINK_ONLINE);
    show_online_status();
    // The preset views list the processor's presets only on line: now they show them as they stand, not
    // read yet until the processor tells them.
    emit sig_summary_changed();
    emit sig_request_meters();
    emit sig_online();
    // Normally the processor is still telling its state; when that was over first, its notice found the
    // link not yet on line.
    send_waiting_changes();
}

void tcApWidget::slot_connect_rejected() {
    m_login_wait->stop();
    if (m_shut_down || !bench() || !m_iface) return;
    // Answered, if with a refusal: the processor is not slow.
    m_login_wait->reset();
    m_login_slow = false;
    // The dialog already open answers for every rejection that arrives meanwhile.
    if (m_login_dialog_open) return;
    // A password typed for this link that no login of it carried yet goes now: the refusal answered the
    // login that was on its way when it was typed.
    if (m_typed_login.set && !m_typed_login.tried &&
        m_typed_login.instead_of == remembered_login_checksum() && m_iface->is_connected()) {
        m_typed_login.tried = true;
        set_link_state(LINK_LOGGING_IN);
        show_connection_status(QStringLiteral("Pending"), DISPLAY_NORMAL);
        send_login(m_typed_login.checksum);
        return;
    }
    const unsigned serial = m_iface_serial;
    tsPswdEntryContext pc;
    pc.main_ini = main_ini();
    pc.boxes = m_context.seams.boxes;
    tcPswdEntryDlg dialog(this, PSWD_MODE_LOGIN, pc);
    m_login_dialog_open = true;
    const int result = dialog_runner_or_system(m_context.seams.dialogs).exec(&dialog);
    m_login_dialog_open = false;
    // Ended by the program's end: the user never said to stay off line, so the next start connects again.
    if (m_shut_down || ended_by_program_end(&dialog)) return;

    if (result != QDialog::Accepted) {
        set_online(false);
        m_login_cancelled = true;
        show_connection_status(QStringLiteral("Rejected"), DISPLAY_ERROR);
        return;
    }
    tcDeviceEntry* device = m_objects.device_list ? m_objects.device_list->current() : nullptr;
    if (dialog.remember() && device) device->set_login_crc(dialog.checksum());
    // Only on the link the password was asked for, and only while it is up; else the next connection
    // logs in by itself, with the typed password.
    if (!m_iface || serial != m_iface_serial) return;
    m_typed_login = tsTypedLogin{true, dialog.checksum(), remembered_login_checksum(), false};
    // No second login goes on a connection while one waits there: its verdict could not be told from this
    // one's. The typed password goes on the next login, after that verdict, or on the next connection.
    if (!m_iface->is_connected() || m_iface->login_pending()) return;
    m_typed_login.tried = true;
    set_link_state(LINK_LOGGING_IN);
    show_connection_status(QStringLiteral("Pending"), DISPLAY_NORMAL);
    send_login(dialog.checksum());
}

void tcApWidget::slot_disconnect() {
    m_login_wait->stop();
    if (m_shut_down || !bench()) return;
    set_link_state(LINK_OFFLINE);
    // After a cancelled login the display keeps saying why the program went off line; after a login given
    // up for want of a verdict, that the processor is slow to answer: its link thread connects again at once.
    // A link lost otherwise, or a connection that could not be made, is told as off line: the processor is
    // not known to be only slow then.
    if (!std::exchange(m_login_dropped, false)) m_login_slow = false;
    if (!m_login_slow && !m_login_cancelled)
        show_connection_status(QStringLiteral("Offline"), m_online_mode ? DISPLAY_ERROR : DISPLAY_NORMAL);
    if (PSET_SUM_TABLE* table = m_objects.pset_sum_table.get()) table->clear_all();
    // The live preset is no longer known either: its name goes from the display until it is read again.
    show_preset_status(QString::fromLatin1(PRESET_STATUS_UNKNOWN), DISPLAY_NORMAL);
    emit sig_summary_changed();
    if (m_objects.grabber) m_objects.grabber->abort();
    if (m_objects.pusher) m_objects.pusher->abort();
}

int tcApWidget::require_online(const QString& action_name) {
    return link_online_or_tell(current_link(), m_context.seams.boxes, this, action_name) ? 0 : -1;
}
