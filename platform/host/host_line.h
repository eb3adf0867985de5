// The host line behind a COM port: the one narrow seam through which the
// emulated UART and the FOSSIL model reach the caller.
//
// A line is a device path (a serial tty or a pseudo-terminal, put in raw
// mode), "stdio" (the program's standard input and output, put in raw mode
// when they are a terminal), "fd:N" (a descriptor the BBS left open: a
// socket or a tty) or "tcp:HOST:PORT" (a connection the door makes to a BBS
// that listens for it). A socket speaks telnet unless the BBS hands a clean
// 8-bit one; the UART and the FOSSIL see only data bytes. Output is gathered
// and written in small blocks, also before every host wait, and CTS drops
// while the line cannot take more (a few KB ahead of the caller); input is
// read only while the program waits on the host (host_wait) and is kept on
// the host side until the UART's receiver or the FOSSIL takes it, so no byte
// is lost and the door's polling costs no system call. Once the other side has
// gone (hang-up, close, reset, or the BBS's hang-up signal) carrier stays off
// and output is dropped.
//
// The class is the host seam: tests put a line of their own in its place.
// The status reads (input waiting, carrier, CTS) are plain loads of one set
// of bits that each line keeps current at every change it makes, because the
// UART and the FOSSIL read them several times for every byte; the FOSSIL
// takes all three in one read. For the same reason a line may open a window
// of its output buffer that gather fills without a call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/host/hang_up_signals.h"

class HostLine {
public:
    virtual ~HostLine() = default;

    // Gathers a byte for the other side; a full block is written as far as
    // the line takes it. Senders wait for clear_to_send between bytes.
    virtual void send(std::uint8_t byte) = 0;
    // The same, but a byte for which the line has left room in its window
    // is stored there without a call.
    void gather(std::uint8_t byte)
    {
        if (window_next_ != window_end_ && !hang_up_noted()) {
            *window_next_++ = byte;
            return;
        }
        send(byte);
    }
    // Writes out what is gathered, while the other side takes it.
    virtual void flush() = 0;
    // Discards what is gathered and not yet written.
    virtual void purge_output() = 0;

    // The status bits together: input waiting, carrier and CTS as the reads
    // below answer them.
    enum StatusBit : std::uint8_t { INPUT_WAITING = 1, CARRIER = 2, CLEAR_TO_SEND = 4 };
    // How many sets of them there are, for tables indexed by status().
    static constexpr std::size_t STATUS_BIT_SETS = (INPUT_WAITING | CARRIER | CLEAR_TO_SEND) + 1;
    std::uint8_t status() const { return hang_up_noted() ? status_ & hang_up_mask_ : status_; }

    // Input already taken from the host; no system call.
    bool input_waiting() const { return (status_ & INPUT_WAITING) != 0; }
    virtual std::uint8_t take_input() = 0;
    virtual void purge_input() = 0;

    // Modem lines as last seen on the host; no system call. A line that
    // follows the hang-up signals shows no carrier once one is noted, from
    // the very next read on.
    bool carrier() const { return (status() & CARRIER) != 0; }
    bool clear_to_send() const { return (status_ & CLEAR_TO_SEND) != 0; }

    // The rate the driver programs; lines without a rate ignore it.
    virtual void set_rate(std::uint32_t bits_per_second) = 0;

    // Runs whenever input has come or the modem lines have changed.
    void set_listener(std::function<void()> listener) { listener_ = std::move(listener); }

protected:
    void notify()
    {
        if (listener_)
            listener_();
    }
    // What the status reads answer; the line sets them whenever they change.
    void show_input_waiting(bool waiting) { show(INPUT_WAITING, waiting); }
    void show_carrier(bool on) { show(CARRIER, on); }
    void show_clear_to_send(bool on) { show(CLEAR_TO_SEND, on); }
    void follow_hang_up_signals() { hang_up_mask_ = static_cast<std::uint8_t>(~CARRIER); }
    // The room gather fills without a call: [next, end) of the line's own
    // buffer, empty unless the line opens it; and how far gather has got.
    void open_window(std::uint8_t* next, std::uint8_t* end)
    {
        window_next_ = next;
        window_end_ = end;
    }
    std::uint8_t* window_filled_to() const { return window_next_; }

private:
    void show(StatusBit bit, bool on) { status_ = static_cast<std::uint8_t>(on ? status_ | bit : status_ & ~bit); }

    std::function<void()> listener_;
    std::uint8_t status_ = CARRIER | CLEAR_TO_SEND;
    std::uint8_t hang_up_mask_ = 0xFF;  // what a noted hang-up signal leaves of the status
    std::uint8_t* window_next_ = nullptr;
    std::uint8_t* window_end_ = nullptr;
};

// What a socket line carries: telnet, or a clean 8-bit stream passed as it is.
enum class SocketMode { TELNET, CLEAN };

// Opens the line a DEVICEn value names. On failure answers null and puts the
// line and the host's reason into failure.
std::unique_ptr<HostLine> open_host_line(const std::string& device, SocketMode socket_mode,
                                         std::string& failure);

// Whether any line opened by open_host_line is open now.
bool host_lines_open();

// Output to a line that moves no byte for this long counts as a lost
// carrier (five minutes unless set).
void host_lines_set_stall_limit(std::uint32_t seconds);
