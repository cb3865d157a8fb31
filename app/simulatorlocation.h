#pragma once

#include <QString>

// Where the simulator's application lives on each platform. On macOS the user picks the
// X-Plane application bundle; elsewhere there is no bundle, so the user picks the simulator's
// executable (X-Plane-x86_64, X-Plane.exe, ...). Either way the installation folder is the
// folder that holds the chosen file. The platform is a parameter so that each platform's rules
// can be checked on any of them; the program always passes its own.
namespace SimulatorLocation {

enum class Platform { MacOs, Windows, OtherUnix };

#if defined(Q_OS_MACOS)
constexpr Platform HostPlatform = Platform::MacOs;
#elif defined(Q_OS_WIN)
constexpr Platform HostPlatform = Platform::Windows;
#else
constexpr Platform HostPlatform = Platform::OtherUnix;
#endif

// The filter of the file dialog in which the user chooses the simulator.
QString fileDialogFilter(Platform platform = HostPlatform);

// The chosen file's folder, up to and including its last separator, with "/" as separator.
QString installationFolderOf(const QString &chosenFile, Platform platform = HostPlatform);

} // namespace SimulatorLocation
