/*
 * Simulates a serial controller: it keeps the variable table, the pump model, protocol handlers,
 * the loader, a fault injector and a timed wire. Bytes the host writes go through host_wrote. In
 * application mode they become frames that answer passes to the handlers in order until one claims
 * them. Otherwise they drive the handshake or the loader, depending on mode_. Replies are shaped
 * by the faults and queued on wire_ at arrival plus latency, and the host pulls them with
 * next_reply and take_reply. A finished image moves to kResetting, and advance_to restarts the
 * application once reset_at_ has passed.
 */
#include "sim/simulator.h"

#include <algorithm>
#include <utility>

#include "sim/controller_identity.h"
#include "sim/download_start_protocol.h"
#include "sim/dsp_log_protocol.h"
#include "sim/live_data_protocol.h"
#include "sim/standard_protocol.h"
#include "sim/variable_files.h"
#include "sim/variable_protocol.h"

namespace zarn::sim {

namespace {

constexpr int kSerialNumberVariable = 1;
constexpr int kVersionVariable = 2;
constexpr int kModelVariable = 33;
constexpr const char* kDefinitionFile = "canvars.csv";
constexpr const char* kFactoryDefaultFile = "FWX-00017-P";
constexpr const char* kStatusCodeFile = "canstatus.csv";

}  // namespace

Simulator::Simulator(SimConfig config)
    : config_(std::move(config)),
      memory_(config_.nonvolatile_file),
      wire_(config_.line_baud(), config_.pace),
      fault_injector_(faults, config_.seed),
      definitions_(load_data_definitions(config_.program_folder)),
      status_bits_(StatusBits::load(config_.program_folder / kStatusCodeFile)),
      model_(config_.seed),
      loader_(faults.boot, counters_.boot, flash_) {
    // The model's settings come from the config before any variable is loaded.
    model_.load_bar = config_.load_bar;
    model_.vbias_null = config_.vbias_null;
    model_.vbias_drift_per_s = config_.vbias_drift_per_s;
    model_.inverted_bits = status_bits_.inverted_mask();
    load_variables();
    install_handlers();
    if (config_.boot_handshake) mode_ = SimMode::kAwaitingHandshake;
}

Simulator::~Simulator() = default;

void Simulator::load_variables() {
    // Order sets precedence: definitions, then factory defaults, then the config's model, then
    // stored settings. keep_model reapplies the config's model after the stored ones.
    definitions_loaded_ = load_definitions(config_.program_folder / kDefinitionFile, variables_);
    load_factory_defaults(config_.program_folder / kFactoryDefaultFile, variables_);
    variables_.set_value(kModelVariable, config_.model);
    if (variables_.text(kSerialNumberVariable).empty())
        variables_.set_text(kSerialNumberVariable, config_.serial_number);
    // The version is read before stored settings are recalled, so a version stored earlier is
    // overwritten below.
    std::string version = variables_.text(kVersionVariable);
    if (version.empty())
        version = config_.version.empty() ? controller_identity(config_).version : config_.version;
    memory_.recall(variables_);
    if (config_.keep_model) variables_.set_value(kModelVariable, config_.model);
    // The version is the firmware's own, not a setting: one stored under other firmware is stale.
    variables_.set_text(kVersionVariable, version);
}

void Simulator::install_handlers() {
    // Rebuilding clears dsp_log_ too, because the pointer refers into a handler that handlers_
    // owns.
    handlers_.clear();
    dsp_log_ = nullptr;
    if (config_.standard_controller) {
        // A standard controller answers only through its standard-protocol handler.
        handlers_.push_back(std::make_unique<StandardProtocol>(variables_));
        return;
    }
    // The high-speed log runs the pump through its sample times before anything else sees the frame.
    auto dsp_log = std::make_unique<DspLogProtocol>(variables_, model_);
    dsp_log_ = dsp_log.get();
    handlers_.push_back(std::move(dsp_log));
    // The data commands are numbers of the variable table too: their blocks must win.
    handlers_.push_back(std::make_unique<LiveDataProtocol>(variables_, definitions_, model_, faults));
    handlers_.push_back(
        std::make_unique<DownloadStartProtocol>(faults.boot, [this](double now) { start_loader(now); }));
    handlers_.push_back(std::make_unique<VariableProtocol>(variables_, counters_, memory_, model_));
}

// Empty for a standard controller, which has no high-speed log.
Reply Simulator::dsp_log_block(int channel) const { return dsp_log_ ? dsp_log_->block(channel) : Reply{}; }

bool Simulator::set_fault(std::string_view name, bool active) {
    const int bit = status_bits_.bit_of(name);
    // An unknown fault name changes nothing and returns false.
    if (bit < 0) return false;
    model_.set_fault_bit(bit, active);
    return true;
}

void Simulator::greet(const std::string& text, double now) {
    // Sent at another baud rate, or to nobody, the greeting is noise the host cannot read.
    if (!understood_) return;
    std::string line = text + "\r\n";
    wire_.send(Reply(line.begin(), line.end()), now);
}

void Simulator::restart_application() {
    // Rebuilding the store and handlers drops every setting not kept in non-volatile memory or the
    // files.
    window_.clear();
    variables_ = VariableStore{};
    load_variables();
    install_handlers();
    mode_ = SimMode::kApplication;
}

void Simulator::power_up(double now) {
    // Completes any pending reset first, so the restart below starts from the reset's result.
    advance_to(now);
    wire_.cut_off(now);
    restart_application();
    powered_up_ = true;
    reset_greeting_queued_ = false;
    if (config_.boot_handshake) {
        await_handshake(now);
        return;
    }
    // After the loader erased the image and no end record followed, power returns to the loader
    // instead of the application.
    if (!image_complete_) {
        mode_ = SimMode::kLoader;
        loader_.resume();
        return;
    }
    // Unlike host_opened, a restart falls back to the model's own text when no power-up text is
    // configured.
    greet(config_.power_up_text.empty() ? controller_identity(config_).power_up_text : config_.power_up_text,
          now);
}

void Simulator::advance_to(double now) {
    // Only a reset whose time has come restarts the application. Each one counts toward
    // boot.resets.
    if (mode_ != SimMode::kResetting || now < reset_at_) return;
    restart_application();
    ++counters_.boot.resets;
}

void Simulator::host_opened(const PortSettings& settings, double now) {
    advance_to(now);
    // Example: a host at 9600 on a 38400 line is not understood; its bytes are ignored and no
    // greeting reaches it.
    understood_ = settings.baud == config_.line_baud();
    window_.clear();
    if (mode_ == SimMode::kResetting) queue_reset_greeting();
    // On a reopen the beacon skips the W's it would have sent while nobody listened.
    if (powered_up_) {
        beacon_.skip_to(now);
        return;
    }
    // The first open stands for power-up.
    powered_up_ = true;
    if (mode_ == SimMode::kAwaitingHandshake)
        await_handshake(now);
    else if (!config_.power_up_text.empty())
        greet(config_.power_up_text, now);
}

void Simulator::host_closed(double now) {
    advance_to(now);
    // What was still on its way has nobody to arrive at.
    wire_.clear_outgoing();
    window_.clear();
    understood_ = false;
    reset_greeting_queued_ = false;
}

void Simulator::host_wrote(std::uint8_t byte, double now) {
    // Counted even when the byte is then ignored.
    ++counters_.bytes_received;
    if (hung_up_ || !understood_) return;
    // With pacing, the byte arrives later than it was written, and everything below uses that
    // arrival time.
    const double arrived = wire_.arrival(now);
    advance_to(arrived);
    switch (mode_) {
        case SimMode::kApplication:
            if (std::optional<Frame> frame = window_.push(byte, arrived)) answer(*frame, arrived);
            break;
        case SimMode::kAwaitingHandshake:
            if (byte == Bootloader::kHandshake) handshake(arrived);
            break;
        case SimMode::kLoader:
            loader_byte(byte, arrived);
            break;
        // Bytes sent during a reset are dropped.
        case SimMode::kResetting:
            break;
    }
}

void Simulator::record(const Frame& frame) {
    switch (frame.kind()) {
        case FrameKind::Ack:
            ++counters_.ack_frames;
            break;
        case FrameKind::Read:
            ++counters_.read_frames;
            break;
        case FrameKind::Value:
            ++counters_.value_frames;
            break;
        case FrameKind::Write:
            ++counters_.write_frames;
            break;
    }
    // The oldest frame goes first once the log reaches its limit.
    if (counters_.frame_log.size() >= SimCounters::kFrameLogLimit) counters_.frame_log.pop_front();
    counters_.frame_log.push_back(frame.bytes);
    frame_log_file_.append(frame);
}

void Simulator::answer(const Frame& frame, double arrived) {
    record(frame);
    Reply reply;
    // The first handler that claims the frame ends the search, so install_handlers' order sets
    // priority.
    for (const auto& handler : handlers_)
        if (handler->handle(frame, arrived, reply)) break;
    // Handlers run before this check, so a frame that triggers the hang-up still has its effects,
    // but no reply follows. Once hung_up_ is set, next_reply returns nothing and host_wrote
    // ignores input.
    if (fault_injector_.frame_received()) {
        hung_up_ = true;
        wire_.clear_outgoing();
        return;
    }
    // Example: short_bytes 3 cuts an 8-byte read reply to 3 bytes; a negative setting counts as 0,
    // and an empty reply is never sent.
    if (frame.kind() == FrameKind::Read && faults.cut_reads.count(frame.number()) &&
        reply.size() > static_cast<size_t>(std::max(faults.short_bytes, 0)))
        reply.resize(static_cast<size_t>(std::max(faults.short_bytes, 0)));
    reply_with(std::move(reply), arrived);
}

void Simulator::reply_with(Reply reply, double arrived) {
    if (reply.empty()) return;
    const FaultInjector::Shaped shaped = fault_injector_.shape_reply(reply);
    if (shaped.silenced) ++counters_.replies_silenced;
    if (shaped.lost) ++counters_.replies_dropped;
    if (shaped.garbled) ++counters_.replies_garbled;
    if (shaped.cut) ++counters_.replies_cut;
    if (!shaped.sent()) return;
    // A silenced or lost reply still counts above but never goes on the wire.
    wire_.send(reply, arrived + config_.latency + shaped.delay);
}

void Simulator::await_handshake(double now) {
    mode_ = SimMode::kAwaitingHandshake;
    beacon_.start(now);
}

void Simulator::handshake(double arrived) {
    // The "W"s that started before the "Z" was in are on the line already; the rest never go.
    while (beacon_.next_at() <= arrived) {
        wire_.send(Reply{LoaderBeacon::kByte}, beacon_.next_at());
        beacon_.advance();
    }
    beacon_.stop();
    start_loader(arrived);
    reply_with(loader_line(Bootloader::kBanner), arrived);
}

void Simulator::start_loader(double now) {
    mode_ = SimMode::kLoader;
    window_.clear();
    // The loader erases the whole flash, and the stored settings live in it too.
    memory_.erase();
    image_complete_ = false;
    loader_.start(now, config_.boot_erase_seconds);
    ++counters_.boot.loader_entries;
}

void Simulator::loader_byte(std::uint8_t byte, double arrived) {
    Reply reply;
    switch (loader_.receive(byte, arrived, reply)) {
        case LoaderEvent::kHangUp:
            hung_up_ = true;
            wire_.clear_outgoing();
            return;
        case LoaderEvent::kEndRecord:
            image_complete_ = true;
            mode_ = SimMode::kResetting;
            // The greeting is queued for reset_at_, the moment the application comes back.
            reset_at_ = arrived + config_.boot_reset_seconds;
            queue_reset_greeting();
            break;
        case LoaderEvent::kNone:
            break;
    }
    reply_with(std::move(reply), arrived);
}

void Simulator::queue_reset_greeting() {
    // At most once per reset, and only when the line is understood and a text is configured.
    // host_closed clears the flag so a reopen queues it again.
    if (reset_greeting_queued_ || config_.power_up_text.empty() || !understood_) return;
    greet(config_.power_up_text, reset_at_);
    reset_greeting_queued_ = true;
}

std::optional<TimedByte> Simulator::next_reply() const {
    if (hung_up_) return std::nullopt;
    if (std::optional<TimedByte> queued = wire_.next()) return queued;
    // The beacon's bytes are made only as the host takes them, so a host that never reads
    // does not pile them up.
    if (beacon_.active() && understood_)
        return TimedByte{LoaderBeacon::kByte, wire_.delivery(beacon_.next_at())};
    return std::nullopt;
}

void Simulator::take_reply() {
    if (!next_reply()) return;
    // When nothing is queued, the byte taken is the beacon's, so it is put on the wire and the
    // beacon advances before take.
    if (!wire_.next()) {
        wire_.send(Reply{LoaderBeacon::kByte}, beacon_.next_at());
        beacon_.advance();
    }
    ++counters_.bytes_sent;
    wire_.take();
}

}  // namespace zarn::sim
