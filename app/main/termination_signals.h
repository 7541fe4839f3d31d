// SIGINT, SIGTERM and SIGHUP (Ctrl+C in a terminal, the session ending, kill) end the program like its own
// exit. Every popup menu, modal dialog and message box open at the time ends as Cancel (Escape), so nothing
// is sent; once their event loops have unwound, the window is closed from the program's own loop, so it
// shuts down in order and writes its configuration back, with nothing left on the stack that the shut-down
// deletes. The signal handler only writes a byte to a pipe; the event loop reads it and does the rest on the
// GUI thread.
#pragma once

#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QTimer;
class QWidget;

class tcTerminationSignals : public QObject {
    Q_OBJECT
  public:
    // Installs the handlers. The event loop the caller runs next is the program's own: the window is closed
    // from it. retry_ms is how often the end looks again while a nested loop that does not end on Cancel
    // (a transfer waiting for its answer, a flash being written) still runs.
    explicit tcTerminationSignals(QWidget* window, int retry_ms = 10);
    // Puts the default handlers back.
    ~tcTerminationSignals() override;

  private:
    void on_signal();
    // Ends what is open, and closes the window once no nested loop is left; otherwise looks again later.
    void end_step();

    QPointer<QWidget> m_window;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_retry = nullptr;
    int m_own_loop_level = 1;
    bool m_ending = false;
};
