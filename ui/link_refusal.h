// The refusal of an action that needs the processor: its words are chosen here and nowhere else, from how
// the link stands, so that every road says the same of the same link. Off line it says that the program is
// off line; while the link waits for the processor to answer its login it says that; on line it names what
// the program has not read on this link, or the answer on its way that brings it.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "core/link/read_state.h"

class QWidget;
class tcMessageBoxRunner;

// How the link stands when an action asks for the processor.
enum teLinkStanding : int {
    LINK_STANDS_OFF_LINE,          // no link on line, and none waiting for the answer to its login
    LINK_STANDS_LOGIN_UNANSWERED,  // the on-line mode is on and a connection is up whose login is unanswered
    LINK_STANDS_ON_LINE,           // on line: what the processor told on this link counts
};

// What an action knows of the link when it asks: how it stands, and what has been read on it. What was
// read counts only on line: a link that is not on line is not the one it was read on, or has told nothing
// yet.
struct tsLinkView {
    teLinkStanding standing = LINK_STANDS_OFF_LINE;
    const tcReadState* read_state = nullptr;  // null: nothing is read
};

// The view from a context's two questions, asked now: on line, and the login unanswered. An empty question
// answers false.
tsLinkView link_view(const std::function<bool()>& online, const std::function<bool()>& login_unanswered,
                     const tcReadState* read_state = nullptr);

// The one choice of a refusal's words: off line ONLINE_REQUIRED_TEXT, with the login unanswered
// LOGIN_UNANSWERED_TEXT, on line on_line_text (what is missing or awaited there). Empty only on line with
// nothing missing: nothing is refused then.
QString refusal_text(teLinkStanding standing, const QString& on_line_text);

// Each answers true when the action may go on; otherwise it shows the refusal in an information box titled
// with the action's name over parent (boxes null: the toolkit's own) and answers false.
// On line.
bool link_online_or_tell(const tsLinkView& link, tcMessageBoxRunner* boxes, QWidget* parent,
                         const QString& action_name);
// On line with every kind read; the words name the first kind missing, or the answer that brings it
// (read_or_tell's).
bool link_read_or_tell(const tsLinkView& link, std::initializer_list<tcReadKind> kinds,
                       tcMessageBoxRunner* boxes, QWidget* parent, const QString& action_name);
// On line with the summary of each preset slot (0 to 79) read (slots_read_or_tell's words).
bool link_slots_read_or_tell(const tsLinkView& link, const QList<int>& slot_numbers,
                             tcMessageBoxRunner* boxes, QWidget* parent, const QString& action_name);
// On line with one item of a kind read (a device-wide setting by id); what names it in the words.
bool link_item_read_or_tell(const tsLinkView& link, tcReadKind kind, uint16_t item, const QString& what,
                            tcMessageBoxRunner* boxes, QWidget* parent, const QString& action_name);

// The refusal of a message that could not go after the check before it passed: on line still, the link
// went as it was sent, and ONLINE_REQUIRED_TEXT says so.
void tell_not_sent(const tsLinkView& link, tcMessageBoxRunner* boxes, QWidget* parent,
                   const QString& action_name);
// The refusal of an action that knows its own words for the link on line (on_line_text, not empty): state
// read that the action has not shown yet.
void tell_link_refusal(const tsLinkView& link, const QString& on_line_text, tcMessageBoxRunner* boxes,
                       QWidget* parent, const QString& action_name);
