/*
 * Runs the simulated processor's network end: one thread owns the sockets, and other threads
 * change the device through the public methods. Received bytes pass through the assembler, which
 * cuts them into frames for the session; the session answers through send_frame, which appends to
 * m_out, and flush writes that buffer to the link. Session, device, statistics and output buffer
 * are shared under one recursive lock, which the thread lets go while it polls. Methods that
 * change something from outside take the lock, then call wake so the thread acts on it at once.
 * start must succeed before a program can connect, and stop joins the thread before closing the
 * sockets.
 */
#include "sim/sim_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/link/frame_parser.h"
#include "platform/sockets.h"

namespace {

// Bytes per read; receive makes at most 16 reads a round, so one round takes in up to 131072
// bytes.
constexpr int RECEIVE_CHUNK = 8192;
// The longest the server sleeps with nothing due; a stop or a change wakes it sooner.
constexpr int IDLE_WAIT_MS = 1000;

}  // namespace

// Cuts the program's byte stream into frames for the session.
class tcSimServer::tcAssembler : public tcIddApGui::tcCmndRecvState {
  public:
    explicit tcAssembler(tcSimServer& server) : m_server(server) {}
    // Runs inside feed, on the server's thread with the lock held. The id sits at byte 4 of the
    // frame. The callback comes before the session, so it also reports frames the session then
    // ignores, such as those before login.
    void on_frame(const uint8_t* frame, int length) override {
        if (m_server.m_config.on_frame_received)
            m_server.m_config.on_frame_received(frame_get_u16(frame + 4), length);
        if (m_server.m_session) m_server.m_session->on_frame(frame, length, sim_now_ms());
    }

  private:
    tcSimServer& m_server;
};

tcSimServer::tcSimServer(const tsSimConfig& config) : m_config(config), m_device(config.live_preset) {}

tcSimServer::~tcSimServer() { stop(); }

// Checks what can fail without a socket first, then opens listener, meter socket and pipe in that
// order. Each failure closes what was opened before it and sets the members back to -1, so start
// can be tried again.
bool tcSimServer::start(std::string& error) {
    if (m_running) {
        error = "the simulated processor runs already";
        return false;
    }
    if (!sock_parse_ipv4(m_config.listen_address.c_str(), &m_address)) {
        error = "\"" + m_config.listen_address + "\" is no IPv4 address (four numbers 0-255, dotted)";
        return false;
    }
    if (!m_device.preset_used(m_config.live_preset)) {
        error = "preset " + std::to_string(m_config.live_preset + 1) +
                " is empty: the live slot cannot start on it";
        return false;
    }
    m_listener = sock_tcp_listen(m_address, m_config.port, 4);
    if (m_listener == KR_NO_SOCKET) {
        error = "cannot listen on " + m_config.listen_address + ":" + std::to_string(m_config.port) + ": " +
                sock_error_text(sock_last_error());
        return false;
    }
    // Asked of the socket rather than copied from the configuration, because port 0 lets the
    // system choose.
    m_port = sock_local_port(m_listener);
    // Meter datagrams leave from the listen address: the program takes them only from the processor it is
    // connected to.
    m_udp = sock_udp_create();
    if (m_udp == KR_NO_SOCKET || !sock_bind(m_udp, m_address, 0)) {
        error = "cannot open the meter socket on " + m_config.listen_address + ": " +
                sock_error_text(sock_last_error());
        sock_close(m_udp);
        sock_close(m_listener);
        m_udp = m_listener = -1;
        return false;
    }
    int fds[2];
    // Non-blocking on both ends: run drains the pipe until a read finds nothing, and wake must not
    // hang on a full pipe.
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = std::string("cannot make the wake-up pipe: ") + std::strerror(errno);
        sock_close(m_udp);
        sock_close(m_listener);
        m_udp = m_listener = -1;
        return false;
    }
    m_wake_read = fds[0];
    m_wake_write = fds[1];
    if (m_config.require_password) {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        m_device.globals().set_int(0x2008, m_config.login_checksum, NOTIFY_NONE);
    }
    // Cleared before the thread exists: after an earlier stop the flag is still set, and run would
    // return at its first check.
    m_stopping = false;
    m_running = true;
    m_thread = std::thread([this] { run(); });
    return true;
}

