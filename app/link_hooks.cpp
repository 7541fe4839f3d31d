/*
 * Receives the link's reports, passes summary records through the live slots before announcing
 * them, and stops the preset transfers when the link goes.
 */
#include "app/link_hooks.h"

#include "core/link/tcp_client.h"
#include "core/model/live_settings.h"
#include "presets/preset_transfer.h"

tcMainLinkHooks::tcMainLinkHooks(QObject* parent) : tcApSignals(parent) {}

void tcMainLinkHooks::set_transfers(tcPresetGrabber* grabber, tcPresetPusher* pusher) {
    m_grabber = grabber;
    m_pusher = pusher;
}

void tcMainLinkHooks::update_settings_info(uint16_t slot, const PSET_SUM& record) {
    if (!m_live || m_live->store_info(slot, record) != 0) return;
    emit sig_settings_info(slot, record);
}

void tcMainLinkHooks::link_state_callback(void* user, int code) {
    if (user) static_cast<tcMainLinkHooks*>(user)->link_state_changed(code);
}

void tcMainLinkHooks::link_state_changed(int code) {
    if (code == TCP_STATE_DISCONNECTED || code == TCP_STATE_DESTROYED) {
        // Aborted by direct call on the reporting thread, before the signal: a queued signal would
        // reach the transfers only once its receiver's event loop turned.
        if (m_grabber) m_grabber->abort();
        if (m_pusher) m_pusher->abort();
    }
    emit sig_link_state(code);
}
