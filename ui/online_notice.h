// The one notice every action that talks to the processor gives when the link is not there: before its
// dialog opens, and again when the link went away while the dialog was open and nothing could be sent.
#pragma once

#include <QString>

class QWidget;
class tcMessageBoxRunner;

extern const char* const ONLINE_REQUIRED_TEXT;  // "You must be online to perform this action."
// With the on-line mode on and a connection up whose login the processor has not answered yet:
// "The KR770HD has not answered the login yet, so the link is not on line.\nTry again once it has answered."
extern const char* const LOGIN_UNANSWERED_TEXT;

// An information box titled with the action's name; boxes null: the toolkit's own box. login_unanswered:
// the link is up and waits for the processor to answer its login, which is said instead of being off line.
void tell_online_required(tcMessageBoxRunner* boxes, QWidget* parent, const QString& action_name,
                          bool login_unanswered = false);
