/*
 * Judges a stored window frame by two tests: its size against the box around all screens, and its
 * title bar strip against one screen at a time.
 */
#include "windowplacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

// Roughly a title bar's height, and enough of its width to grab it.
const int GripHeight = 20;
const int GripWidth = 100;

QRect boundsOf(const QList<QRect> &screens)
{
    QRect bounds;
    for (const QRect &screen : screens)
        bounds = bounds.united(screen);
    return bounds;
}

bool sizeFits(const QSize &size, const QList<QRect> &screens, const QSize &minimum)
{
    // Taking the larger of bounds and minimum lets a window at its minimum size pass on a screen
    // smaller than that.
    const QRect bounds = boundsOf(screens);
    return size.width() > 0 && size.height() > 0
           && size.width() <= std::max(bounds.width(), minimum.width())
           && size.height() <= std::max(bounds.height(), minimum.height());
}

bool gripIsOnScreen(const QRect &frame, const QList<QRect> &screens)
{
    const QRect grip(frame.topLeft(), QSize(frame.width(), GripHeight));
    // A window narrower than 100 has to show its full width. A wider one at x = 1850 on a single
    // screen 1920 wide shows 70 and fails.
    const int neededWidth = std::min(frame.width(), GripWidth);
    return std::any_of(screens.cbegin(), screens.cend(), [&](const QRect &screen) {
        const QRect visible = grip.intersected(screen);
        return visible.height() == GripHeight && visible.width() >= neededWidth;
    });
}

} // namespace

bool WindowPlacement::fitsScreens(const QRect &frame, const QList<QRect> &screens,
                                  const QSize &minimum)
{
    return sizeFits(frame.size(), screens, minimum) && gripIsOnScreen(frame, screens);
}

QList<QRect> WindowPlacement::availableScreenAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}
