// Whole presets read out of processor slots (the grabber) and written into them (the pusher), each one
// request followed by a wait on the GUI thread for the processor's answer for that slot.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/link/ap_hooks.h"
#include "core/model/pset_sum.h"
#include "core/model/settings.h"
#include "presets/preset_context.h"
#include "presets/transfer_wait.h"

class QWidget;
class tcApIface;

// The box that reports presets that could not be moved, with one of the texts below.
extern const char* const PRESET_TRANSFER_TITLE;     // "Preset Transfer"
extern const char* const PRESET_READ_FAILED_TEXT;   // "%1 preset(s) could not be read from the processor."
extern const char* const PRESET_WRITE_FAILED_TEXT;  // "%1 preset(s) could not be written to the processor."
// Presets sent whose echo never came: the processor may have stored them.
extern const char* const PRESET_WRITE_LINK_LOST_TEXT;  // "%1 preset(s) could not be confirmed: the link ..."
extern const char* const
    PRESET_WRITE_NO_ANSWER_TEXT;  // "%1 preset(s) could not be confirmed: the KR770HD ..."
// Presets sent whose echo did not come before the program made the link anew for another answer.
extern const char* const PRESET_WRITE_RENEWED_TEXT;  // "%1 preset(s) could not be confirmed: the link ..."

// One warning box for count presets (nothing for 0 or less); text is one of those above.
void report_transfer_failures(const tsPresetContext& context, QWidget* parent, int count, const char* text);

// How a push ended. Once its messages have left, only the processor's echo tells whether the slot was
// written: a push that lost its link, or heard nothing, before the echo may well have stored the preset.
enum class tePushOutcome {
    WRITTEN,    // the processor reported the slot's record
    NOT_SENT,   // nothing taken in: a slot out of range, a transfer running, no link, off line, a failed send
    LINK_LOST,  // sent, and the link went before the echo
    NO_ANSWER,  // sent, and the processor stayed silent for the whole wait
    LINK_RENEWED,  // sent, and the program made the link anew (another answer did not come) before the echo
};

// The pushes of one series, counted by how they ended, for one report at its end.
struct tsPushTally {
    int not_sent = 0;
    int link_lost = 0;
    int no_answer = 0;
    int renewed = 0;
    void count(tePushOutcome outcome);
};

// One warning box for the pushes that were not written, known or unconfirmed, a line for each kind that
// happened (the presets never sent first); nothing when every push was written.
void report_push_failures(const tsPresetContext& context, QWidget* parent, const tsPushTally& tally);

// Fetches one processor preset into its own settings. The protocol object reaches it through
// tcApGrabTarget on the link thread; everything else runs on the GUI thread. Made on the GUI thread; it
// must outlive every protocol object that knows it.
class tcPresetGrabber : public tcApGrabTarget {
  public:
    explicit tcPresetGrabber(const tsPresetContext& context,
                             const tsTransferTimings& timings = tsTransferTimings());
    ~tcPresetGrabber() override;
    tcPresetGrabber(const tcPresetGrabber&) = delete;
    tcPresetGrabber& operator=(const tcPresetGrabber&) = delete;

    // Asks the processor for slot 0-79 and waits until its last chunk arrived; the widget, when given,
    // shows the wait cursor meanwhile. 0 when the whole preset arrived: the grabber's settings, and the
    // destination when given, then hold it. -1 with the destination untouched for a slot above 79, a
    // transfer already running, no protocol object, off line, a lost link or no answer in time.
    int grab_preset(QWidget* widget, uint8_t slot, tcSettings* destination);

    // The values of the last fetch; after a failed one they may be partly those of the failed slot.
    SETTINGS& settings() { return *m_settings; }
    const SETTINGS& settings() const { return *m_settings; }

    // The link is gone: a waiting fetch ends with -1. Any thread.
    void abort() { m_wait.abort(); }
    bool busy() const { return m_wait.running(); }
    void set_timings(const tsTransferTimings& timings) { m_timings = timings; }

    // tcApGrabTarget, for the receive handler on the link thread.
    int waiting_preset() const override { return m_wait.target(); }
    tcSettings* grab_settings() override { return m_settings.get(); }
    void set_done(int preset) override { m_wait.answer(preset); }

  private:
    tsPresetContext m_context;
    tsTransferTimings m_timings;
    std::unique_ptr<SETTINGS> m_settings;
    tcTransferWait m_wait;
};

// Writes one preset into a processor slot and waits for the processor's echo of that slot's summary.
// Threads and lifetime as for the grabber.
class tcPresetPusher : public tcApPushTarget {
  public:
    explicit tcPresetPusher(const tsPresetContext& context,
                            const tsTransferTimings& timings = tsTransferTimings());
    ~tcPresetPusher() override;
    tcPresetPusher(const tcPresetPusher&) = delete;
    tcPresetPusher& operator=(const tcPresetPusher&) = delete;

    // Sends every value (PSET_MSG) and the summary (PSET_SUM_MSG) to slot 0-79 and waits until the
    // processor reports that slot's record; its content is not compared. 0 when the echo arrived; -1 as
    // for the grabber.
    int push_preset(QWidget* widget, uint8_t slot, const tcSettings& settings, const PSET_SUM& summary);
    // The same wait after whatever send puts on the link for slot 0-79, the slot's record among it; send
    // answers false when a message could not be sent, and nothing is awaited then. 0 when the processor
    // reported the slot's record; -1 as for push_preset.
    // With a record of what was read on the link, the requests the send makes are awaited there, as one:
    // each ends on its own answer (not on any report of the slot) within that record's bound, and the
    // pusher, not the main window's watch, tells how they ended; the push is written once all are
    // answered.
    int push(QWidget* widget, uint8_t slot, const std::function<bool(tcApIface& iface)>& send);
    // How the last push ended: what a -1 means for the slot.
    tePushOutcome outcome() const { return m_outcome; }

    void abort() { m_wait.abort(); }
    bool busy() const { return m_wait.running(); }
    void set_timings(const tsTransferTimings& timings) { m_timings = timings; }

    // tcApPushTarget, for the receive handler on the link thread.
    int waiting_preset() const override { return m_wait.target(); }
    void set_done(int preset) override { m_wait.answer(preset); }

  private:
    tsPresetContext m_context;
    tsTransferTimings m_timings;
    tcTransferWait m_wait;
    tePushOutcome m_outcome = tePushOutcome::NOT_SENT;
};
