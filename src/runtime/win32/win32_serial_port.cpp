/*
 * Drives one Win32 serial device through its handle. open sets the line settings and time-outs,
 * and the reads and writes then block for as long as COMMTIMEOUTS allows. applied_ms_ caches the
 * read wait so that an unchanged wait skips SetCommTimeouts. failed sets gone_ when an error means
 * the device has vanished; from then on write and read_byte report gone and read returns 0 until
 * the port is opened again.
 */
#include "runtime/win32/win32_serial_port.h"

#include <windows.h>

#include <algorithm>
#include <chrono>

namespace zarn {

namespace {

HANDLE as_handle(void* h) { return static_cast<HANDLE>(h); }

std::wstring widen_ascii(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A write that the driver cannot finish within this time has failed (the port is stuck).
constexpr DWORD kWriteTimeoutMs = 5000;

}  // namespace

std::string win32_device_path(const std::string& device) {
    if (device.rfind("\\\\", 0) == 0) return device;
    return "\\\\.\\" + device;
}

bool win32_error_means_gone(unsigned long code) {
    switch (code) {
        case ERROR_ACCESS_DENIED:
        case ERROR_BAD_COMMAND:
        case ERROR_DEVICE_REMOVED:
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_GEN_FAILURE:
        case ERROR_INVALID_HANDLE:
        case ERROR_FILE_NOT_FOUND:
        case ERROR_NOT_READY:
        case ERROR_BAD_UNIT:
        case ERROR_BROKEN_PIPE:
        case ERROR_DEV_NOT_EXIST:
            return true;
        default:
            return false;
    }
}

Win32SerialPort::Win32SerialPort(std::string device) : device_(std::move(device)) {}

Win32SerialPort::~Win32SerialPort() { close(); }

int Win32SerialPort::open(const PortSettings& settings) {
    // Reopening first releases any earlier handle and clears gone_, so a port that vanished can be
    // opened again.
    close();
    gone_ = false;
    const std::wstring path = widen_ascii(win32_device_path(device_));
    // Share mode 0 asks for exclusive access, so the open fails while another program holds the
    // port.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return kSerialError;
    handle_ = h;

    const DWORD out_queue = settings.output_queue > 0 ? static_cast<DWORD>(settings.output_queue) : 0;
    if (settings.input_queue > 0) SetupComm(h, static_cast<DWORD>(settings.input_queue), out_queue);

    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(h, &dcb)) {
        close();
        return kSerialError;
    }
    dcb.BaudRate = static_cast<DWORD>(settings.baud);
    dcb.ByteSize = static_cast<BYTE>(settings.data_bits);
    // Parity 1 is odd, 2 is even and any other value is none; stop bits 2 gives two, any other
    // value one.
    dcb.Parity = settings.parity == 1 ? ODDPARITY : settings.parity == 2 ? EVENPARITY : NOPARITY;
    dcb.StopBits = settings.stop_bits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = settings.parity != 0;
    // No handshake of any kind: the controller's cable carries none.
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    if (!SetCommState(h, &dcb)) {
        close();
        return kSerialError;
    }
    // Forgets the cached wait, which belonged to an earlier handle, so that the next call really
    // sets the time-outs on this one.
    applied_ms_ = ~0UL;
    if (!apply_read_timeout(timeout_ms_)) {
        close();
        return kSerialError;
    }
    // Drops whatever the driver held from before, so the first read sees only new bytes.
    PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR);
    return 0;
}

void Win32SerialPort::close() {
    if (handle_) {
        CloseHandle(as_handle(handle_));
        handle_ = nullptr;
    }
}

void Win32SerialPort::set_timeout(double seconds) {
    // Rounds to the nearest millisecond: 0.0125 s gives 12.5 + 0.5 = 13 ms. Zero or a negative
    // value gives 0, a read that does not wait.
    timeout_ms_ = seconds <= 0 ? 0 : static_cast<unsigned long>(seconds * 1000.0 + 0.5);
}

