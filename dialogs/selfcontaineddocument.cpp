#include "selfcontaineddocument.h"

#include <QAbstractTextDocumentLayout>

SelfContainedDocument::SelfContainedDocument(QObject *parent) : QTextDocument(parent)
{
    // The layout's own image handler falls back to opening the image's name as a file when the
    // document hands it nothing, so images are drawn by this document instead.
    documentLayout()->registerHandler(QTextFormat::ImageObject, this);
}

QSizeF SelfContainedDocument::intrinsicSize(QTextDocument *, int, const QTextFormat &)
{
    return QSizeF(0, 0);
}

void SelfContainedDocument::drawObject(QPainter *, const QRectF &, QTextDocument *, int,
                                       const QTextFormat &)
{
}

QVariant SelfContainedDocument::loadResource(int, const QUrl &)
{
    return QVariant();
}
