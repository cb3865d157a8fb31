#include "undecodablenames.h"

#include "namerules.h"

#include <QFile>

#if defined(Q_OS_UNIX)
#include <dirent.h>
#endif

namespace UndecodableNames {

QList<QByteArray> in(const QString &folder)
{
    QList<QByteArray> names;
#if defined(Q_OS_UNIX)
    DIR *directory = ::opendir(QFile::encodeName(folder).constData());
    if (!directory)
        return names;
    while (const dirent *entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (!NameRules::isValidUtf8(name))
            names << name;
    }
    ::closedir(directory);
#else
    Q_UNUSED(folder)
#endif
    return names;
}

QString escaped(const QByteArray &name)
{
    QString shown;
    for (const char byte : name) {
        const auto value = static_cast<unsigned char>(byte);
        shown += value >= 0x20 && value < 0x7f
                     ? QString(QLatin1Char(byte))
                     : QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0'));
    }
    return shown;
}

} // namespace UndecodableNames
