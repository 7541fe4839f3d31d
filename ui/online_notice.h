// The words an action that needs the processor says when the link is not on line; which of them it says is
// chosen in one place, from how the link stands (ui/link_refusal.h).
#pragma once

extern const char* const ONLINE_REQUIRED_TEXT;  // "You must be online to perform this action."
// With the on-line mode on and a connection up whose login the processor has not answered yet:
// "The KR770HD has not answered the login yet, so the link is not on line.\nTry again once it has answered."
extern const char* const LOGIN_UNANSWERED_TEXT;
