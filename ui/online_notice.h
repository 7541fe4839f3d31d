// The one notice every action that talks to the processor gives when the link is not there: before its
// dialog opens, and again when the link went away while the dialog was open and nothing could be sent.
#pragma once

#include <QString>

class QWidget;
class tcMessageBoxRunner;

extern const char* const ONLINE_REQUIRED_TEXT;  // "You must be online to perform this action."

// An information box titled with the action's name; boxes null: the toolkit's own box.
void tell_online_required(tcMessageBoxRunner* boxes, QWidget* parent, const QString& action_name);
