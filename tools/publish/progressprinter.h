#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <cstdio>

// Reports a Publisher's checksum and compression progress as lines on a stream (standard error by
// default): files and megabytes done so far, and at the end the totals with the rates reached.
class ProgressPrinter : public QObject
{
    Q_OBJECT

public:
    explicit ProgressPrinter(QObject *parent = nullptr, FILE *stream = stderr);

public slots:
    void showProgress(int filesDone, int filesTotal, qint64 bytesDone, qint64 bytesTotal);
    void showCompressionProgress(int filesDone, int filesTotal, qint64 bytesDone,
                                 qint64 bytesTotal);

private:
    void report(const QString &done, int filesDone, int filesTotal, qint64 bytesDone,
                qint64 bytesTotal);
    void print(const QString &line);

    FILE *stream;
    QElapsedTimer clock;
    QString reporting;
};
