#include "ui/online_notice.h"

#include "ui/message_box_runner.h"

const char* const ONLINE_REQUIRED_TEXT = "You must be online to perform this action.";
const char* const LOGIN_UNANSWERED_TEXT =
    "The KR770HD has not answered the login yet, so the link is not on line.\nTry again once it has "
    "answered.";

void tell_online_required(tcMessageBoxRunner* boxes, QWidget* parent, const QString& action_name,
                          bool login_unanswered) {
    const char* text = login_unanswered ? LOGIN_UNANSWERED_TEXT : ONLINE_REQUIRED_TEXT;
    message_box_runner_or_system(boxes).show(parent, QMessageBox::Information, action_name,
                                             QString::fromLatin1(text), QMessageBox::Ok, QMessageBox::Ok);
}