void tcSimServer::stop() {
    if (!m_running) return;
    {
        // Set under the lock because run reads it there, once before it polls and once after; the
        // wake-up that follows cuts short a poll already sleeping.
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        m_stopping = true;
    }
    wake();
    // Joined before any descriptor is closed, so no number is reused under a running poll.
    if (m_thread.joinable()) m_thread.join();
    {
        // The thread has ended by now, so the link is closed from the caller's thread. Output
        // still queued is discarded.
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        if (m_client >= 0) close_client("server stopped");
    }
    sock_close(m_listener);
    sock_close(m_udp);
    ::close(m_wake_read);
    ::close(m_wake_write);
    m_listener = m_udp = m_wake_read = m_wake_write = -1;
    m_running = false;
}

void tcSimServer::wake() {
    // Before start and after stop there is no pipe, so changes made then simply wait for no one.
    if (m_wake_write < 0) return;
    const uint8_t b = 1;
    ssize_t r = ::write(m_wake_write, &b, 1);
    (void)r;  // a full pipe has a wake-up pending already
}

void tcSimServer::set_fault(tcSimFault fault, bool on, int param, int param2) {
    m_faults.set(fault, on, param, param2);
    wake();
}

void tcSimServer::release_withheld() {
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        if (m_session) m_session->release_withheld();
    }
    wake();
}

void tcSimServer::release_first_withheld() {
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        if (m_session) m_session->release_first_withheld();
    }
    wake();
}

bool tcSimServer::connected() const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_client >= 0;
}

bool tcSimServer::logged_in() const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_session && m_session->logged_in();
}

void tcSimServer::drop_link() {
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        // Only a request: the server's thread does the closing in run, so a connection never
        // disappears while that thread is using it. With no link open, run clears the flag and
        // nothing else happens.
        m_drop_requested = true;
    }
    wake();
}

// ---------------------------------------------------------------------------------------------------------
// Changes on the processor's side

void tcSimServer::set_global(uint16_t id, uint32_t raw) {
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        m_device.globals().set_raw(id, raw, NOTIFY_NONE);
        if (m_session) m_session->report_globals({id});
    }
    wake();
}

void tcSimServer::set_live_raw(int slot, uint16_t id, uint32_t raw) {
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        tcSettings* s = m_device.live_settings(slot);
        // A slot without settings changes nothing, so there is nothing to report and no need to
        // wake the thread.
        if (s == nullptr) return;
        s->set_raw(id, raw, NOTIFY_NONE);
        if (m_session) m_session->report_live_values(slot, {id});
    }
    wake();
}

bool tcSimServer::rename_preset(int slot, const char* name) {
    char field[PSET_NAME_SIZE];
    // Brought into the fixed-size name field before the lock is taken; the device works with that
    // field, not with the caller's text.
    pset_set_name(field, name);
    bool ok;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        ok = m_device.rename_preset(slot, field);
        if (ok && m_session) m_session->report_rename(slot);
    }
    wake();
    return ok;
}

bool tcSimServer::lock_preset(int slot, uint8_t lock) {
    bool ok;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        ok = m_device.lock_preset(slot, lock);
        if (ok && m_session) m_session->report_lock(slot);
    }
    wake();
    return ok;
}

void tcSimServer::delete_preset(int slot) {
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        std::vector<int> emptied, refused;
        m_device.delete_presets(slot, 1, emptied, refused);
        if (m_session) {
            // Just the slots the device did empty are reported; a refused one leaves the program's
            // view as it was.
            for (int s : emptied) m_session->report_delete(s);
        }
    }
    wake();
}

void tcSimServer::with_device(const std::function<void(tcSimDevice&)>& fn) {
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        // The server's thread waits for the lock while fn runs, so a long fn holds up frames and
        // meters.
        fn(m_device);
    }
    wake();
}

void tcSimServer::read_device(const std::function<void(const tcSimDevice&)>& fn) const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    fn(m_device);
}

uint32_t tcSimServer::global_raw(uint16_t id) const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_device.globals().get_raw(id);
}

