// Sending to the processor once the user has confirmed a preset action: on the link of that moment, or the
// user is told that the processor could not be reached and nothing was sent.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>

#include "presets/preset_context.h"

class QWidget;
class tcApIface;

// Each of these refuses through the one refusal of ui/link_refusal.h, from how the context's link stands:
// off line, with the login unanswered, or on line with something not read (named).

// The link may have gone while the action's dialog or question was open, and the on-line check before it
// opened no longer holds. True while the program is on line; otherwise the on-line notice titled with the
// action's name, and false. For an action that sends and waits on its own and reports what did not arrive.
bool online_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name);

// The program is on line and what an action needs of the processor's state has been read on this link:
// true; otherwise the notice saying why (naming, on line, the first thing missing), titled with the
// action's name, and false. Asked before the action shows, compares, stores or sends anything that rests
// on that state.
bool state_read_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name,
                        std::initializer_list<tcReadKind> kinds);
// Each processor slot's summary has been read on this link (its lock, whether it is used, its name); a slot
// whose save, rename, lock or delete is being answered is named as such.
bool slots_read_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name,
                        const QList<int>& slot_numbers);
// The device-wide setting Follow I/O, which decides what a take brings along, has been read.
bool follow_read_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name);

// Which reading of the processor's state an action starts from (tcReadState::epoch; 0 without a record).
uint32_t reading_of(const tsPresetContext& context);
// What the action took from the processor before a question or dialog still belongs to the link of now:
// true; otherwise (the link was lost or made anew meanwhile) the user is told that nothing was done, and
// false.
bool same_reading_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name,
                          uint32_t reading);

// Hands the protocol object of the moment to send while the program is on line; send answers false as soon
// as a message could not go, and sends nothing after it. Off line, without a protocol object or when send
// answered false, the user is told once as above. True when everything was sent.
bool send_or_tell(const tsPresetContext& context, QWidget* parent, const QString& action_name,
                  const std::function<bool(tcApIface& iface)>& send);

// Requests sent in one go for one action (the selected rows of a lock, the parts of a save), for as long as
// it lives: the record of waits counts them from one moment, so those not answered run out together and
// are told once.
class tcSendBatch {
  public:
    explicit tcSendBatch(const tsPresetContext& context);
    explicit tcSendBatch(tcApIface& iface);
    ~tcSendBatch();
    tcSendBatch(const tcSendBatch&) = delete;
    tcSendBatch& operator=(const tcSendBatch&) = delete;

  private:
    tcReadState* m_record = nullptr;
};
