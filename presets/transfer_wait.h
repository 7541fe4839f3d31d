// The wait of one preset transfer: the slot it waits for, its done flag, and the GUI thread's sleep until
// the link thread reports the answer, the link is lost or the time is up.
#pragma once

#include <QObject>
#include <atomic>
#include <functional>

#include "core/link/answer_bounds.h"

class QEventLoop;

// Waits and checks of a preset transfer. The defaults are the program's; tests pass short ones.
struct tsTransferTimings {
    // Longest wait for the processor's answer; a silent processor ends the transfer as failed.
    int answer_timeout_ms = ANSWER_WAIT_MS;
    // How often the wait asks whether the program is still on line, in case no one reports the loss.
    int link_check_ms = 250;
};

// Lives on the GUI thread and must outlive every protocol object that may report to it. The target and
// the done state are atomics: the link thread reads the target and reports the answer, the GUI thread
// starts and ends the wait.
class tcTransferWait : public QObject {
    Q_OBJECT
  public:
    enum class tcResult { ANSWERED, LINK_LOST, TIMED_OUT };

    explicit tcTransferWait(QObject* parent = nullptr);
    ~tcTransferWait() override;

    // Claims the wait for a slot: the target is set and the done state cleared, so an answer that arrives
    // as soon as the request is sent is kept. False when a transfer is already running. GUI thread.
    bool begin(int target);
    // Sleeps on the event loop (which keeps serving every other event) until the answer arrives, the
    // wait is aborted, the time-out passes, or still_on_line answers false. GUI thread, after begin.
    tcResult wait(const tsTransferTimings& timings, const std::function<bool()>& still_on_line);
    // The same, for an answer another record follows: decided, asked first whenever the wait wakes (poke,
    // and the link checks), tells the result once there is one; no time-out of its own.
    tcResult wait_decided(const tsTransferTimings& timings, const std::function<bool()>& still_on_line,
                          const std::function<bool(tcResult&)>& decided);
    // Wakes a running wait to ask again. GUI thread.
    void poke() { wake(); }
    // Releases the wait: no slot is awaited any more, and a late answer is dropped. GUI thread.
    void end();

    // The slot awaited, or AP_NO_PRESET. Any thread.
    int target() const { return m_word.load(std::memory_order_acquire) >> STATE_BITS; }
    bool running() const { return m_running; }
    // The answer for preset arrived. Any thread; nothing unless a wait for that very preset runs, so a
    // late answer for an earlier transfer never ends a later one.
    void answer(int preset);
    // The link is gone: the wait ends as failed. Any thread; nothing outside a wait.
    void abort();

  private:
    enum : int { IDLE, WAITING, DONE, ABORTED };
    static constexpr int STATE_BITS = 4;
    static int word(int target, int state) { return (target << STATE_BITS) | state; }
    static int state_of(int w) { return w & ((1 << STATE_BITS) - 1); }
    // Ends a running wait with state; for_target < 0 ends it whatever slot it waits for.
    void finish(int state, int for_target);
    void wake();

    // Target and state in one word, so "the wait for slot n is still running" is tested and changed in one
    // step by the link thread.
    std::atomic<int> m_word;
    bool m_running = false;        // GUI thread only
    QEventLoop* m_loop = nullptr;  // the loop of the running wait; GUI thread only
};
