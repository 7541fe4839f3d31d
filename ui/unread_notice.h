// The notice every action gives when it needs something of the processor's that the program has not read
// from it on this link: it names what is missing, and nothing is shown, sent or stored in its place. When
// the processor is answering a request that tells that state anew, the notice says so instead: that answer
// is awaited, and going off line would not bring it any sooner.
#pragma once

#include <QList>
#include <QString>
#include <initializer_list>

#include "core/link/read_state.h"

class QWidget;
class tcMessageBoxRunner;

// "The KR770HD has not reported its %1 on this connection yet.\nTry again in a moment; if it still has not,
// go off line and on line again."
extern const char* const NOT_READ_FORMAT;
// "The KR770HD did not tell its %1 on this connection in time.\nGo off line and on line again to read it
// anew.": the wait for it ran out.
extern const char* const NOT_TOLD_FORMAT;

// The words for state not read, named what: NOT_TOLD_FORMAT once a wait for it (the kind, or its item when
// item is not negative) ran out, since trying again in a moment would not bring it; else NOT_READ_FORMAT.
QString not_read_text(const tcReadState* state, tcReadKind kind, int item, const QString& what);

// An information box titled with the action's name, naming what is missing; boxes null: the toolkit's own.
void tell_not_read(tcMessageBoxRunner* boxes, QWidget* parent, const QString& action_name,
                   const QString& what);

// What the processor's answer on its way tells anew of the kind: a take's answer brings the live preset's
// settings and its name and checksums, the request for the schedule the schedule. Empty for a kind that no
// request awaits as a whole.
QString awaited_text(tcReadKind kind);
// The processor is still answering a change to these slots (0 to 79): their save, rename, lock or delete
// echo. The slots are named as the user numbers them, from 1.
QString slots_awaited_text(const QList<int>& slot_numbers);

// "The link to the KR770HD was lost or made anew meanwhile. Nothing was done: try again once the KR770HD
// has reported its state."
extern const char* const LINK_RENEWED_TEXT;

// The notice of an action whose question or dialog outlived the link it took the processor's state from.
void tell_link_renewed(tcMessageBoxRunner* boxes, QWidget* parent, const QString& action_name);

// The words of read_or_tell for the kinds: empty when every kind has been read on this link.
QString unread_kinds_text(const tcReadState* state, std::initializer_list<tcReadKind> kinds);
// The words of slots_read_or_tell for the slots: empty when every slot's summary has been read.
QString unread_slots_text(const tcReadState* state, const QList<int>& slot_numbers);

// True when every kind has been read on this link; otherwise the notice for the first one missing, and
// false: what is awaited when all of that kind that is not read is on its way in an answer, else what
// has not been reported. Without a state nothing counts as read. These name what is missing whatever the
// link is; an action asks link_read_or_tell (ui/link_refusal.h), which says these words only on line.
bool read_or_tell(const tcReadState* state, std::initializer_list<tcReadKind> kinds,
                  tcMessageBoxRunner* boxes, QWidget* parent, const QString& action_name);
// The same for preset slots (0 to 79) of the preset list, naming the slots whose change is being answered.
bool slots_read_or_tell(const tcReadState* state, const QList<int>& slot_numbers, tcMessageBoxRunner* boxes,
                        QWidget* parent, const QString& action_name);