uint32_t tcSimServer::live_raw(int slot, uint16_t id) const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const tcSettings* s = m_device.live_settings(slot);
    // A missing slot reads as 0, which the caller cannot tell from a stored 0.
    return s ? s->get_raw(id) : 0;
}

PSET_SUM tcSimServer::live_record(int slot) const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_device.live_record(slot);
}

PSET_SUM tcSimServer::preset_record(int slot) const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_device.preset_record(slot);
}

tsSimStats tcSimServer::stats() const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Returned as a copy, so the caller can read it after the lock is released while counting goes
    // on.
    return m_stats;
}

// ---------------------------------------------------------------------------------------------------------
// Output

void tcSimServer::log(const std::string& line) {
    if (m_config.on_log) m_config.on_log(line);
}

void tcSimServer::queue(const uint8_t* bytes, size_t count) {
    m_out.insert(m_out.end(), bytes, bytes + count);
}

// Queues the frame, never sends it: the link cannot fail and be closed here, so the session
// calling this is not destroyed under its own feet. Faults put their extra bytes ahead of the real
// frame, in the order garbage, unknown, short.
void tcSimServer::send_frame(const uint8_t* frame, int length) {
    if (m_client < 0 || frame == nullptr || length <= 0) return;
    // Counts on with or without a fault switched on, so each frame hands the fault makers a
    // different seed.
    ++m_fault_seed;
    if (m_faults.on(tcSimFault::GARBAGE)) {
        const std::vector<uint8_t> g = sim_garbage_burst(m_fault_seed);
        queue(g.data(), g.size());
    }
    if (m_faults.on(tcSimFault::UNKNOWN_IDS)) {
        const std::vector<uint8_t> u = sim_unknown_frame(m_fault_seed);
        queue(u.data(), u.size());
    }
    if (m_faults.on(tcSimFault::SHORT_FRAMES)) {
        for (const std::vector<uint8_t>& s : sim_short_frames(frame, length)) queue(s.data(), s.size());
    }
    if (m_faults.on(tcSimFault::OVERCOUNT)) {
        // Altered in a copy, as the frame belongs to the caller.
        std::vector<uint8_t> f(frame, frame + length);
        sim_overstate_count(f);
        queue(f.data(), f.size());
    } else {
        queue(frame, static_cast<size_t>(length));
    }
}

void tcSimServer::send_datagram(const uint8_t* bytes, int length, uint32_t address, uint16_t port) {
    if (m_udp < 0 || length <= 0) return;
    // A full send buffer drops the record, as a network would.
    sock_send_to(m_udp, bytes, static_cast<size_t>(length), address, port);
}

