#include "ui/online_notice.h"

#include "ui/message_box_runner.h"

const char* const ONLINE_REQUIRED_TEXT = "You must be online to perform this action.";

void tell_online_required(tcMessageBoxRunner* boxes, QWidget* parent, const QString& action_name) {
    message_box_runner_or_system(boxes).show(parent, QMessageBox::Information, action_name,
                                             QString::fromLatin1(ONLINE_REQUIRED_TEXT), QMessageBox::Ok,
                                             QMessageBox::Ok);
}
