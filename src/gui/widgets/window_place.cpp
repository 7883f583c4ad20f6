/*
 * Chooses where a window's frame opens among the available areas of the screens, with the
 * primary's area first. A frame that does not already fit is shrunk and moved so it lies wholly on
 * one area.
 */
#include "gui/widgets/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace zarn {

namespace {

long long overlap(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
}

}  // namespace

QRect place_on_screen(const QRect& wanted, const QList<QRect>& areas) {
    if (areas.isEmpty()) return wanted;
    for (const QRect& area : areas)
        if (area.contains(wanted)) return wanted;
    // The first of equal overlaps wins, so a frame on no screen goes to the first area.
    const QRect area = *std::max_element(areas.begin(), areas.end(), [&](const QRect& a, const QRect& b) {
        return overlap(wanted, a) < overlap(wanted, b);
    });
    QRect placed(wanted.topLeft(), wanted.size().boundedTo(area.size()));
    // A 400 px wide frame at x 1800 on an area spanning 0..1919 moves left to 1520; the bounded
    // size keeps the upper limit above the lower.
    placed.moveLeft(std::clamp(placed.left(), area.left(), area.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), area.top(), area.bottom() - placed.height() + 1));
    return placed;
}

QList<QRect> screen_areas() {
    QList<QRect> areas;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) areas << primary->availableGeometry();
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary) areas << screen->availableGeometry();
    return areas;
}

}  // namespace zarn
