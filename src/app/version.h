#pragma once

namespace zarn {

// Shown in the start banner, the engineer panel's title and the user tool panel.
inline constexpr const char* versiontext = "Rev E Ver 1.0.6 8-28-14";
inline constexpr const char* part_number = "PNX-10003-A";

}  // namespace zarn
