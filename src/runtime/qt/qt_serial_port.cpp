#include "runtime/qt/qt_serial_port.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(Q_OS_UNIX)
#include <sys/ioctl.h>
#include <termios.h>
#endif

namespace zarn {

QtSerialPort::QtSerialPort(std::string device) : device_(std::move(device)) {}

QtSerialPort::~QtSerialPort() { close(); }

bool QtSerialPort::is_open() const { return port_ && port_->isOpen(); }

int QtSerialPort::open(const PortSettings& settings) {
    close();
    gone_ = false;
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(QString::fromStdString(device_));
    if (!port_->open(QIODevice::ReadWrite)) {
        port_.reset();
        return kSerialError;
    }
    const QSerialPort::Parity parity = settings.parity == 1   ? QSerialPort::OddParity
                                       : settings.parity == 2 ? QSerialPort::EvenParity
                                                              : QSerialPort::NoParity;
    bool ok = port_->setBaudRate(settings.baud) &&
              port_->setDataBits(static_cast<QSerialPort::DataBits>(settings.data_bits)) &&
              port_->setParity(parity) &&
              port_->setStopBits(settings.stop_bits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
              port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        close();
        return kSerialError;
    }
    return 0;
}

void QtSerialPort::close() {
    if (port_) {
        if (port_->isOpen()) port_->close();
        port_.reset();
    }
}

void QtSerialPort::check_gone() {
    if (!port_) return;
    QSerialPort::SerialPortError error = port_->error();
    if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
        error == QSerialPort::WriteError)
        gone_ = true;
}

int QtSerialPort::write_byte(std::uint8_t byte) {
    return write(&byte, 1) < 0 ? (gone_ ? kSerialGone : kSerialError) : 1;
}

int QtSerialPort::write(const std::uint8_t* bytes, int count) {
    if (!is_open()) return kSerialError;
    if (gone_) return kSerialGone;
    if (port_->write(reinterpret_cast<const char*>(bytes), count) != count) {
        check_gone();
        return gone_ ? kSerialGone : kSerialError;
    }
    // Without an event loop nothing leaves Qt's buffer until it is flushed.
    port_->flush();
    check_gone();
    return gone_ ? kSerialGone : count;
}

bool QtSerialPort::wait_for_data(long long deadline_ms) {
    QElapsedTimer timer;
    timer.start();
    while (port_->bytesAvailable() == 0) {
        const long long left = deadline_ms - timer.elapsed();
        // With no time left, what the system holds already is still taken: a read with a time-out
        // of 0 sees every byte that has arrived.
        if (!port_->waitForReadyRead(static_cast<int>(std::max(left, 0LL)))) {
            check_gone();
            if (gone_ || left <= 0) return false;
        }
    }
    return true;
}

int QtSerialPort::read_byte() {
    if (!is_open()) return kSerialError;
    if (gone_) return kSerialGone;
    if (!wait_for_data(timeout_ms_)) return gone_ ? kSerialGone : kSerialTimeout;
    char c = 0;
    if (!port_->getChar(&c)) return kSerialError;
    return static_cast<std::uint8_t>(c);
}

int QtSerialPort::read(std::uint8_t* buffer, int count) {
    if (!is_open() || gone_) return 0;
    QElapsedTimer timer;
    timer.start();
    int received = 0;
    while (received < count) {
        if (!wait_for_data(timeout_ms_ - timer.elapsed())) break;
        qint64 n = port_->read(reinterpret_cast<char*>(buffer + received), count - received);
        if (n <= 0) break;
        received += static_cast<int>(n);
    }
    return received;
}

void QtSerialPort::flush_input() {
    if (is_open()) port_->clear(QSerialPort::Input);
}

// Only what still waits in Qt's own buffer is dropped (nothing, as every write
// is flushed at once). Bytes already with the system's driver are left to go
// out: taking them back would leave the controller a frame cut short, and on a
// slow reader such as a pseudo-terminal under load it would drop whole frames.
void QtSerialPort::flush_output() {}

// What Qt still holds and what the system's driver has not yet put on the wire: the write hands
// every byte to the driver at once, so Qt's own count alone is nearly always 0.
int QtSerialPort::output_queue_length() {
    if (!is_open()) return 0;
    long long pending = port_->bytesToWrite();
#if defined(Q_OS_WIN)
    COMSTAT status{};
    DWORD errors = 0;
    if (ClearCommError(port_->handle(), &errors, &status)) pending += status.cbOutQue;
#elif defined(Q_OS_UNIX)
    int queued = 0;
    if (::ioctl(port_->handle(), TIOCOUTQ, &queued) == 0 && queued > 0) pending += queued;
#endif
    return static_cast<int>(std::min<long long>(pending, 1 << 30));
}

std::vector<std::string> system_serial_devices() {
    std::vector<std::string> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        devices.push_back(info.systemLocation().toStdString());
    return devices;
}

std::unique_ptr<SerialPort> open_qt_serial_port(const std::string& device) {
    return std::make_unique<QtSerialPort>(device);
}

std::unique_ptr<SerialPort> open_system_serial_port(const std::string& device) {
    return open_qt_serial_port(device);
}

}  // namespace zarn
