#include "app/main/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

namespace {

int g_signal_pipe[2] = {-1, -1};

void on_termination_signal(int) {
    const char byte = 1;
    // Nothing else is safe in a signal handler; a full pipe already has a close pending.
    [[maybe_unused]] const ssize_t n = ::write(g_signal_pipe[1], &byte, 1);
}

constexpr int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

tcTerminationSignals::tcTerminationSignals(QWidget* window) : m_window(window) {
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

void tcTerminationSignals::on_signal() {
    char bytes[16];
    [[maybe_unused]] const ssize_t n = ::read(g_signal_pipe[0], bytes, sizeof bytes);
    // A second signal while the window closes finds the loop ending anyway.
    if (m_window && m_window->isVisible())
        m_window->close();
    else
        QApplication::quit();
}
