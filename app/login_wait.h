// The main window's wait for the processor's verdict on a login: bounded, the bound growing with each login
// of the same link given up for want of a verdict, and a notice once a login has waited the first bound.
#pragma once

#include <QObject>
#include <QTimer>

// The bounds come from the program's timings (login_answer_wait_ms). Every login of a link starts the wait;
// a verdict, a lost link or the password dialog stops it. GUI thread.
class tcLoginWait : public QObject {
    Q_OBJECT
  public:
    // first_ms 0 or less: a login waits for ever.
    tcLoginWait(int first_ms, int longest_ms, QObject* parent = nullptr);

    // A login went out: its bound runs, and, when that is longer than the first bound, sig_slow comes once
    // the first bound is over.
    void start();
    // The login waits no more (answered, its link gone, or the user's turn): nothing fires.
    void stop();
    // The login was given up for want of its verdict: the next login of the link waits longer.
    void given_up();
    // A verdict came, or the user makes a new link: the next login waits the first bound again.
    void reset();

    // The bound of the login that waits now, or of the next one.
    int bound_ms() const;

  signals:
    // The login has waited the first bound and waits on.
    void sig_slow();
    // The login's bound ran out.
    void sig_expired();

  private:
    QTimer m_slow;
    QTimer m_bound;
    int m_first_ms;
    int m_longest_ms;
    int m_given_up = 0;
};
