#pragma once

#include "collectionfixture.h"

#include <QMap>
#include <QTemporaryDir>

// The folders of a test against a real nginx: a workspace that nginx's workers may enter (they
// may run as another user than the test), the folder nginx serves in it, and the target folder
// the window updates from there.
class NginxSite
{
public:
    // Makes the workspace and the served folder; false when either cannot be made.
    bool make();

    QString path() const { return workspace.path(); }
    QString served() const { return path() + "/served"; }
    QString target() const { return path() + "/target"; }

    // Removes whatever an earlier test installed, so that a test starts with nothing installed.
    bool emptyTarget() const;
    // Publishes the packages in `folder` with the index that lists them and an empty delete index.
    static bool publish(const QString &folder, const QList<CollectionFixture::Package> &packages);
    // What a whole update installs from the served folder, by relative path: every file but the
    // index files and the packages' information files, which are shown, not installed.
    QMap<QString, QByteArray> publishedFiles() const;

private:
    QTemporaryDir workspace;
};