// A read returns as soon as at least one byte is there, or after `ms` with none. With no time
// at all it takes what has arrived and does not wait.
bool Win32SerialPort::apply_read_timeout(unsigned long ms) {
    if (ms == applied_ms_) return true;
    COMMTIMEOUTS t{};
    // A MAXDWORD interval and multiplier with a constant from 1 to MAXDWORD - 1 make Win32 wait
    // for the first byte, so the constant is capped below MAXDWORD. With only the interval set, a
    // read returns at once.
    t.ReadIntervalTimeout = MAXDWORD;
    if (ms > 0) {
        t.ReadTotalTimeoutMultiplier = MAXDWORD;
        t.ReadTotalTimeoutConstant = std::min<unsigned long>(ms, MAXDWORD - 1);
    }
    t.WriteTotalTimeoutMultiplier = 0;
    t.WriteTotalTimeoutConstant = kWriteTimeoutMs;
    if (!SetCommTimeouts(as_handle(handle_), &t)) {
        failed();
        return false;
    }
    applied_ms_ = ms;
    return true;
}

void Win32SerialPort::failed() {
    // GetLastError refers to the last failed call, so this must run straight after it, before any
    // other system call.
    if (win32_error_means_gone(GetLastError())) gone_ = true;
}

int Win32SerialPort::write_byte(std::uint8_t byte) {
    const int r = write(&byte, 1);
    return r < 0 ? r : 1;
}

int Win32SerialPort::write(const std::uint8_t* bytes, int count) {
    if (!is_open()) return kSerialError;
    if (gone_) return kSerialGone;
    DWORD written = 0;
    if (!WriteFile(as_handle(handle_), bytes, static_cast<DWORD>(count), &written, nullptr)) {
        failed();
        return gone_ ? kSerialGone : kSerialError;
    }
    // A write cut short, for instance by the 5-second write time-out, counts as an error.
    return static_cast<int>(written) == count ? count : kSerialError;
}

int Win32SerialPort::read_some(std::uint8_t* buffer, int count, unsigned long ms) {
    if (!apply_read_timeout(ms)) return -1;
    DWORD got = 0;
    if (!ReadFile(as_handle(handle_), buffer, static_cast<DWORD>(count), &got, nullptr)) {
        failed();
        return -1;
    }
    return static_cast<int>(got);
}

int Win32SerialPort::read_byte() {
    if (!is_open()) return kSerialError;
    if (gone_) return kSerialGone;
    std::uint8_t byte = 0;
    const int n = read_some(&byte, 1, timeout_ms_);
    if (n < 0) return gone_ ? kSerialGone : kSerialError;
    if (n == 0) return kSerialTimeout;
    return byte;
}

int Win32SerialPort::read(std::uint8_t* buffer, int count) {
    if (!is_open() || gone_) return 0;
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole call, so each further ReadFile gets only the time left: with
    // 1000 ms and 4 bytes after 100 ms, the next wait is about 900 ms.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms_);
    int received = 0;
    while (received < count) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // With no time left, what the driver holds already is still taken.
        const int n =
            read_some(buffer + received, count - received, left > 0 ? static_cast<unsigned long>(left) : 0);
        // Stops at a time-out with nothing new, or at a failure; the bytes already received are
        // still returned.
        if (n <= 0) break;
        received += n;
    }
    return received;
}

void Win32SerialPort::flush_input() {
    if (is_open()) PurgeComm(as_handle(handle_), PURGE_RXCLEAR | PURGE_RXABORT);
}

// Bytes already with the driver are left to go out: taking them back would leave the
// controller a frame cut short. Every write hands its bytes to the driver at once, so nothing
// of ours waits anywhere else.
void Win32SerialPort::flush_output() {}

int Win32SerialPort::output_queue_length() {
    if (!is_open()) return 0;
    COMSTAT status{};
    DWORD errors = 0;
    if (!ClearCommError(as_handle(handle_), &errors, &status)) {
        failed();
        return 0;
    }
    // ClearCommError also clears the port's error flags, and the count is capped at 2^30 so that
    // the cast to int cannot overflow.
    return static_cast<int>(std::min<DWORD>(status.cbOutQue, 1u << 30));
}

std::unique_ptr<SerialPort> open_system_serial_port(const std::string& device) {
    // The port comes back closed; open must succeed before any read or write.
    return std::make_unique<Win32SerialPort>(device);
}

}  // namespace zarn
