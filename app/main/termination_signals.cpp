#include "app/main/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "ui/dialog_runner.h"

namespace {

int g_signal_pipe[2] = {-1, -1};

void on_termination_signal(int) {
    const char byte = 1;
    // Nothing else is safe in a signal handler; a full pipe already has a close pending.
    [[maybe_unused]] const ssize_t n = ::write(g_signal_pipe[1], &byte, 1);
}

constexpr int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

int loop_level() { return QThread::currentThread()->loopLevel(); }

// Ends the popup menus and modal windows open now, topmost first, as the user's Escape would: a dialog is
// rejected, a message box answers its escape button (or none). A window that refuses (a transfer that must
// not be left half done) stays open, and so does every one below it, whose loop cannot unwind before it.
void cancel_open_modals() {
    while (QWidget* popup = QApplication::activePopupWidget())
        if (!popup->close()) break;
    while (QWidget* top = QApplication::activeModalWidget()) {
        QPointer<QWidget> modal(top);
        mark_ended_by_program_end(modal);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(modal, &escape);
        if (modal && modal->isVisible()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal.data()))
                dialog->reject();
            else
                modal->close();
        }
        if (modal && modal->isVisible()) break;
    }
}

}  // namespace

tcTerminationSignals::tcTerminationSignals(QWidget* window, int retry_ms) : m_window(window) {
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    m_retry->setInterval(retry_ms > 0 ? retry_ms : 0);
    connect(m_retry, &QTimer::timeout, this, &tcTerminationSignals::end_step);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signal_pipe) != 0) return;
    ::fcntl(g_signal_pipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_signal_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &tcTerminationSignals::on_signal);
    struct sigaction action = {};
    action.sa_handler = &on_termination_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : SIGNALS) ::sigaction(s, &action, nullptr);
}

tcTerminationSignals::~tcTerminationSignals() {
    for (int s : SIGNALS) ::signal(s, SIG_DFL);
    delete m_notifier;
    for (int& fd : g_signal_pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

void tcTerminationSignals::set_window(QWidget* window) { m_window = window; }

int tcTerminationSignals::exec() {
    m_own_loop_level = loop_level() + 1;
    m_in_own_loop = true;
    const int result = QApplication::exec();
    m_in_own_loop = false;
    return result;
}

void tcTerminationSignals::on_signal() {
    char bytes[16];
    [[maybe_unused]] const ssize_t n = ::read(g_signal_pipe[0], bytes, sizeof bytes);
    // A second signal after the window closed finds the loop ending anyway.
    if (m_in_own_loop && !m_ending && !(m_window && m_window->isVisible())) {
        QApplication::quit();
        return;
    }
    m_ending = true;
    end_step();
}

void tcTerminationSignals::end_step() {
    // Armed before the cancel: a Cancel that opens another box runs that box's loop inside this call, and
    // the next look must reach it there.
    m_retry->start();
    cancel_open_modals();
    // The signal may arrive inside a dialog's loop, with a menu's click or a dialog's button handler below
    // it: closing the window there would delete what they still use. Their loops unwind first. Before the
    // program's own loop runs (a prompt the start-up opened while the splash waited), every loop is one
    // the start-up stands on: the window closes once its own loop has begun.
    if (!m_in_own_loop || loop_level() > m_own_loop_level) return;
    m_retry->stop();
    m_ending = false;
    if (m_window && m_window->isVisible())
        m_window->close();
    else
        QApplication::quit();
}
