/*
 * Maps a variable number to its short gain label with the number appended in brackets.
 */
#include "gui/calibration/gain_labels.h"

#include <map>

namespace zarn {

QString gain_label(int number) {
    static const std::map<int, const char*> kLabels = {
        {43, "Vbias"},       {44, "Kp"},          {45, "Ki"},     {46, "Kd"},  {47, "Kff"},  {48, "I limit"},
        {143, "Vbias"},      {144, "Kp"},         {145, "Ki"},    {146, "Kd"}, {147, "Kff"}, {148, "I shift"},
        {164, "Limiter Kp"}, {165, "Limiter Ki"}, {184, "Vbias"}, {185, "Ki"}, {186, "Kp"},  {187, "Kd"},
        {188, "Kff"},        {234, "Vbias"},      {235, "Ki"},    {236, "Kp"}, {237, "Kd"},  {238, "Kff"},
    };
    const auto found = kLabels.find(number);
    // An unlisted number gets the generic name, e.g. 50 gives "Variable (50)".
    const QString name = found != kLabels.end() ? found->second : "Variable";
    return QStringLiteral("%1 (%2)").arg(name).arg(number);
}

}  // namespace zarn
