#include "presets/transfer_wait.h"

#include <QEventLoop>
#include <QTimer>

#include "core/link/ap_hooks.h"

tcTransferWait::tcTransferWait(QObject* parent) : QObject(parent), m_word(word(AP_NO_PRESET, IDLE)) {}

tcTransferWait::~tcTransferWait() = default;

bool tcTransferWait::begin(int target) {
    // A second transfer started from an event served inside a wait would take over the first one's slot
    // and flag: refuse it.
    if (m_running) return false;
    m_running = true;
    m_word.store(word(target, WAITING), std::memory_order_release);
    return true;
}

void tcTransferWait::end() {
    m_word.store(word(AP_NO_PRESET, IDLE), std::memory_order_release);
    m_running = false;
}

void tcTransferWait::answer(int preset) {
    if (preset >= 0) finish(DONE, preset);
}

void tcTransferWait::abort() { finish(ABORTED, -1); }

void tcTransferWait::finish(int state, int for_target) {
    int expected = m_word.load(std::memory_order_acquire);
    do {
        if (state_of(expected) != WAITING) return;
        if (for_target >= 0 && (expected >> STATE_BITS) != for_target) return;
    } while (!m_word.compare_exchange_weak(expected, word(expected >> STATE_BITS, state),
                                           std::memory_order_acq_rel));
    // Runs wake() on the GUI thread; a call still queued when this object goes is dropped with it.
    QMetaObject::invokeMethod(
        this, [this]() { wake(); }, Qt::QueuedConnection);
}

void tcTransferWait::wake() {
    if (m_loop) m_loop->quit();
}

tcTransferWait::tcResult tcTransferWait::wait(const tsTransferTimings& timings,
                                              const std::function<bool()>& still_on_line) {
    return wait_decided(timings, still_on_line, nullptr);
}

tcTransferWait::tcResult tcTransferWait::wait_decided(const tsTransferTimings& timings,
                                                      const std::function<bool()>& still_on_line,
                                                      const std::function<bool(tcResult&)>& decided) {
    QEventLoop loop;
    bool timed_out = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, [&]() {
        timed_out = true;
        loop.quit();
    });
    QTimer check;
    connect(&check, &QTimer::timeout, &loop, &QEventLoop::quit);

    QEventLoop* outer = m_loop;
    m_loop = &loop;
    // A wait another record decides has that record's bound: two bounds on one answer would tell it twice.
    if (!decided) deadline.start(timings.answer_timeout_ms > 0 ? timings.answer_timeout_ms : 0);
    if (timings.link_check_ms > 0) check.start(timings.link_check_ms);

    tcResult result;
    for (;;) {
        // What the record knows comes first: an answer that ran out ended the wait before the link the
        // program made anew for it went.
        if (decided && decided(result)) break;
        const int state = state_of(m_word.load(std::memory_order_acquire));
        // The link thread's done flag only stands in for a record that decides.
        if (state == DONE && !decided) {
            result = tcResult::ANSWERED;
            break;
        }
        if (state == ABORTED || (still_on_line && !still_on_line())) {
            result = tcResult::LINK_LOST;
            break;
        }
        if (timed_out) {
            result = tcResult::TIMED_OUT;
            break;
        }
        loop.exec();
    }
    m_loop = outer;
    return result;
}
