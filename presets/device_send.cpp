#include "presets/device_send.h"

#include "ui/online_notice.h"

bool online_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name) {
    if (context.is_online()) return true;
    tell_online_required(context.boxes, parent, action_name);
    return false;
}

bool send_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name,
                  const std::function<bool(tcApIface& iface)>& send) {
    if (!online_or_tell(context, parent, action_name)) return false;
    // Asked afresh: the main window deletes the protocol object when the link goes.
    tcApIface* iface = context.current_iface();
    if (iface && send && send(*iface)) return true;
    tell_online_required(context.boxes, parent, action_name);
    return false;
}
