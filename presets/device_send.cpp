/*
 * Answers, for an action that talks to the processor, whether the link of this moment lets it go
 * on, and tells the user when it does not. The checks on what has been read build a new link view
 * from the context at each call and hand it to the shared refusal functions. An action that opens
 * a dialog takes reading_of before it and gives that number to same_reading_or_tell afterwards.
 * send_or_tell joins the on-line check, the protocol object and a tcSendBatch around the messages.
 */
#include "presets/device_send.h"

#include "core/link/ap_iface.h"
#include "core/model/globals.h"
#include "ui/link_refusal.h"
#include "ui/unread_notice.h"

namespace {

tsLinkView link_of(const tsPresetContext& context) {
    return link_view(context.online, context.login_unanswered, context.read_state);
}

}  // namespace

bool online_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name) {
    return link_online_or_tell(link_of(context), context.boxes, parent, action_name);
}

bool state_read_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name,
                        std::initializer_list<tcReadKind> kinds) {
    return link_read_or_tell(link_of(context), kinds, context.boxes, parent, action_name);
}

bool slots_read_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name,
                        const QList<int>& slot_numbers) {
    return link_slots_read_or_tell(link_of(context), slot_numbers, context.boxes, parent, action_name);
}

bool follow_read_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name) {
    return link_item_read_or_tell(link_of(context), READ_GLOBALS, GLOBAL_FOLLOW_IO,
                                  QStringLiteral("Follow I/O setting"), context.boxes, parent, action_name);
}

uint32_t reading_of(const tsPresetContext& context) {
    return context.read_state ? context.read_state->epoch() : 0;
}

bool same_reading_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name,
                          uint32_t reading) {
    // A missing record refuses too, so the 0 that reading_of gives without a record does not match
    // here.
    if (context.read_state && context.read_state->epoch() == reading) return true;
    tell_link_renewed(context.boxes, parent, action_name);
    return false;
}

bool send_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name,
                  const std::function<bool(tcApIface& iface)>& send) {
    if (!online_or_tell(context, parent, action_name)) return false;
    // Asked afresh: the main window deletes the protocol object when the link goes.
    tcApIface* iface = context.current_iface();
    if (iface && send) {
        // Ends with this block, so the notice below is shown after the batch is closed. A caller
        // may hold its own batch around this one, which nests the begin and end calls.
        const tcSendBatch together(*iface);
        if (send(*iface)) return true;
    }
    tell_not_sent(link_of(context), context.boxes, parent, action_name);
    return false;
}

tcSendBatch::tcSendBatch(const tsPresetContext& context) {
    tcApIface* iface = context.current_iface();
    // The pointer is kept until the destructor, so the record must outlive the batch. Without a
    // protocol object the batch does nothing.
    m_record = iface ? iface->context().read_state : nullptr;
    if (m_record) m_record->begin_batch();
}

tcSendBatch::tcSendBatch(tcApIface& iface) : m_record(iface.context().read_state) {
    if (m_record) m_record->begin_batch();
}

tcSendBatch::~tcSendBatch() {
    if (m_record) m_record->end_batch();
}
