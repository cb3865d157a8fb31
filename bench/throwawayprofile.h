#pragma once

#include <QTemporaryDir>

// A private home and configuration folder for one benchmark process, so that it never reads or
// writes the user's settings store or index copies. Must exist before the application object.
// Also selects the offscreen platform unless another one was asked for.
class ThrowAwayProfile
{
public:
    ThrowAwayProfile();

    bool isValid() const { return homeDir.isValid(); }

private:
    QTemporaryDir homeDir;
};
