/*
 * Keeps the controller link's serial ports, one slot per port number from 1 to kMaxPort, and moves
 * frames and replies over the port chosen by `comport`. Frames arrive as int buffers ended by a
 * negative entry. comwritebuf sends them either in one write or byte by byte, depending on the
 * panel's LinkSettings. comread and the two block reads take replies back, and each send and read
 * writes its bytes, in decimal, hex and characters, to the engineer panel unless
 * `reading_atod_data` is set. A port must be opened and `comport` set to its number before any
 * primitive on `comport` does anything.
 */
#include "link/serial_link.h"

#include <algorithm>

#include "link/byte_text.h"
#include "runtime/text_format.h"
#include "ui/panels.h"

namespace zarn {

namespace {
// Trace fields on the engineer panel that each frame send or reply read empties and fills again.
const ControlRef kRxDec = ctrl(varlistPanel, varlist::trace_rx_dec);
const ControlRef kRxHex = ctrl(varlistPanel, varlist::trace_rx_hex);
const ControlRef kRxChars = ctrl(varlistPanel, varlist::trace_rx_chars);
const ControlRef kRxCount = ctrl(varlistPanel, varlist::trace_rx_count);
const ControlRef kTxDec = ctrl(varlistPanel, varlist::trace_tx_dec);
const ControlRef kTxHex = ctrl(varlistPanel, varlist::trace_tx_hex);
}  // namespace

SerialLink::SerialLink(UserInterface& ui, Clock& clock, PortMap& ports, PortOpener opener)
    : ui_(ui), clock_(clock), ports_(ports), opener_(std::move(opener)) {}

// Any port still open is closed when the link itself goes.
SerialLink::~SerialLink() {
    for (auto& p : open_ports_)
        if (p) p->close();
}

// Valid slots run from 1 to kMaxPort and slot 0 is never filled, so while `comport` is 0 every
// primitive below finds no port and falls back to its no-port result.
SerialPort* SerialLink::port(int number) const {
    if (number < 1 || number > kMaxPort) return nullptr;
    return open_ports_[number].get();
}

std::string SerialLink::comstring(int port) const {
    if (port < 1 || port > kMaxPort) return "n/a";
    return PortMap::name(port);
}

bool SerialLink::port_open(int number) const { return port(number) != nullptr; }

bool SerialLink::port_gone() const {
    SerialPort* p = port(comport);
    return p && p->gone();
}

// Closes whatever is open under this number before opening it again. It then records the baud for
// block_quiet_time and the open time-out, which read_until_quiet restores after its zero-time-out
// reads. A number out of range, an unmapped device, a missing opener or a failed open each return
// -1 and leave the slot empty.
int SerialLink::open_com_config(int number, int baud) {
    PortSettings settings;
    settings.baud = baud;
    settings.parity = 0;
    settings.data_bits = 8;
    settings.stop_bits = 1;
    settings.input_queue = kInputQueue;
    settings.output_queue = -1;
    if (number < 1 || number > kMaxPort) return -1;
    close_com(number);
    const std::string& device = ports_.device(number);
    if (device.empty() || !opener_) return -1;
    std::unique_ptr<SerialPort> p = opener_(device);
    if (!p || p->open(settings) < 0) return -1;
    open_ports_[number] = std::move(p);
    port_baud_[number] = baud;
    read_timeouts_[number] = kOpenReadTimeout;
    return 0;
}

int SerialLink::open_com(int number) {
    if (number < 1 || number > kMaxPort) return -1;
    close_com(number);
    const std::string& device = ports_.device(number);
    if (device.empty() || !opener_) return -1;
    std::unique_ptr<SerialPort> p = opener_(device);
    if (!p || p->open(PortSettings{}) < 0) return -1;
    open_ports_[number] = std::move(p);
    // Records the default settings' baud, so block_quiet_time still follows the speed the port was
    // really opened at.
    port_baud_[number] = PortSettings{}.baud;
    read_timeouts_[number] = kOpenReadTimeout;
    return 0;
}

void SerialLink::close_com(int number) {
    if (SerialPort* p = port(number)) {
        p->close();
        open_ports_[number].reset();
    }
}

// The time-out is stored as well because read_until_quiet sets the port's time-out to zero and
// puts this value back afterwards.
void SerialLink::set_com_time(double seconds) {
    if (SerialPort* p = port(comport)) {
        p->set_timeout(seconds);
        read_timeouts_[comport] = seconds;
    }
}

void SerialLink::flush_queues() {
    if (SerialPort* p = port(comport)) {
        p->flush_input();
        p->flush_output();
    }
}

// The frame length counts the entries before the first negative one, up to all 1000. A buffer that
// starts with -1 sends nothing and returns 0 when the port exists.
int SerialLink::comwritebuf(const IntBuffer& buffer) {
    if (!reading_atod_data) {
        for (ControlRef c : {kRxDec, kRxHex, kRxChars, kTxDec}) ui_.set_text(c, "");
    }
    // Flushing discards output still unsent from the frame before. That is why a text write waits
    // char_delay after each character frame.
    flush_queues();
    SerialPort* p = port(comport);
    int length = 0;
    while (length < kIntBufferSize && buffer[length] >= 0) ++length;
    // The trace shows the bytes that went out: a frame stopped at a question or by a port that
    // went away shows only those before the stop.
    std::string sent_dec, sent_hex;
    auto trace_sent = [&](int value) {
        if (reading_atod_data) return;
        if (!sent_dec.empty()) {
            sent_dec += ",";
            sent_hex += ",";
        }
        sent_dec += std::to_string(value);
        sent_hex += dectohex2(value);
    };
    // With no pause, question or queue wait between the bytes they can go in
    // one hand-over; on the wire that is the same.
    int went_out = 0;
    // When no panel setting asks for a pause, a question or a queue wait, the whole frame goes in
    // one write. Otherwise the bytes go one at a time.
    const bool one_go =
        !settings.confirm_each_byte && settings.byte_delay <= 0 && !settings.wait_output_empty;
    if (one_go) {
        std::uint8_t bytes[kIntBufferSize];
        for (int i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(buffer[i]);
        // If the single write fails, nothing is traced and went_out stays 0, so a non-empty frame
        // returns -1.
        const int written = p && length > 0 ? p->write(bytes, length) : 0;
        if (p && written >= 0) {
            for (int i = 0; i < length; ++i) trace_sent(buffer[i]);
            went_out = written;
        }
    } else {
        // A byte the port refuses with something other than kSerialGone is left out of the trace
        // and the count, but the bytes after it are still sent. The frame then returns -1 because
        // went_out falls short of length.
        for (int i = 0; i < length; ++i) {
            const int value = buffer[i];
            if (settings.confirm_each_byte &&
                !ui_.yes_no("", strformat("byte #%d = %d\nClick YES to send, NO to stop send", i + 1, value)))
                break;
            const int written = p ? p->write_byte(static_cast<std::uint8_t>(value)) : -1;
            if (written == kSerialGone) break;
            if (written >= 0) {
                trace_sent(value);
                ++went_out;
            }
            // The bytes gone so far are in view while the next one is asked for.
            if (!reading_atod_data && settings.confirm_each_byte) {
                ui_.set_text(kTxDec, sent_dec);
                ui_.set_text(kTxHex, sent_hex);
            }
            clock_.delay(settings.byte_delay);
            // Busy-polls until the port's output queue is empty, showing the poll count and a lamp
            // on the panel while it waits.
            if (settings.wait_output_empty && p) {
                int polls = 0;
                ui_.set_value(ctrl(varlistPanel, varlist::queue_wait_lamp), 1);
                while (p->output_queue_length() > 0)
                    ui_.set_value(ctrl(varlistPanel, varlist::queue_wait_count), ++polls);
                ui_.set_value(ctrl(varlistPanel, varlist::queue_wait_lamp), 0);
            }
        }
    }
    if (!reading_atod_data) {
        ui_.set_text(kTxDec, sent_dec);
        ui_.set_text(kTxHex, sent_hex);
    }
    // Example: a 4-byte frame whose third byte was refused gives went_out 3 and returns -1. If all
    // 4 bytes went out, it returns 0.
    return p && went_out == length ? 0 : -1;
}

// Returns the number of bytes stored. It stops early when a read times out or fails, or when the
// person answers no at a read step. Each stored byte is followed by a 0 entry, and the rest of the
// buffer holds -1.
int SerialLink::comread(int count, IntBuffer& buffer, int most) {
    most = std::clamp(most, 1, kLineReadMost);
    // Entry 999 is not reset here. It can only be reached by the 0 written after a 999th byte.
    for (int i = 0; i < kIntBufferSize - 1; ++i) buffer[i] = -1;
    for (ControlRef c : {kRxDec, kRxHex, kRxCount, kRxChars}) ui_.set_text(c, "");
    const int step = settings.read_step;
    SerialPort* p = port(comport);
    std::string rx_dec, rx_hex, rx_chars;
    int n = 0;
    bool after_cr = false;
    while (p) {
        int byte = p->read_byte();
        if (byte < 0) break;
        buffer[n] = byte;
        buffer[n + 1] = 0;
        ++n;
        bool more;
        if (count > 0) {
            // The 999 limit keeps the 0 written after the last byte inside the 1000-entry buffer.
            more = n < count && n < 999;
        } else {
            // after_cr is set only after `more` is decided, so the byte after CR is still read.
            // Example: "AB\rX" gives `more` true for A, B and \r, then false for X, so n is 4.
            more = !after_cr && n < most;
            after_cr = after_cr || byte == '\r';
        }
        if (!reading_atod_data) {
            ui_.set_value(kRxCount, n);
            rx_dec += std::to_string(byte) + (more ? "," : "");
            rx_hex += dectohex2(byte) + (more ? "," : "");
            rx_chars.push_back(static_cast<char>(byte));
            ui_.set_text(kRxDec, rx_dec);
            ui_.set_text(kRxHex, rx_hex);
            ui_.set_text(kRxChars, rx_chars);
        }
        if (step > 1) clock_.delay(0.01);
        // With read_step 1 or more, the person confirms each byte before the next is read. No
        // question follows the last byte.
        if (step != 0 && more &&
            !ui_.yes_no("READING DATA",
                        strformat("read %d bytes\nCurrent byte:hex=%x dec=%d char='%c'\nContinue?", n, byte,
                                  byte, byte)))
            break;
        if (!more) break;
    }
    return n;
}

// The count is capped at kMaxBlockRead and at the caller's buffer size. A count of 0 or no port
// reads nothing but still flushes.
int SerialLink::comreadbytes_data(int count, std::span<int> buffer) {
    if (count > kMaxBlockRead) count = kMaxBlockRead;
    if (count > static_cast<int>(buffer.size())) count = static_cast<int>(buffer.size());
    SerialPort* p = port(comport);
    int received = 0;
    if (p && count > 0) {
        std::uint8_t bytes[kMaxBlockRead];
        received = p->read(bytes, count);
        // Bytes that keep coming after the expected ones make a longer block, not data to use.
        if (received == count) received += read_until_quiet(*p, bytes + count, kMaxBlockRead - count);
        if (received == count)
            for (int i = 0; i < count; ++i) buffer[i] = bytes[i];
    }
    // Both queues are emptied so that leftovers of this block cannot be taken for the next reply.
    flush_queues();
    return received;
}

// Each look takes only what has arrived by then, after a wait of the quiet time, so a byte
// that comes within it is seen however finely the port can time its own waits.
int SerialLink::read_until_quiet(SerialPort& p, std::uint8_t* bytes, int room) {
    // With a zero time-out each read returns at once with whatever has arrived, so the quiet time
    // is measured by the clock delay rather than by the port.
    const double quiet = block_quiet_time(port_baud_[comport]);
    p.set_timeout(0.0);
    int n = 0;
    while (n < room) {
        clock_.delay(quiet);
        const int got = p.read(bytes + n, room - n);
        if (got <= 0) break;
        n += got;
    }
    // Puts back the time-out the port was opened or set with.
    p.set_timeout(read_timeouts_[comport]);
    return n;
}

// Example: asking for 10 bytes when 6 arrive returns 10, with entries 6 onward still -1. Only a
// read that brings no byte returns 0.
int SerialLink::comreadbytes_stdolve(int count, IntBuffer& buffer) {
    buffer.fill(-1);
    if (count > kIntBufferSize - 1) count = kIntBufferSize - 1;
    SerialPort* p = port(comport);
    int received = 0;
    if (p && count > 0) {
        std::uint8_t bytes[kIntBufferSize];
        received = p->read(bytes, count);
        for (int i = 0; i < received; ++i) buffer[i] = bytes[i];
    }
    flush_queues();
    return received == 0 ? 0 : count;
}

// These direct calls skip flushing and tracing, and each returns kSerialError when no port is in
// use.
int SerialLink::com_wrt_byte(int byte) {
    SerialPort* p = port(comport);
    return p ? p->write_byte(static_cast<std::uint8_t>(byte)) : kSerialError;
}

int SerialLink::output_queue_length() const {
    SerialPort* p = port(comport);
    return p ? p->output_queue_length() : 0;
}

int SerialLink::com_wrt(const std::uint8_t* bytes, int count) {
    SerialPort* p = port(comport);
    return p ? p->write(bytes, count) : kSerialError;
}

int SerialLink::com_rd_byte() {
    SerialPort* p = port(comport);
    return p ? p->read_byte() : kSerialError;
}

// The ACK counts only when exactly four bytes come back and every one of them is kFrameAck. The
// result is also shown on the tool panel's status line.
int SerialLink::send_ack() {
    comwritebuf(ack_frame());
    IntBuffer reply;
    int n = comread(4, reply);
    bool ok = n == 4;
    for (int i = 0; ok && i < 4; ++i) ok = reply[i] == kFrameAck;
    ui_.set_text(ctrl(comtoolPanel, comtool::status_text), ok ? "ACK Recieved" : "ACK ERROR!");
    return ok ? 1 : 0;
}

}  // namespace zarn
