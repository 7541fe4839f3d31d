#include "ui/unread_notice.h"

#include "ui/message_box_runner.h"

const char* const NOT_READ_FORMAT =
    "The KR770HD has not reported its %1 on this connection yet.\n"
    "Try again in a moment; if it still has not, go off line and on line again.";

const char* const LINK_RENEWED_TEXT =
    "The link to the KR770HD was lost or made anew meanwhile. Nothing was done: try again once the KR770HD "
    "has reported its state.";

void tell_link_renewed(tcMessageBoxRunner* boxes, QWidget* parent, const QString& action_name) {
    message_box_runner_or_system(boxes).show(parent, QMessageBox::Information, action_name,
                                             QString::fromLatin1(LINK_RENEWED_TEXT), QMessageBox::Ok,
                                             QMessageBox::Ok);
}

void tell_not_read(tcMessageBoxRunner* boxes, QWidget* parent, const QString& action_name,
                   const QString& what) {
    message_box_runner_or_system(boxes).show(parent, QMessageBox::Information, action_name,
                                             QString::fromLatin1(NOT_READ_FORMAT).arg(what), QMessageBox::Ok,
                                             QMessageBox::Ok);
}

bool read_or_tell(const tcReadState* state, std::initializer_list<tcReadKind> kinds,
                  tcMessageBoxRunner* boxes, QWidget* parent, const QString& action_name) {
    for (tcReadKind kind : kinds) {
        if (state && state->is_read(kind)) continue;
        tell_not_read(boxes, parent, action_name, tcReadState::kind_text(kind));
        return false;
    }
    return true;
}
