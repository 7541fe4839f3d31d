// The program's end of the device protocol: the TCP link to one processor with the builder of every message
// the program sends and the receive handler of every message it takes in.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/link/ap_hooks.h"
#include "core/link/frame_parser.h"
#include "core/link/read_state.h"
#include "core/link/tcp_client.h"
#include "core/link/wire_codec.h"

class tcLiveSettings;
class tcLiveSettingsDirty;
class tcGlobals;
class GLOBALS_FLAGS;
class METERIFACE;
struct METER_DATAGRAM;

constexpr uint16_t AP_TCP_PORT = 55900;

// When the processor's report of its state after an accepted login counts as over: once no frame that tells
// its state has come for quiet_ms, or limit_ms after the verdict however busy the link is. The defaults are
// the program's; tests pass short ones.
struct tsLoginReportTimings {
    int quiet_ms = 500;
    int limit_ms = 5000;
};

// Everything the protocol object reads or writes besides its socket. Every pointer may be null: what it
// would serve is then skipped (a frame for it is dropped, a builder that needs it sends nothing). The
// objects must outlive the protocol object.
struct tsApIfaceContext {
    tcLiveSettings* live_settings = nullptr;    // received settings, summaries and map versions
    tcLiveSettingsDirty* send_flags = nullptr;  // the flags of live values to be sent (tx_settings)
    tcGlobals* globals = nullptr;               // received device-wide settings, tx_globals
    // The flags of device-wide settings to be sent (what tx_globals is given): a received value does not
    // overwrite one whose change still waits to be sent.
    GLOBALS_FLAGS* globals_send_flags = nullptr;
    METERIFACE* meters = nullptr;             // meter records carried on the link; request sequence, port
    tcApHooks* hooks = nullptr;               // the main window's records and signals
    tcApPresetTable* preset_table = nullptr;  // processor preset summaries
    tcApGrabTarget* grabber = nullptr;        // preset fetch waiting for PSET_MSG
    tcApPushTarget* pusher = nullptr;         // preset send waiting for PSET_SUM_MSG
    const std::atomic<bool>* tcp_meters = nullptr;  // OPTIONS TCPMETERS: meters on the link instead of UDP
    tsTcpOptions link_options;                      // waits of the link; tests pass short ones
    tsLoginReportTimings login_report;              // the end of the processor's report after a login
    int log_context = 0;                            // handed to log_printf with every trace
    // What the program has read on this link (GUI thread, as the builders): a request whose answer tells
    // anew what the program holds takes that state back from read as it goes, so nothing is made from the
    // copy it replaces while the answer is on its way.
    tcReadState* read_state = nullptr;
};

// One object per connection. Construction starts the link thread, which connects to the address and keeps
// the link up until the object is deleted (from the thread that made it, never from a hook).
//
// The object feeds the bytes it receives to its own frame assembler and resets the assembler whenever the
// link reports connected, disconnected or destroyed; the data callback of the given callbacks is not used.
// The state callback receives every link state report as it is.
//
// Builders run on the GUI thread (the meter acknowledgement excepted) and return the bytes sent, 0 when
// there was nothing to send, or -1 when nothing could be sent (link down, arguments refused).
// Receive handlers run on the link thread.
//
// Changed values are taken by the processor only after it accepted the login of the connection, and are
// sent only once its report of its state for that login is over (tsLoginReportTimings): sent earlier, they
// would cross that report on the wire, and its later frames would put the processor's old values back into
// the model. Until then tx_settings and tx_globals (with flags) keep their flags; the hooks'
// state_report_taken says when they can go. A received value of a parameter or device-wide setting whose
// send flag is set is not applied: the user's change is newer than what the processor knew (the state it
// tells after a login, or a report that crossed the change on the wire) and goes out with the next send.
class tcApIface : public tcQTcpClient, public tcIddApGui::tcCmndRecvState {
  public:
    tcApIface(const char* address, uint16_t port, const TCP_CALLBACKS& callbacks,
              const tsApIfaceContext& context);
    ~tcApIface() override;

