#pragma once

// The settings file both test procedures end with.
namespace zarn {

class PumpSettings;
class UserInterface;

// Saves every setting to a file the person chooses; after each cancel (or a file that could not be
// written) asks whether to try again. True once a file is written; false when the person gave up.
bool save_final_settings_file(PumpSettings& settings, UserInterface& ui);

}  // namespace zarn
