/*
 * Times a login with two single-shot timers, one for the notice and one for the end, whose lengths
 * follow from the count of logins given up.
 */
#include "app/login_wait.h"

#include "core/link/answer_bounds.h"

tcLoginWait::tcLoginWait(int first_ms, int longest_ms, QObject* parent)
    : QObject(parent), m_first_ms(first_ms), m_longest_ms(longest_ms) {
    m_slow.setSingleShot(true);
    m_bound.setSingleShot(true);
    connect(&m_slow, &QTimer::timeout, this, &tcLoginWait::sig_slow);
    connect(&m_bound, &QTimer::timeout, this, &tcLoginWait::sig_expired);
}

void tcLoginWait::start() {
    // Also drops a slow notice left from an earlier login, which the new wait may not set again.
    stop();
    if (m_first_ms <= 0) return;
    const int bound = bound_ms();
    m_bound.start(bound);
    if (bound > m_first_ms) m_slow.start(m_first_ms);
}

void tcLoginWait::stop() {
    m_slow.stop();
    m_bound.stop();
}

void tcLoginWait::given_up() {
    // Once the bound is the longest, counting on would change nothing (and could only run over).
    const bool grows = login_answer_wait_ms(m_first_ms, m_longest_ms, m_given_up + 1) > bound_ms();
    // From 0 the count rises even if the bound does not, so a first step of equal length cannot
    // hold it at 0.
    if (m_given_up == 0 || grows) ++m_given_up;
}

void tcLoginWait::reset() { m_given_up = 0; }

int tcLoginWait::bound_ms() const { return login_answer_wait_ms(m_first_ms, m_longest_ms, m_given_up); }
