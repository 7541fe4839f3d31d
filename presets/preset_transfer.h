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

// The box that reports presets that could not be moved, with one of the two texts.
extern const char* const PRESET_TRANSFER_TITLE;     // "Preset Transfer"
extern const char* const PRESET_READ_FAILED_TEXT;   // "%1 preset(s) could not be read from the processor."
extern const char* const PRESET_WRITE_FAILED_TEXT;  // "%1 preset(s) could not be written to the processor."

// One warning box for count presets (nothing for 0 or less); text is one of the two above.
void report_transfer_failures(const tsPresetContext& context, QWidget* parent, int count, const char* text);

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
    int push(QWidget* widget, uint8_t slot, const std::function<bool(tcApIface& iface)>& send);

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
};
