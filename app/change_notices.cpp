/*
 * Keeps one atomic target pointer and passes each notice to it on the calling thread. The pointer
 * is loaded once per notice, so the test and the call see the same target.
 */
#include "app/change_notices.h"

#include <atomic>

namespace {

// Read by the link thread inside the model's locks, written by the GUI thread.
std::atomic<tcChangeNoticeTarget*> g_notice_target{nullptr};

}  // namespace

void set_change_notice_target(tcChangeNoticeTarget* target) {
    g_notice_target.store(target, std::memory_order_release);
}

tcChangeNoticeTarget* change_notice_target() { return g_notice_target.load(std::memory_order_acquire); }

void release_change_notice_target(tcChangeNoticeTarget* target) {
    // A failed exchange writes the stored pointer into its first argument, hence the local copy.
    tcChangeNoticeTarget* expected = target;
    g_notice_target.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

void notify_settings_change(uint16_t id, uint16_t slot, int kind) {
    if (tcChangeNoticeTarget* target = change_notice_target()) target->settings_changed(id, slot, kind);
}

void notify_globals_change(uint16_t id, int kind) {
    if (tcChangeNoticeTarget* target = change_notice_target()) target->globals_changed(id, kind);
}