// Writes from m_out_pos until the buffer is empty or the socket takes no more; the rest stays for
// a later round, when POLLOUT reports room.
void tcSimServer::flush() {
    if (m_client < 0) return;
    const bool split = m_faults.on(tcSimFault::SPLIT_FRAMES);
    while (m_out_pos < m_out.size()) {
        const size_t rest = m_out.size() - m_out_pos;
        const long n = sock_send(m_client, m_out.data() + m_out_pos, split ? 1 : rest);
        if (n == SOCK_WOULD_BLOCK) break;
        if (n < 0) {
            close_client("send failed");
            return;
        }
        m_out_pos += static_cast<size_t>(n);
    }
    if (m_out_pos == m_out.size()) {
        m_out.clear();
        m_out_pos = 0;
    } else if (m_out.size() - m_out_pos > m_config.max_pending_bytes) {
        close_client("the program does not read");
    } else if (m_out_pos > 65536) {
        // Drops the sent part once it passes 64 KiB, so a slow reader does not make the buffer
        // grow without end, while small advances cost no move. With 100000 bytes queued and 70000
        // sent, the last 30000 move to the front.
        m_out.erase(m_out.begin(), m_out.begin() + static_cast<long>(m_out_pos));
        m_out_pos = 0;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The server's thread

void tcSimServer::close_client(const char* why) {
    if (m_client < 0) return;
    sock_shutdown(m_client);
    sock_close(m_client);
    m_client = -1;
    m_session.reset();
    m_assembler.reset();
    m_out.clear();
    m_out_pos = 0;
    log(std::string("link closed: ") + why);
}

void tcSimServer::accept_one() {
    uint32_t peer = 0;
    const int s = sock_accept(m_listener, &peer);
    if (s < 0) return;
    // Frames leave at once, and a split frame really leaves one byte per segment.
    int one = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_client = s;
    // A drop asked for before this connection must not end it.
    m_drop_requested = false;
    ++m_stats.connections;
    m_assembler.reset(new tcAssembler(*this));
    tsSimLogin login;
    login.require_password = m_config.require_password;
    m_session.reset(new tcSimSession(m_device, *this, m_faults, m_config.timings, login, m_stats, peer));
    log("program connected from " + sock_ipv4_text(peer));
}

void tcSimServer::receive() {
    uint8_t buffer[RECEIVE_CHUNK];
    // A bounded number of reads per round, so a flood cannot starve the meters.
    for (int round = 0; round < 16 && m_client >= 0; ++round) {
        const long n = sock_recv(m_client, buffer, sizeof buffer);
        if (n == SOCK_WOULD_BLOCK) return;
        if (n == 0) {
            close_client("the program closed the connection");
            return;
        }
        if (n < 0) {
            close_client("receive failed");
            return;
        }
        m_assembler->feed(buffer, n);
    }
}

// Turns the session's next due time into a sleep of 0 to 1000 ms: due in 250 ms gives 250, already
// past gives 0, due in 5000 gives 1000 and another look then. A negative due time means nothing is
// waiting.
int tcSimServer::poll_timeout_ms() {
    if (!m_session) return IDLE_WAIT_MS;
    const int64_t due = m_session->next_due_ms();
    if (due < 0) return IDLE_WAIT_MS;
    int64_t wait = due - sim_now_ms();
    if (wait < 0) wait = 0;
    if (wait > IDLE_WAIT_MS) wait = IDLE_WAIT_MS;
    return static_cast<int>(wait);
}

void tcSimServer::run() {
    for (;;) {
        pollfd fds[2];
        int timeout;
        {
            std::lock_guard<std::recursive_mutex> hold(m_lock);
            if (m_stopping) return;
            fds[0] = {m_wake_read, POLLIN, 0};
            if (m_client >= 0) {
                // Room to write is asked for only while output waits; an idle socket is nearly
                // always writable and would make poll return at once, round after round.
                fds[1] = {m_client, static_cast<short>(POLLIN | (m_out_pos < m_out.size() ? POLLOUT : 0)), 0};
            } else {
                // One program at a time: a second one waits in the backlog until this one is gone.
                fds[1] = {m_listener, POLLIN, 0};
            }
            timeout = poll_timeout_ms();
        }
        const int r = ::poll(fds, 2, timeout);
        if (r < 0 && errno != EINTR) {
            std::lock_guard<std::recursive_mutex> hold(m_lock);
            log(std::string("poll failed: ") + std::strerror(errno));
            return;
        }
        if (r > 0 && (fds[0].revents & POLLIN)) {
            uint8_t drain[64];
            while (::read(m_wake_read, drain, sizeof drain) > 0) {
            }
        }
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        if (m_stopping) return;
        if (m_drop_requested) {
            m_drop_requested = false;
            close_client("dropped on request");
        }
        if (r > 0 && fds[1].revents != 0) {
            // The descriptor is compared with the one polled because the link may have been
            // dropped just above. The result then belongs to a closed connection, neither branch
            // runs, and the listener is polled next round.
            if (m_client < 0 && fds[1].fd == m_listener) {
                accept_one();
            } else if (m_client >= 0 && fds[1].fd == m_client) {
                receive();
            }
        }
        bool drop = false;
        if (m_session) {
            const int64_t now = sim_now_ms();
            m_session->on_tick(now);
            // Kept in a local because flush may itself close the link and destroy the session; the
            // second close then does nothing.
            drop = m_session->should_close(now);
        }
        // What the session said before the drop (the login's answer, the mirror) still goes out first.
        flush();
        if (drop) close_client("dropped by fault");
    }
}
