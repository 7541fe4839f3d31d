// Sending to the processor once the user has confirmed a preset action: on the link of that moment, or the
// user is told that the processor could not be reached and nothing was sent.
#pragma once

#include <QString>
#include <functional>

#include "presets/preset_context.h"

class QWidget;
class tcApIface;

// The link may have gone while the action's dialog or question was open, and the on-line check before it
// opened no longer holds. True while the program is on line; otherwise the on-line notice titled with the
// action's name, and false. For an action that sends and waits on its own and reports what did not arrive.
bool online_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name);

// Hands the protocol object of the moment to send while the program is on line; send answers false as soon
// as a message could not go, and sends nothing after it. Off line, without a protocol object or when send
// answered false, the user is told once as above. True when everything was sent.
bool send_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name,
                  const std::function<bool(tcApIface& iface)>& send);
