// The transactions on arbitrary controller replies: every read ends within
// its time-outs with a value or a text, never outside its buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_ui.h"
#include "link/connection.h"
#include "link/serial_link.h"
#include "link/transactions.h"
#include "runtime/clock.h"
#include "runtime/port_map.h"
#include "support/fake_port.h"
#include "ui/messages.h"
#include "variables/variable_table.h"

namespace {

// Plays the fuzz input as the controller's bytes, a slice after each frame.
class StreamPort : public zarn::test::FakePort {
public:
    StreamPort(zarn::Clock& clock, const std::uint8_t* data, std::size_t size)
        : FakePort(clock), data_(data), size_(size) {}
    int write_byte(std::uint8_t byte) override {
        FakePort::write_byte(byte);
        // On every fourth byte written, the next input byte mod 64 gives a slice length, clipped
        // to what remains. For example, input {5,a,b,c,d,e,...} pushes the frame a..e and moves
        // position_ to 6.
        if (++written_ % 4 == 0 && position_ < size_) {
            const std::size_t wanted = data_[position_] % 64;
            ++position_;
            const std::size_t n = std::min(wanted, size_ - position_);
            push_input(Frame(data_ + position_, data_ + position_ + n));
            position_ += n;
        }
        // Every write reports one byte taken, so the link never sees a failed write.
        return 1;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
    int written_ = 0;
};

// The static table gets a clock that lives as long as it does, unlike the per-run clock inside the
// entry point.
zarn::Clock& clock_for_table() {
    static zarn::VirtualClock clock;
    return clock;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zarn::VirtualClock clock;
    FuzzUi ui;
    zarn::Messages messages(ui, clock);
    zarn::PortMap ports;
    ports.set(1, "fuzz");
    // The table is large; one serves every run.
    static FuzzUi table_ui;
    // The definitions are loaded once from the inline text, covering variables 2, 20, 27 and 41.
    static zarn::VariableTable vars = [] {
        zarn::VariableTable table(table_ui, clock_for_table());
        const char* defs =
            "2,Version,version,3,0,0,40,0,0,0,0\n20,Mode,mode,2,0,1,48,1,0,0,0\n27,Over,over,2,0,0,1,0,0,0,"
            "0\n"
            "41,Disp,disp,5,0,100,4000,4000,0,1,1\n%,%,1,0,100,0,100,100,4000,-100,100,100,4000,27\n";
        zarn::LineReader reader{std::string_view(defs)};
        table.load_variables(reader, "fuzz");
        return table;
    }();
    // Whatever port name is asked for, the factory opens a StreamPort over this run's input.
    zarn::SerialLink link(ui, clock, ports, [&](const std::string&) {
        return std::make_unique<StreamPort>(clock, data, size);
    });
    zarn::ProgramFlags flags;
    zarn::VariableDisplay display(vars, ui);
    zarn::Access access(ui, flags, display);
    zarn::Transactions tx(link, vars, display, access, ui, clock, messages);
    zarn::StatusLines status_lines(ui);
    zarn::Connection connection({link, tx, vars, display, access, flags, ui, clock, messages, status_lines});
    // The port is opened at 38400 with a 0.1 time-out, so every read that follows is bounded by
    // the virtual clock.
    link.open_com_config(1, 38400);
    link.comport = 1;
    link.set_com_time(0.1);
    // The detection, the setting and variable reads and the raw block reads all consume the same
    // input stream in this order.
    connection.is_pump_connected();
    int value = 0;
    tx.read_pump_setting(41, value);
    tx.read_pump_variables(0);
    std::vector<int> block(64);
    link.comreadbytes_data(64, block);
    zarn::IntBuffer buffer;
    link.comreadbytes_stdolve(51, buffer);
    link.comread(0, buffer);
    return 0;
}
