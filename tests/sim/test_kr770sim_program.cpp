// The kr770sim program as its users and the README run it: help, refusals, the listening line, the frame log,
// and a clean end on SIGTERM or SIGINT.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/base/crc32.h"
#include "core/link/frame_parser.h"
#include "core/link/wire_codec.h"
#include "platform/sockets.h"

// Starts the simulator executable as a child process, collects what it prints through pipes and
// talks to it over loopback TCP, checking exit codes, printed text and the frames that come back.
// tcChild owns the process and its two pipes; tcPeer owns one socket and the frames parsed from
// it. The tests that connect share one order: start on port 0, wait for a line on standard output,
// read the real port from it, connect, log in, then end the child with a signal. Output is
// gathered only while read_until or wait_exit runs, so text is compared after one of them has
// returned.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The program as a child process with its standard output and error read back through pipes.
class tcChild {
  public:
    // A failed ASSERT leaves a test early with the child still running, so it is killed and reaped
    // here. Once wait_exit has reaped it, m_pid is -1 and no signal can reach a process that was
    // given the same id later.
    ~tcChild() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            int status;
            ::waitpid(m_pid, &status, 0);
        }
        if (m_out >= 0) ::close(m_out);
        if (m_err >= 0) ::close(m_err);
    }

    bool start(const std::vector<std::string>& args) {
        int out[2], err[2];
        // Close-on-exec keeps these four descriptors out of the child. The copies made on 1 and 2
        // below do not inherit the flag, so they are what the child writes to.
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        std::vector<char*> argv;
        std::vector<std::string> all = {KR770SIM_PATH};
        all.insert(all.end(), args.begin(), args.end());
        // The pointers lead into the strings of all, which must be complete before this loop and
        // stay alive until the spawn returns; adding a string later could move them.
        for (std::string& a : all) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        const int rc = posix_spawn(&m_pid, KR770SIM_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        // The parent has closed its write ends, so the pipes can reach end of file when the child
        // is gone. The non-blocking mode set next lets pump read until nothing is left without
        // hanging.
        m_out = out[0];
        m_err = err[0];
        ::fcntl(m_out, F_SETFL, O_NONBLOCK);
        ::fcntl(m_err, F_SETFL, O_NONBLOCK);
        // After a failed spawn the id is not meaningful; -1 keeps the destructor from signalling
        // it.
        if (rc != 0) m_pid = -1;
        return rc == 0;
    }

    // Collects output until the condition holds on standard output, or a generous bound runs out.
    bool read_until(const std::function<bool(const std::string&)>& done, int limit_ms = 15000) {
        const auto end = Clock::now() + std::chrono::milliseconds(limit_ms);
        // The condition is tested before the clock, so output collected by an earlier call can
        // satisfy it at once.
        while (!done(out)) {
            if (Clock::now() > end) return false;
            pump(5);
        }
        return true;
    }

    // Sends the signal and waits for the exit; the exit code, or -1 when it did not end normally.
    int finish(int signal_number) {
        // With 0 no signal is sent and this only waits for the exit.
        if (signal_number) ::kill(m_pid, signal_number);
        return wait_exit();
    }

    // Polls for the exit instead of blocking, and empties the pipes each round so that a child
    // with much to say cannot get stuck on a full pipe. A timeout and a death by signal both give
    // -1.
    int wait_exit(int limit_ms = 15000) {
        const auto end = Clock::now() + std::chrono::milliseconds(limit_ms);
        for (;;) {
            pump(0);
            int status = 0;
            const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
            if (r == m_pid) {
                m_pid = -1;
                // Text written between the last pump and the exit is still in the pipes; without
                // this read the end of the output would be missing.
                pump(0);
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (Clock::now() > end) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::string out;
    std::string err;

  private:
    // Waits up to wait_ms for either pipe to have something, then drains both. A read of 0 (end of
    // file) or -1 (nothing there now) ends each loop.
    void pump(int wait_ms) {
        pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
        ::poll(fds, 2, wait_ms);
        char buf[4096];
        ssize_t n;
        while ((n = ::read(m_out, buf, sizeof buf)) > 0) out.append(buf, size_t(n));
        while ((n = ::read(m_err, buf, sizeof buf)) > 0) err.append(buf, size_t(n));
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
};

// A bare program end: a socket, frames out, frames in.
class tcPeer : public tcIddApGui::tcCmndRecvState {
  public:
    ~tcPeer() override { sock_close(m_socket); }
    bool connect(const char* address, uint16_t port) {
        uint32_t a = 0;
        if (!sock_parse_ipv4(address, &a)) return false;
        m_socket = sock_tcp_create();
        if (m_socket == KR_NO_SOCKET || sock_connect_start(m_socket, a, port) == SOCK_CONNECT_FAILED)
            return false;
        // A socket also turns writable when its connection attempt fails, so the result has to be
        // asked for as well.
        return sock_wait_writable(m_socket, 10000, nullptr) == SOCK_WAIT_READY &&
               sock_connect_result(m_socket) == 0;
    }
    bool send(const uint8_t* frame, int length) {
        // A partly sent frame counts as a failure; the rest is not retried.
        return sock_send(m_socket, frame, size_t(length)) == length;
    }
    // Waits for the next frame with the id.
    bool wait_frame(uint16_t id, std::vector<uint8_t>& frame) {
        // Searches the frames already received before reading more, since one read can bring
        // several. Frames with other ids stay queued for later calls.
        const auto end = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < end) {
            for (size_t i = 0; i < frames.size(); ++i) {
                // The id is the 16-bit number at offset 4 of the frame.
                if (frame_get_u16(frames[i].data() + 4) == id) {
                    frame = frames[i];
                    // Taking the frame out makes the next wait for the same id find a newer one;
                    // the password test needs this to tell its second login reply from the first.
                    frames.erase(frames.begin() + long(i));
                    return true;
                }
            }
            if (sock_wait_readable(m_socket, 20, nullptr) != SOCK_WAIT_READY) continue;
            uint8_t buf[8192];
            const long n = sock_recv(m_socket, buf, sizeof buf);
            if (n > 0) feed(buf, n);
            // A closed or failed link ends the wait without using up the 15 seconds.
            if (n == 0 || n == SOCK_FAILED) return false;
        }
        return false;
    }
    void on_frame(const uint8_t* frame, int length) override { frames.emplace_back(frame, frame + length); }

    std::vector<std::vector<uint8_t>> frames;

  private:
    tsSocket m_socket = KR_NO_SOCKET;
};

uint16_t listening_port(const std::string& out, const std::string& address) {
    const std::string head = "kr770sim listening on " + address + ":";
    const size_t at = out.find(head);
    if (at == std::string::npos) return 0;
    const size_t eol = out.find('\n', at);
    if (eol == std::string::npos) return 0;
    return static_cast<uint16_t>(std::stoi(out.substr(at + head.size(), eol - at - head.size())));
}

TEST(Kr770SimProgram, HelpDescribesTheOptionsAndExitsZero) {
    tcChild child;
    ASSERT_TRUE(child.start({"--help"}));
    EXPECT_EQ(child.wait_exit(), 0);
    for (const char* o :
         {"--listen ADDR", "--port N", "--password TEXT", "--log-frames", "55900", "127.0.0.1"})
        EXPECT_NE(child.out.find(o), std::string::npos) << o;
}

TEST(Kr770SimProgram, BadCommandLineIsRefusedWithoutShowingThePassword) {
    tcChild child;
    // The password stands beside a port that is not a number, so a message repeating the whole
    // command line would give it away.
    ASSERT_TRUE(child.start({"--password", "hunter2", "--port", "http"}));
    EXPECT_EQ(child.wait_exit(), 2);
    EXPECT_NE(child.err.find("--port"), std::string::npos) << child.err;
    EXPECT_EQ(child.err.find("hunter2"), std::string::npos);
    EXPECT_EQ(child.out.find("hunter2"), std::string::npos);
}

TEST(Kr770SimProgram, ListensLogsEveryReceivedFrameAndEndsCleanlyOnSigterm) {
    tcChild child;
    ASSERT_TRUE(
        child.start({"--listen", "127.0.0.50", "--port", "0", "--password", "hunter2", "--log-frames"}));
    ASSERT_TRUE(child.read_until([](const std::string& o) { return o.find('\n') != std::string::npos; }))
        << child.err;
    const uint16_t port = listening_port(child.out, "127.0.0.50");
    ASSERT_NE(port, 0) << child.out;

    tcPeer peer;
    ASSERT_TRUE(peer.connect("127.0.0.50", port));
    uint8_t f[FRAME_MAX_LENGTH];
    ASSERT_TRUE(peer.send(f, wire_build_empty(f, PING_MSG)));
    // The login carries the CRC-32 of the password text, not the text; the 5 is the length of
    // "guess".
    ASSERT_TRUE(peer.send(f, wire_build_connect(f, crc32_buffer("guess", 5))));
    std::vector<uint8_t> reply;
    uint16_t verdict = 0;
    ASSERT_TRUE(peer.wait_frame(CONNECT_MSG, reply));
    ASSERT_TRUE(wire_read_connect_reply(reply.data(), int(reply.size()), verdict));
    EXPECT_EQ(verdict, 3);
    ASSERT_TRUE(peer.send(f, wire_build_connect(f, crc32_buffer("hunter2", 7))));
    ASSERT_TRUE(peer.wait_frame(CONNECT_MSG, reply));
    ASSERT_TRUE(wire_read_connect_reply(reply.data(), int(reply.size()), verdict));
    EXPECT_EQ(verdict, 2);
    ASSERT_TRUE(peer.send(f, wire_build_empty(f, VERSION_REQ_MSG)));
    ASSERT_TRUE(peer.wait_frame(VERSION_MSG, reply));

    // Each line holds the frame's id and its length in bytes: the ping, the refused login, the
    // accepted login and the version request. Being one string, it also requires that no other
    // line comes between them.
    const std::string expected = "RX 0015 6\nRX 0014 12\nRX 0014 12\nRX 0001 6\n";
    // The version reply travels by socket and the log by pipe, so the log may still be on its way
    // when the reply is here.
    ASSERT_TRUE(child.read_until([&](const std::string& o) { return o.find(expected) != std::string::npos; }))
        << child.out;
    EXPECT_EQ(child.finish(SIGTERM), 0);
    EXPECT_EQ(child.out.find("hunter2"), std::string::npos);
    EXPECT_EQ(child.err.find("hunter2"), std::string::npos);
}

// The live slot the program is told of at its login starts on the preset the command line names; an empty
// preset ends the simulator before it listens.
TEST(Kr770SimProgram, StartsTheLiveSlotOnTheChosenPresetOrRefusesAnEmptyOne) {
    {
        tcChild child;
        ASSERT_TRUE(child.start({"--listen", "127.0.0.52", "--port", "0", "--live-preset", "30"}));
        // An empty preset gives exit code 1, unlike the 2 of a malformed command line.
        EXPECT_EQ(child.wait_exit(), 1);
        EXPECT_NE(child.err.find("preset 30 is empty"), std::string::npos) << child.err;
        EXPECT_EQ(child.out.find("listening"), std::string::npos) << child.out;
    }
    tcChild child;
    ASSERT_TRUE(child.start({"--listen", "127.0.0.52", "--port", "0", "--live-preset", "31"}));
    ASSERT_TRUE(child.read_until([](const std::string& o) { return o.find('\n') != std::string::npos; }));
    const uint16_t port = listening_port(child.out, "127.0.0.52");
    ASSERT_NE(port, 0) << child.out;
    tcPeer peer;
    ASSERT_TRUE(peer.connect("127.0.0.52", port));
    uint8_t f[FRAME_MAX_LENGTH];
    ASSERT_TRUE(peer.send(f, wire_build_connect(f, 0xFFFFFFFFu)));
    std::vector<uint8_t> reply;
    uint8_t slot = 0xFF;
    PSET_SUM live;
    // Records of other slots may come first; each wait removes one from the queue, so the loop
    // moves on until slot 0 turns up.
    do {
        ASSERT_TRUE(peer.wait_frame(SETTINGS_INFO_MSG, reply));
        ASSERT_TRUE(wire_read_settings_info(reply.data(), int(reply.size()), slot, live));
    } while (slot != 0);
    EXPECT_EQ(live.name_text(), tcString("WXKR Morning Drive"));
    EXPECT_EQ(live.map_version, PSET_MAPVER_GUI_PRO);
    EXPECT_EQ(child.finish(SIGTERM), 0);
}

// A fault of two numbers named on the command line: the version request is lost, nothing answers it, and
// the link is closed the time given after it.
TEST(Kr770SimProgram, AFaultOfTwoNumbersLosesTheNamedRequestAndClosesTheLinkLater) {
    tcChild child;
    // The argument names the request id 0x0001 and a delay of 250 ms.
    ASSERT_TRUE(child.start({"--listen", "127.0.0.53", "--port", "0", "--fault", "drop-after=0x0001:250"}));
    ASSERT_TRUE(child.read_until([](const std::string& o) { return o.find('\n') != std::string::npos; }));
    const uint16_t port = listening_port(child.out, "127.0.0.53");
    ASSERT_NE(port, 0) << child.out;
    tcPeer peer;
    ASSERT_TRUE(peer.connect("127.0.0.53", port));
    uint8_t f[FRAME_MAX_LENGTH];
    std::vector<uint8_t> reply;
    ASSERT_TRUE(peer.send(f, wire_build_connect(f, 0xFFFFFFFFu)));
    // This frame shows that the login was accepted before the request to be lost is sent.
    ASSERT_TRUE(peer.wait_frame(MACADDR_MSG, reply));
    ASSERT_TRUE(peer.send(f, wire_build_empty(f, VERSION_REQ_MSG)));
    // The wait fails when the link closes, or at the latest when its own time runs out.
    EXPECT_FALSE(peer.wait_frame(VERSION_MSG, reply));
    EXPECT_EQ(child.finish(SIGTERM), 0);
    // The error text is checked after finish, whose last pump has gathered everything the child
    // wrote.
    EXPECT_NE(child.err.find("lost 0001 on its way, and all after it; the link closes in 250 ms"),
              std::string::npos)
        << child.err;
    EXPECT_NE(child.err.find("link closed: dropped by fault"), std::string::npos) << child.err;
}

TEST(Kr770SimProgram, EndsCleanlyOnSigintAndTakesTheNextProgramAfterADisconnect) {
    tcChild child;
    ASSERT_TRUE(child.start({"--listen", "127.0.0.51", "--port", "0"}));
    ASSERT_TRUE(child.read_until([](const std::string& o) { return o.find('\n') != std::string::npos; }));
    const uint16_t port = listening_port(child.out, "127.0.0.51");
    ASSERT_NE(port, 0) << child.out;
    uint8_t f[FRAME_MAX_LENGTH];
    std::vector<uint8_t> reply;
    for (int round = 0; round < 2; ++round) {
        // Declared inside the loop so that its destructor closes the socket after each round; the
        // second round then shows that a new program is served once the first has left.
        tcPeer peer;
        ASSERT_TRUE(peer.connect("127.0.0.51", port));
        ASSERT_TRUE(peer.send(f, wire_build_connect(f, 0xFFFFFFFFu)));  // any login is accepted
        ASSERT_TRUE(peer.wait_frame(MACADDR_MSG, reply)) << "round " << round;
    }
    // Had the signal itself killed the child, finish would give -1; 0 means that it caught SIGINT
    // and exited by itself.
    EXPECT_EQ(child.finish(SIGINT), 0);
}

}  // namespace
