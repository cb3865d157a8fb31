#pragma once

#include <QByteArray>
#include <QString>

// A file that only its owner may read, such as a secret key: made with that access from the
// moment it exists (never made open and closed afterwards), and never over anything already at
// its name. The platform's part lives in the twin files.
namespace SecretFile {

// Makes the file at `path` holding `content`; fails, with the reason, when anything is at the
// name already or the content cannot be written whole (and then leaves no file behind).
bool write(const QString &path, const QByteArray &content, QString *problem);

} // namespace SecretFile
