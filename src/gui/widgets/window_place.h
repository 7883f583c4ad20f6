#pragma once

#include <QList>
#include <QRect>

namespace zarn {

// Where a window opens, as the rectangle of its frame: `wanted` when it lies wholly within one of
// the screens' available areas (a screen less its task bars); otherwise on the area it overlaps
// most (the first when it overlaps none), shrunk to fit that area and moved into it. A window is
// never opened with a part off the screen, where its buttons could not be reached.
QRect place_on_screen(const QRect& wanted, const QList<QRect>& areas);

// The available areas of the screens, the primary screen's first.
QList<QRect> screen_areas();

}  // namespace zarn
