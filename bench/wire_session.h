#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/system.h"
#include "null_ui.h"
#include "runtime/clock.h"
#include "support/process.h"
#include "support/test_support.h"

namespace zarn::bench {

// zarnsim on a pseudo-terminal, paced at 38400 baud, and a System connected
// to it through the real serial backend, in real time.
class WireSession {
public:
    // `program_dir` holds the programs and the definition files.
    WireSession(const std::filesystem::path& program_dir, const std::vector<std::string>& sim_options);
    // False, after saying so on the error stream, when no simulated controller answered.
    bool connected() const { return connected_; }
    System& system() { return *system_; }
    RealClock& clock() { return clock_; }
    const std::string& device() const { return sim_->first_line(); }

private:
    test::TempDir dir_;
    std::unique_ptr<test::BackgroundProgram> sim_;
    RealClock clock_;
    NullUi ui_;
    std::unique_ptr<System> system_;
    bool connected_ = false;
};

constexpr double kByteTime = 10.0 / 38400.0;

}  // namespace zarn::bench
