#pragma once

#include <QtGlobal>

// Ports for the real servers the tests start as child programs, which must be told their port
// before they bind it.
namespace LocalPort {

// A port on 127.0.0.1 that nothing listens on at this moment, or 0 when none can be found. It is
// free for a moment only: a server that then finds it taken has to ask again.
quint16 unused();

} // namespace LocalPort
