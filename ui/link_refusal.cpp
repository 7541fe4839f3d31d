/*
 * Decides whether an action that needs the processor may go on, and tells the user why when it may
 * not. link_view takes a snapshot of the link; each check works out what would be missing on line
 * and passes it to refused, which lets refusal_text choose the words and shows them. An empty text
 * means go on, so the checks return the opposite of refused.
 */
#include "ui/link_refusal.h"

#include "ui/message_box_runner.h"
#include "ui/online_notice.h"
#include "ui/unread_notice.h"

namespace {

// Shows the refusal the link's standing and the on-line words make, if any; true when one was shown.
bool refused(const tsLinkView& link, const QString& on_line_text, tcMessageBoxRunner* boxes, QWidget* parent,
             const QString& action_name) {
    const QString text = refusal_text(link.standing, on_line_text);
    if (text.isEmpty()) return false;
    message_box_runner_or_system(boxes).show(parent, QMessageBox::Information, action_name, text,
                                             QMessageBox::Ok, QMessageBox::Ok);
    return true;
}

}  // namespace

tsLinkView link_view(const std::function<bool()>& online, const std::function<bool()>& login_unanswered,
                     const tcReadState* read_state) {
    tsLinkView view;
    view.read_state = read_state;
    // On line is asked first and wins; the login is asked about only after a no. Each function is
    // tested before its call because calling an empty std::function throws.
    if (online && online())
        view.standing = LINK_STANDS_ON_LINE;
    else if (login_unanswered && login_unanswered())
        view.standing = LINK_STANDS_LOGIN_UNANSWERED;
    return view;
}

QString refusal_text(teLinkStanding standing, const QString& on_line_text) {
    switch (standing) {
        case LINK_STANDS_ON_LINE:
            return on_line_text;
        case LINK_STANDS_LOGIN_UNANSWERED:
            return QString::fromLatin1(LOGIN_UNANSWERED_TEXT);
        case LINK_STANDS_OFF_LINE:
            break;
    }
    // Reached off line, and also for a value outside the enum, so an unknown standing refuses.
    return QString::fromLatin1(ONLINE_REQUIRED_TEXT);
}

bool link_online_or_tell(const tsLinkView& link, tcMessageBoxRunner* boxes, QWidget* parent,
                         const QString& action_name) {
    // With no on-line words, being on line is enough to pass.
    return !refused(link, QString(), boxes, parent, action_name);
}

bool link_read_or_tell(const tsLinkView& link, std::initializer_list<tcReadKind> kinds,
                       tcMessageBoxRunner* boxes, QWidget* parent, const QString& action_name) {
    // The unread words are made whatever the standing, but refusal_text drops them unless the link
    // is on line.
    return !refused(link, unread_kinds_text(link.read_state, kinds), boxes, parent, action_name);
}

bool link_slots_read_or_tell(const tsLinkView& link, const QList<int>& slot_numbers,
                             tcMessageBoxRunner* boxes, QWidget* parent, const QString& action_name) {
    return !refused(link, unread_slots_text(link.read_state, slot_numbers), boxes, parent, action_name);
}

bool link_item_read_or_tell(const tsLinkView& link, tcReadKind kind, uint16_t item, const QString& what,
                            tcMessageBoxRunner* boxes, QWidget* parent, const QString& action_name) {
    // A null read state counts as not read, so on line the words from not_read_text decide.
    const bool read = link.read_state && link.read_state->is_read(kind, item);
    const QString missing = read ? QString() : not_read_text(link.read_state, kind, item, what);
    return !refused(link, missing, boxes, parent, action_name);
}

void tell_not_sent(const tsLinkView& link, tcMessageBoxRunner* boxes, QWidget* parent,
                   const QString& action_name) {
    // Passing words for the on-line case too makes sure a box appears even if the link still
    // stands on line.
    refused(link, QString::fromLatin1(ONLINE_REQUIRED_TEXT), boxes, parent, action_name);
}

void tell_link_refusal(const tsLinkView& link, const QString& on_line_text, tcMessageBoxRunner* boxes,
                       QWidget* parent, const QString& action_name) {
    // On line with an empty text, no box would be shown.
    refused(link, on_line_text, boxes, parent, action_name);
}
