#pragma once

#include <QString>

namespace zarn {

// The short label of a loop gain on the tuning panels: "Kp (44)", "Vbias (43)"...
QString gain_label(int number);

}  // namespace zarn
