#include "orderedlines.h"

void OrderedLines::started(int index, const QString &line)
{
    files[index].lines.append(line);
    release();
}

void OrderedLines::finished(int index, const QStringList &lines)
{
    File &file = files[index];
    file.lines.append(lines);
    file.ended = true;
    release();
}

QStringList OrderedLines::take()
{
    QStringList taken;
    taken.swap(ready);
    return taken;
}

QStringList OrderedLines::takeAll()
{
    QStringList taken = take();
    for (const auto &file : files)
        taken.append(file.second.lines);
    files.clear();
    return taken;
}

// The first file still open shows what it has so far; the files after it wait for its end.
void OrderedLines::release()
{
    while (!files.empty()) {
        const auto first = files.begin();
        ready.append(first->second.lines);
        first->second.lines.clear();
        if (!first->second.ended)
            return;
        files.erase(first);
    }
}