    // Sends a frame the caller laid out from offset 4 on: writes the sync word and the length into the
    // first four bytes and sends it when the length is 6 to 1199 bytes.
    long send_msg(uint8_t* buffer, int length);

    long tx_ping();
    // The requests for the version and the schedule send nothing (0) while one on its way, within its
    // bound, answers them: the read waits for that answer.
    long tx_version_req();
    // The login request with a password checksum (0xFFFFFFFF when no device is selected).
    long tx_connect(uint32_t checksum);
    // What a meter request is for.
    enum tcMeterAsk {
        METERS_READ,       // the meters, once the link is on line or where they are to come from changed
        METERS_READ_ANEW,  // the same read asked once more: records answering the first ask count too
        METERS_FENCE,      // behind a time setting: only records made after the processor took it answer it
    };
    // Asks for meters on the link (TCPMETERS) or on the receiver's UDP port, with the receiver's request
    // sequence counted up first (asked anew: kept, so the receiver keeps records answering the first ask,
    // which a slow way to the processor may bring later than the bound). Nothing without a meter receiver,
    // nor for datagrams while it holds no port. A read is awaited; a fence is the time setting's.
    long tx_meters_request(tcMeterAsk ask = METERS_READ);
    // The time setting, followed by a meter request: only records answering that one tell the clock anew,
    // and the clock counts as read again once one shows the setting (shows_time_setting).
    long tx_time_set(const tsWireTime& time);
    // The meter record shows the last time setting sent on this link as it was sent. GUI thread.
    bool shows_time_setting(const METER_DATAGRAM& record) const;
    long tx_events_req();
    // One page of the event list (at most 128 records of 8 bytes).
    long tx_events(uint16_t page, uint16_t pages, const uint8_t* records, int count);

    // The flagged parameters of a live slot, flags cleared, in frames of at most 148 items. While the
    // link is down, not logged in or still taking the processor's report after the login, the flags stay
    // set, and the items of a frame that could not be sent are flagged again with the values that frame
    // carried (a value changed again since stays as it is).
    // Flags are cleared and values taken under the settings lock (tx_globals: the globals lock).
    long tx_settings(uint16_t slot);
    // The device-wide settings whose flag is set (flags cleared), or all of them without a flag set.
    long tx_globals(GLOBALS_FLAGS* flags);
    long tx_pset_grab(uint8_t preset);
    // Every parameter of the settings into a processor slot, in chunks of at most 148 items.
    long tx_pset(uint8_t preset, const tcSettings& settings);
    long tx_pset_sum(uint8_t preset, const PSET_SUM& record);
    // name: a 40-byte name field, sent as it is.
    long tx_pset_rename(uint8_t preset, const char* name);
    long tx_pset_delete(uint16_t first, uint16_t count);
    long tx_pset_lock(uint8_t preset, uint8_t lock);
    // mode 0 applies the whole preset; 2 leaves the Follow I/O parameters as they are.
    long tx_pset_take(uint16_t slot, uint16_t preset, uint16_t mode);
    long tx_settings_info(uint16_t slot, const PSET_SUM& record);
    long tx_download_data(uint16_t block, uint16_t blocks, uint16_t length, const uint8_t* data);
    long tx_sgmap_version(uint16_t version);

    // The dispatcher: runs the handler of the frame's message id. Link thread.
    void on_frame(const uint8_t* frame, int length) override;

    virtual void rx_connect_reply(const uint8_t* frame, int length);
    virtual void rx_version(const uint8_t* frame, int length);
    virtual void rx_globals(const uint8_t* frame, int length);
    virtual void rx_settings(const uint8_t* frame, int length);
    virtual void rx_settings_info(const uint8_t* frame, int length);
    virtual void rx_pset(const uint8_t* frame, int length);
    virtual void rx_pset_sum(const uint8_t* frame, int length);
    virtual void rx_pset_rename(const uint8_t* frame, int length);
    virtual void rx_pset_delete(const uint8_t* frame, int length);
    virtual void rx_pset_lock(const uint8_t* frame, int length);
    virtual void rx_sgmap_version(const uint8_t* frame, int length);
    virtual void rx_meters(const uint8_t* frame, int length);
    virtual void rx_download_ack(const uint8_t* frame, int length);
    virtual void rx_events(const uint8_t* frame, int length);
    virtual void rx_macaddr(const uint8_t* frame, int length);

