#pragma once

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "gui/program/desktop_program.h"
#include "gui/program/main_window.h"
#include "qt_application.h"
#include "sim/simulator.h"
#include "support/test_support.h"

namespace zarn::testing {

// The whole desktop program on a virtual clock, with its own copy of the
// program folder and its own data folder, so no run leaves anything behind
// for the next one.
class DesktopFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensure_application(); }

    void SetUp() override {
        std::filesystem::copy(test::data_dir(), dir / "program", std::filesystem::copy_options::recursive);
        zarn::test::set_env("XDG_DATA_HOME", (dir / "data").string());
        zarn::test::unset_env("ZARNOLVE_PORTS");
    }
    void TearDown() override {
        program.reset();
        zarn::test::unset_env("ZARNOLVE_PORTS");
    }

    DesktopProgram& make(const std::string& command_line, bool use_sim) {
        program = std::make_unique<DesktopProgram>(DesktopProgram::Setup{.program_dir = dir / "program",
                                                                         .command_line = command_line,
                                                                         .use_sim = use_sim,
                                                                         .clock = &clock});
        return *program;
    }
    DesktopProgram& start(const std::string& command_line, bool use_sim) {
        DesktopProgram& p = make(command_line, use_sim);
        EXPECT_EQ(p.start(), 1);
        return p;
    }

    template <typename T>
    T* find(const char* name) {
        return program->window()->findChild<T*>(name);
    }
    // Types a value into a field and presses Enter, as a person commits an entry.
    void type_into(QAbstractSpinBox* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    size_t frames_so_far() { return program->simulator()->counters().frame_log.size(); }
    // Frames the simulator received, from the n-th on.
    std::vector<sim::FrameBytes> frames_since(size_t first) {
        const auto& log = program->simulator()->counters().frame_log;
        return {log.begin() + static_cast<long>(std::min(first, log.size())), log.end()};
    }

    test::TempDir dir;
    VirtualClock clock;
    std::unique_ptr<DesktopProgram> program;
};

}  // namespace zarn::testing
