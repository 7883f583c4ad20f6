#pragma once

// The start panel's two buttons: into the production test or the board test, behind their codes.
namespace zarn {

class Access;
class BoardTest;
class Connection;
class Messages;
class ProductionTest;
class SerialLink;
struct ProgramFlags;

class TestModeEntry {
public:
    // The access level each test runs at; below it the test asks for a code first.
    static constexpr int kProductionLevel = 4;
    static constexpr int kBoardTestLevel = 3;

    struct Services {
        Access& access;
        Connection& connection;
        SerialLink& link;
        ProgramFlags& flags;
        Messages& msg;
        ProductionTest& production;
        BoardTest& board_test;
    };
    explicit TestModeEntry(Services s) : s_(s) {}

    // Below the production level asks for a code of that level or higher and raises the level to
    // it; then connects when no controller is there (not in developer mode: a developer connects
    // by hand) and enters the test at its mode selection. False when the code was refused.
    bool enter_production_test();
    // Below the board-test level asks for a code of that level or higher and raises the level to
    // it; then enters the board test at its step selection. False when the code was refused.
    bool enter_board_test();

private:
    Services s_;
};

}  // namespace zarn
