#pragma once

#include <QString>

// Where the simulator's application lives on each platform. On macOS the user picks the
// X-Plane application bundle; elsewhere there is no bundle, so the user picks the simulator's
// executable (X-Plane-x86_64, X-Plane.exe, ...). Either way the installation folder is the
// folder that holds the chosen file.
namespace SimulatorLocation {

// The filter of the file dialog in which the user chooses the simulator.
QString fileDialogFilter();

// The chosen file's folder, up to and including its last "/".
QString installationFolderOf(const QString &chosenFile);

} // namespace SimulatorLocation
