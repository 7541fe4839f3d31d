/*
 * Defines two notice texts; the included header's extern declarations give these constants
 * external linkage.
 */
#include "ui/online_notice.h"

const char* const ONLINE_REQUIRED_TEXT = "You must be online to perform this action.";
const char* const LOGIN_UNANSWERED_TEXT =
    "The KR770HD has not answered the login yet, so the link is not on line.\nTry again once it has "
    "answered.";
