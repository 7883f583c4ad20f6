#include "sim/simulator.h"

#include <utility>

#include "sim/controller_identity.h"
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
      model_(config_.seed) {
    model_.load_bar = config_.load_bar;
    model_.inverted_bits = status_bits_.inverted_mask();
    load_variables();
    install_handlers();
}

Simulator::~Simulator() = default;

void Simulator::load_variables() {
    definitions_loaded_ = load_definitions(config_.program_folder / kDefinitionFile, variables_);
    load_factory_defaults(config_.program_folder / kFactoryDefaultFile, variables_);
    variables_.set_value(kModelVariable, config_.model);
    if (variables_.text(kSerialNumberVariable).empty())
        variables_.set_text(kSerialNumberVariable, config_.serial_number);
    std::string version = variables_.text(kVersionVariable);
    if (version.empty())
        version = config_.version.empty() ? controller_identity(config_).version : config_.version;
    memory_.recall(variables_);
    if (config_.keep_model) variables_.set_value(kModelVariable, config_.model);
    // The version is the firmware's own, not a setting: one stored under other firmware is stale.
    variables_.set_text(kVersionVariable, version);
}

void Simulator::install_handlers() {
    handlers_.clear();
    if (config_.standard_controller) {
        handlers_.push_back(std::make_unique<StandardProtocol>(variables_));
        return;
    }
    // The data commands are numbers of the variable table too: their blocks must win.
    handlers_.push_back(std::make_unique<LiveDataProtocol>(variables_, definitions_, model_));
    handlers_.push_back(std::make_unique<VariableProtocol>(variables_, counters_, memory_));
}

bool Simulator::set_fault(std::string_view name, bool active) {
    const int bit = status_bits_.bit_of(name);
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

void Simulator::power_up(double now) {
    window_.clear();
    wire_.cut_off(now);
    variables_ = VariableStore{};
    load_variables();
    install_handlers();
    powered_up_ = true;
    greet(config_.power_up_text.empty() ? controller_identity(config_).power_up_text : config_.power_up_text,
          now);
}

void Simulator::host_opened(const PortSettings& settings, double now) {
    understood_ = settings.baud == config_.line_baud();
    window_.clear();
    if (powered_up_) return;
    powered_up_ = true;
    if (!config_.power_up_text.empty()) greet(config_.power_up_text, now);
}

void Simulator::host_closed(double) {
    // What was still on its way has nobody to arrive at.
    wire_.clear_outgoing();
    window_.clear();
    understood_ = false;
}

void Simulator::host_wrote(std::uint8_t byte, double now) {
    ++counters_.bytes_received;
    if (hung_up_ || !understood_) return;
    const double arrived = wire_.arrival(now);
    if (std::optional<Frame> frame = window_.push(byte, arrived)) answer(*frame, arrived);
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
    if (counters_.frame_log.size() >= SimCounters::kFrameLogLimit) counters_.frame_log.pop_front();
    counters_.frame_log.push_back(frame.bytes);
}

void Simulator::answer(const Frame& frame, double arrived) {
    record(frame);
    Reply reply;
    for (const auto& handler : handlers_)
        if (handler->handle(frame, arrived, reply)) break;
    if (fault_injector_.hang_up_on_frame()) {
        hung_up_ = true;
        wire_.clear_outgoing();
        return;
    }
    if (reply.empty()) return;
    double delay = 0.0;
    if (!fault_injector_.shape_reply(reply, delay)) {
        ++counters_.replies_dropped;
        return;
    }
    wire_.send(reply, arrived + config_.latency + delay);
}

std::optional<TimedByte> Simulator::next_reply() const {
    if (hung_up_) return std::nullopt;
    return wire_.next();
}

void Simulator::take_reply() {
    if (!wire_.next()) return;
    ++counters_.bytes_sent;
    wire_.take();
}

}  // namespace zarn::sim
