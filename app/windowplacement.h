#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Whether a window geometry remembered from an earlier run can be used again: the screens may
// have changed since, and a stored value may be broken.
namespace WindowPlacement {

// True when a window at `frame` (its frame's top-left corner and the window's size) is no larger
// than the screens together, or than `minimum`, the smallest the window can be, and the strip
// where its title bar lies is on one of `screens` (their available areas) for a good part of
// its width, so that the user can see it and drag it.
bool fitsScreens(const QRect &frame, const QList<QRect> &screens, const QSize &minimum);

// The available areas of the screens the desktop has now.
QList<QRect> availableScreenAreas();

} // namespace WindowPlacement
