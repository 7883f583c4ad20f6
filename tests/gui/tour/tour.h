#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>

#include "gui/program/desktop_program.h"
#include "support/test_support.h"

namespace zarn::tour {

// One run of the program for the screenshots: where the pictures go, the program and its folder.
struct Tour {
    std::filesystem::path out;
    DesktopProgram& program;
    const test::TempDir& dir;

    // Lets the program run `turns` of its loop and the windows paint.
    void settle(int turns);
    // The whole screen into out/NAME; false (and said) when it could not be taken or written.
    bool save(const std::string& name);
};

// Runs `shoot` on the modal window whose object name or title is `name` once it is up, from inside
// its own event loop; `shoot` must end it.
void on_modal(const QString& name, std::function<void(QWidget*)> shoot);
// While `owner` lives, every question that comes up is answered with its first (default) button.
void answer_questions(QObject* owner);

// Each area's pictures with the simulated controller connected; true when every one was written.
bool calibration_shots(Tour& tour);
bool dsplog_shots(Tour& tour);
bool files_shots(Tour& tour);
bool history_shots(Tour& tour);
bool production_shots(Tour& tour);

}  // namespace zarn::tour
