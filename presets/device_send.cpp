#include "presets/device_send.h"

#include "core/model/globals.h"
#include "ui/online_notice.h"
#include "ui/unread_notice.h"

bool online_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name) {
    if (context.is_online()) return true;
    tell_online_required(context.boxes, parent, action_name, context.is_login_unanswered());
    return false;
}

bool state_read_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name,
                        std::initializer_list<tcReadKind> kinds) {
    return read_or_tell(context.read_state, kinds, context.boxes, parent, action_name);
}

bool slots_read_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name,
                        const QList<int>& slot_numbers) {
    return slots_read_or_tell(context.read_state, slot_numbers, context.boxes, parent, action_name);
}

bool follow_read_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name) {
    if (context.is_read(READ_GLOBALS, GLOBAL_FOLLOW_IO)) return true;
    tell_not_read(context.boxes, parent, action_name, QStringLiteral("Follow I/O setting"));
    return false;
}

uint32_t reading_of(const tsPresetContext& context) {
    return context.read_state ? context.read_state->epoch() : 0;
}

bool same_reading_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name,
                          uint32_t reading) {
    if (context.read_state && context.read_state->epoch() == reading) return true;
    tell_link_renewed(context.boxes, parent, action_name);
    return false;
}

bool send_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name,
                  const std::function<bool(tcApIface& iface)>& send) {
    if (!online_or_tell(context, parent, action_name)) return false;
    // Asked afresh: the main window deletes the protocol object when the link goes.
    tcApIface* iface = context.current_iface();
    if (iface && send && send(*iface)) return true;
    tell_online_required(context.boxes, parent, action_name, context.is_login_unanswered());
    return false;
}
