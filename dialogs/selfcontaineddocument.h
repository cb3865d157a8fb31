#pragma once

#include <QTextDocument>
#include <QTextObjectInterface>

class QPainter;

// A rich-text document that shows only what its own text holds. Texts from the server may name
// images and style sheets anywhere; a plain document reads them from the local file system by
// itself, and a device or a pipe named there freezes the window or fills its memory. Here every
// resource loads as nothing and images take no room.
class SelfContainedDocument : public QTextDocument, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    explicit SelfContainedDocument(QObject *parent = nullptr);

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};
