#pragma once

#include <functional>
#include <optional>
#include <string>

namespace zarn {

// What the start-up sequence needs from the program's screens. The desktop program provides it;
// nothing starts without one.
class StartUpScreens {
public:
    virtual ~StartUpScreens() = default;
    // Builds every panel, calling `loaded` with each panel's name; false when one failed.
    virtual bool build_panels(const std::function<void(const std::string&)>& loaded) = 0;
    // The start-mode panel: the mode chosen on OK, nothing on Cancel.
    virtual std::optional<int> start_mode_panel(int preselected, const std::string& message) = 0;
    virtual void show_engineer_panel(bool side_by_side) = 0;
    virtual void show_engineer_command_panel() = 0;
    virtual void show_main_page() = 0;
    // The width of the screen the program starts on, in pixels.
    virtual int screen_width() const = 0;
};

}  // namespace zarn
