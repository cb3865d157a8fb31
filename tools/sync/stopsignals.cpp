/*
 * Ties the watching of stop signals to the object's lifetime.
 */
#include "stopsignals.h"

StopSignals::StopSignals(QObject *parent) : QObject(parent)
{
    watch();
}

StopSignals::~StopSignals()
{
    unwatch();
}
