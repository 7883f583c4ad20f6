#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/loopback_port.h"
#include "sim/bootloader.h"
#include "sim/data_definition.h"
#include "sim/fault_injector.h"
#include "sim/frame.h"
#include "sim/frame_handler.h"
#include "sim/frame_log_file.h"
#include "sim/loader_beacon.h"
#include "sim/nonvolatile_memory.h"
#include "sim/pump_model.h"
#include "sim/sim_config.h"
#include "sim/sim_counters.h"
#include "sim/status_bits.h"
#include "sim/variable_store.h"
#include "sim/wire.h"

namespace zarn::sim {

class DspLogProtocol;

// Which firmware has the line.
enum class SimMode {
    // Frames are answered by the variable, live data and download start protocols.
    kApplication,
    // The loader sends "W" every 0.1 s and listens for nothing but "Z".
    kAwaitingHandshake,
    // The loader takes records byte by byte.
    kLoader,
    // After the end record, until the application answers; the controller hears nothing.
    kResetting,
};

// A controller on the far side of the wire, driven entirely by the host's calls and the times
// they carry: it has no thread and never sleeps, so on a VirtualClock a session costs nothing,
// and with the same seed and the same calls it always answers the same.
class Simulator : public LoopbackPeer {
public:
    explicit Simulator(SimConfig config);
    ~Simulator() override;
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    void host_opened(const PortSettings& settings, double now) override;
    void host_closed(double now) override;
    void host_wrote(std::uint8_t byte, double now) override;
    std::optional<TimedByte> next_reply() const override;
    void take_reply() override;
    bool hung_up() const override { return hung_up_; }
    // The cable that was pulled is plugged in again: the line works once the host reopens its port.
    void plug_in() { hung_up_ = false; }

    // The controller restarts while the host's port stays open: a frame half received is
    // forgotten, reply bytes not yet at the host are cut off, the variables come back from
    // non-volatile memory (settings written but not stored are lost), and the power-up text,
    // ended by CR LF, goes to a host that listens at the controller's rate. With the loader's
    // request pin set (SimConfig::boot_handshake) it comes up waiting for the handshake instead;
    // with an update begun and not ended it comes up in the loader, which has no application
    // to start.
    void power_up(double now);

    // Lets time pass to `now` for what the controller does on its own: the application coming
    // back after an update. Every call from the host does this first; a test that looks at the
    // variables after a wait, without a byte on the line, calls it itself.
    void advance_to(double now);

    SimMode mode() const { return mode_; }
    // What the loader has written since its last start.
    const FlashImage& flash() const { return flash_; }

    // Switched on and off by tests at any time.
    SimFaults faults;

    const SimConfig& config() const { return config_; }
    // From now on every frame received is also appended to `path` (FrameLogFile); false with the
    // reason in `error` when the file cannot be opened.
    bool log_frames_to(const std::filesystem::path& path, std::string& error) {
        return frame_log_file_.open(path, error);
    }
    const SimCounters& counters() const { return counters_; }
    // False when canvars.csv could not be read: only variables 1, 2 and 33 then exist.
    bool definitions_loaded() const { return definitions_loaded_; }
    // False while the host's line runs at another baud rate: nothing gets through either way.
    bool understands_host() const { return understood_; }

    bool exists(int number) const { return variables_.exists(number); }
    bool is_text(int number) const { return variables_.is_text(number); }
    int value(int number) const { return variables_.value(number); }
    std::string text(int number) const { return variables_.text(number); }
    // An unknown number becomes a new variable of that kind.
    void set_value(int number, int value) { variables_.set_value(number, value); }
    void set_text(int number, std::string text) { variables_.set_text(number, std::move(text)); }

    // The pump behind the controller: its settings (load_bar, speed_setting_rpm, the noise, the
    // time constants) and its state, as of the last frame received. It outlives a power-up.
    PumpModel& model() { return model_; }
    const PumpModel& model() const { return model_; }
    // Switches the status bit that canstatus.csv names so (ignoring case); false when no bit has
    // that name. An inverted bit goes to 0 while its fault is on.
    bool set_fault(std::string_view name, bool active);
    // The definitions of cmddef/cancmd*.csv whose data commands the controller answers.
    const std::vector<DataDefinition>& data_definitions() const { return definitions_; }
    const StatusBits& status_bits() const { return status_bits_; }
    // The block of high-speed log channel `channel` (0 to 3) as a request would be answered now.
    Reply dsp_log_block(int channel) const;

private:
    void load_variables();
    void install_handlers();
    void greet(const std::string& text, double now);
    void record(const Frame& frame);
    void answer(const Frame& frame, double arrived);
    // Sends a reply as the faults shape it.
    void reply_with(Reply reply, double arrived);
    void restart_application();
    void await_handshake(double now);
    void handshake(double arrived);
    void start_loader(double now);
    void loader_byte(std::uint8_t byte, double arrived);
    void queue_reset_greeting();

    SimConfig config_;
    NonvolatileMemory memory_;
    VariableStore variables_;
    SimCounters counters_;
    FrameLogFile frame_log_file_;
    Wire wire_;
    FrameWindow window_;
    FaultInjector fault_injector_;
    std::vector<DataDefinition> definitions_;
    StatusBits status_bits_;
    PumpModel model_;
    // Offered each frame in order; handlers for a narrower case go before broader ones. They
    // hold the firmware's working state, so a power-up makes them anew.
    std::vector<std::unique_ptr<FrameHandler>> handlers_;
    // The high-speed log among them.
    DspLogProtocol* dsp_log_ = nullptr;
    SimMode mode_ = SimMode::kApplication;
    FlashImage flash_;
    Bootloader loader_;
    LoaderBeacon beacon_;
    // False from the loader's start until its end record: the flash holds no application.
    bool image_complete_ = true;
    // When the application answers after an update.
    double reset_at_ = 0.0;
    bool reset_greeting_queued_ = false;
    bool definitions_loaded_ = false;
    bool powered_up_ = false;
    bool understood_ = false;
    bool hung_up_ = false;
};

}  // namespace zarn::sim
