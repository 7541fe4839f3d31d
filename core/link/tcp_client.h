// The TCP client that keeps the link to the processor up from its own receive thread and reports the
// link state and the received bytes.
#pragma once

#include <QThread>
#include <atomic>
#include <cstdint>

#include "core/base/tc_mutex.h"
#include "platform/sockets.h"

// Link state codes handed to the state callback; 3 is always the last report.
enum {
    TCP_STATE_DISCONNECTED = 0,
    TCP_STATE_CONNECTED = 1,
    TCP_STATE_CONNECTING = 2,
    TCP_STATE_DESTROYED = 3,
};

typedef void (*tcTcpDataCallback)(void* user, const uint8_t* bytes, long count);
typedef void (*tcTcpStateCallback)(void* user, int code);

struct TCP_CALLBACKS {
    void* user;                       // handed back to both callbacks
    tcTcpDataCallback data_callback;  // a block of received bytes, on the link thread
    tcTcpStateCallback state_callback;
};

// Waits (in milliseconds) and socket sizing of the link. The defaults are the program's; tests pass short
// waits.
struct tsTcpOptions {
    int connect_timeout_ms = 5000;  // one connection attempt
    int receive_wait_ms = 5000;     // one wait for data while connected
    // Least time from the start of one connection attempt to the start of the next. A refused connect
    // fails at once, so without this a missing processor would spin a core and flood the window.
    int retry_pause_ms = 1000;
    int send_limit_ms = 20000;  // a frame not fully sent by then closes the link
    // Receive and send buffer of the socket. Small buffers keep little unsent data in flight; on loopback
    // (whose segments are far larger than the buffer) they make bulk transfers slow.
    int socket_buffer_bytes = 8192;
};

class tcQTcp;

// The receive thread: connects, receives and reconnects until its client is destroyed.
class tcQTcpThrd : public QThread {
  public:
    explicit tcQTcpThrd(tcQTcp* owner) : m_owner(owner) {}

  protected:
    void run() override;

  private:
    tcQTcp* m_owner;
};

// The link mechanics shared by the client: receive loop, close, whole-frame send, end of life.
class tcQTcp {
  public:
    static constexpr int RECEIVE_BUFFER_SIZE = 8192;

    virtual ~tcQTcp();
    tcQTcp(const tcQTcp&) = delete;
    tcQTcp& operator=(const tcQTcp&) = delete;

    // One connection attempt; true when connected. Called only by the receive thread.
    virtual bool connect() = 0;

    // Sends the whole buffer as one unit: bytes from two threads never interleave. Returns count, or -1
    // when not connected, on a hard error, or when the whole buffer could not be sent in time; the last
    // two close the link (state 0), so a peer never sees half a frame followed by another frame.
    long send(const void* bytes, long count);

    // Closes the link: clears connected, shuts the socket down and reports 0 once. Safe from any thread;
    // the receive thread releases the socket and reconnects.
    void close();

    // Starts the receive thread when the client was built without starting it.
    void start();
    // Ends the receive thread (waking it at once), closes the socket and reports 3; runs once, later calls
    // do nothing. The destructor calls it; a derived class whose overrides the thread calls must call it
    // first in its own destructor.
    void stop();

    bool is_connected() const { return m_connected.load(std::memory_order_acquire); }
    uint16_t port() const { return m_port; }
    const tsTcpOptions& options() const { return m_options; }

  protected:
    tcQTcp(uint16_t port, const TCP_CALLBACKS& callbacks, const tsTcpOptions& options);

    // Where received bytes and state changes go; by default to the callbacks. The data call runs on the
    // receive thread without any lock held.
    virtual void on_link_data(const uint8_t* bytes, long count);
    virtual void on_link_state(int code);
    // A time (link_clock_ms) by which a derived class wants the receive thread back while connected, or -1
    // for none: the wait for data ends then, and on_link_due runs on the receive thread once it has passed
    // (also when data keeps coming). Asked before and after every wait, on the receive thread.
    virtual int64_t link_due_ms() const { return -1; }
    virtual void on_link_due(int64_t now_ms) { (void)now_ms; }
    // The steady clock of link_due_ms, in milliseconds.
    static int64_t link_clock_ms();

    // For connect(): reports, socket hand-over and the waits, all interrupted by stop().
    void report_state(int code);
    bool is_closing() const { return m_closing.load(std::memory_order_acquire); }
    const tcSockWaker& waker() const { return m_waker; }
    // Publishes a connected socket: the link is up from here on.
    void adopt_socket(tsSocket s);

  private:
    friend class tcQTcpThrd;
    void run_loop();
    void receive_once();
    void serve_due();
    void release_socket();
    bool pace_next_attempt();

    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_connected{false};
    uint16_t m_port;
    tsSocket m_socket = KR_NO_SOCKET;  // set and released by the receive thread under m_lock
    uint8_t m_buffer[RECEIVE_BUFFER_SIZE];
    tcQTcpThrd* m_thread = nullptr;
    TCP_CALLBACKS m_callbacks;
    // Guards the socket handle for senders and is held for a whole send, so frames never interleave.
    tcMutex m_lock;
    tsTcpOptions m_options;
    tcSockWaker m_waker;  // fired once by stop()
    bool m_stopped = false;
    int64_t m_last_attempt_ms = 0;  // receive thread only
};

// The IPv4 client to the processor. Construction starts the receive thread, which connects at once; there
// is no separate open operation.
class tcQTcpClient : public tcQTcp {
  public:
    // An address that is not a strict dotted quad (or is 0.0.0.0) makes no attempt: the thread reports 0
    // once and waits for the end. With start_now false, the owner calls start() once it is complete.
    tcQTcpClient(const char* address, uint16_t port, const TCP_CALLBACKS& callbacks,
                 const tsTcpOptions& options = tsTcpOptions(), bool start_now = true);
    ~tcQTcpClient() override;

    bool connect() override;

    bool address_valid() const { return m_address_valid; }
    uint32_t address() const { return m_address; }

  private:
    uint32_t m_address = 0;  // network order
    bool m_address_valid = false;
    bool m_invalid_reported = false;  // receive thread only
};
