// SIGINT, SIGTERM and SIGHUP (Ctrl+C in a terminal, the session ending, kill) end the program like its own
// exit. Every popup menu, modal dialog and message box open at the time ends as Cancel (Escape), so nothing
// is sent, and is marked as ended by the program's end, so that what only the user's Cancel would change
// for good does not follow; once their event loops have unwound, the window is closed from the program's
// own loop, so it shuts down in order and writes its configuration back, with nothing left on the stack that
// the shut-down deletes. The signal handler only writes a byte to a pipe; any event loop reads it and does
// the rest on the GUI thread, so a signal is answered from the moment the handlers are installed, while the
// program still starts.
#pragma once

#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QTimer;
class QWidget;

class tcTerminationSignals : public QObject {
    Q_OBJECT
  public:
    // Installs the handlers: before anything can turn the event loop. retry_ms is how often the end looks
    // again while a nested loop that does not end on Cancel (a transfer waiting for its answer, a flash
    // being written) still runs, or while the program's own loop has not begun.
    explicit tcTerminationSignals(QWidget* window = nullptr, int retry_ms = 10);
    // The window the end closes; it may come once the start-up has made it.
    void set_window(QWidget* window);
    // Runs the program's own event loop and answers its result; the window is closed only from it.
    int exec();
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
    bool m_in_own_loop = false;
    bool m_ending = false;
};
