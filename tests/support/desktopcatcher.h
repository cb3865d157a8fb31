#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the desktop's programs (the web browser, the mail program) for the URL schemes
// given, while it lives: what would have been opened is kept instead.
class DesktopCatcher : public QObject
{
    Q_OBJECT

public:
    explicit DesktopCatcher(const QStringList &schemes);
    ~DesktopCatcher() override;

    QList<QUrl> opened() const { return urls; }

public slots:
    // The handler QDesktopServices calls, by name.
    void openUrl(const QUrl &url);

private:
    QStringList schemes;
    QList<QUrl> urls;
};