    const tsApIfaceContext& context() const { return m_context; }
    // The processor accepted the login on the connection that is up now.
    bool logged_in() const { return m_logged_in.load(std::memory_order_acquire); }
    // The processor's report of its state for that login is over: it takes changes from now on.
    bool report_taken() const { return m_report_taken.load(std::memory_order_acquire); }
    // A login request went on the connection that is up and has no verdict yet: a verdict that comes
    // belongs to it, and no other login may go meanwhile.
    bool login_pending() const { return m_login_pending.load(std::memory_order_acquire); }
    // Closes the connection when its last login request still has no verdict, so the link thread connects
    // and logs in anew; true when it did. Any thread. A verdict that the link thread parses as the login is
    // dropped either comes first (nothing is dropped) or is void (it logs nothing in and reaches no hook),
    // never both.
    bool drop_unanswered_login();
    // Closes the connection that is up, so the link thread connects and logs in anew, and the processor
    // tells its state again: for state that no request reads but a login's report, when the answer that
    // would have told it did not come. GUI thread.
    void renew_login();

  protected:
    // For tests that check the bytes without a peer: a derived class that overrides both sees every frame
    // and decides whether the link takes values. start_link false builds the object without its link
    // thread. By default the link takes values while it is connected and logged in and the processor's
    // report after the login is over.
    tcApIface(const char* address, uint16_t port, const TCP_CALLBACKS& callbacks,
              const tsApIfaceContext& context, bool start_link);
    virtual long send_frame(const uint8_t* frame, int length);
    virtual bool link_up() const;

    void on_link_data(const uint8_t* bytes, long count) override;
    void on_link_state(int code) override;
    // The end of the processor's report after a login. Link thread.
    int64_t link_due_ms() const override { return m_report_due_ms.load(std::memory_order_acquire); }
    void on_link_due(int64_t now_ms) override;

  private:
    long send_built(const uint8_t* frame, int length);
    // Sends a request the program waits on (GUI thread): the wait begins before the frame goes (the answer
    // may be back before the send returns) and is withdrawn when it did not go; covers is the state its
    // answer tells anew, which is not read until then. A replacing request is followed by its fence, the
    // version request whose reply marks where its answer ends. detail: the slot it names, for notices.
    long send_request(const uint8_t* frame, int length, tcWaitKind what,
                      const std::vector<tsReadItems>& covers = {}, int detail = -1);
    void debug_text(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A frame that tells the processor's state arrived: while its report after the login runs, the quiet
    // time starts again. Link thread.
    void note_report_frame();

    tsApIfaceContext m_context;
    // Set by the login's verdict; these three are cleared by every link state report.
    std::atomic<bool> m_logged_in{false};
    std::atomic<bool> m_report_taken{false};
    std::atomic<int64_t> m_report_due_ms{-1};  // while the report runs: when it counts as over
    int64_t m_report_end_ms = 0;               // link thread: the latest end of the running report
    std::atomic<bool> m_login_pending{false};  // a login request went out and has no verdict yet
    // The connection was closed for want of a verdict: its verdict, parsed late, is void. Cleared when the
    // link thread starts the next connection.
    std::atomic<bool> m_login_dropped{false};
    // Held by the drop from its test to its close and by a verdict while it is taken, so the two never
    // interleave. Taken before the link's own lock (close), never after it.
    tcMutex m_login_lock;
    // GUI thread: the last time setting sent, and when (the read state's clock).
    tsWireTime m_time_setting;
    int64_t m_time_setting_ms = 0;
};
