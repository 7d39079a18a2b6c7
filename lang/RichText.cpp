#include "RichText.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTextFormat>

namespace richtext {

bool IsOwnResource(const QString& name)
{
    return name.startsWith(QLatin1String(":/")) ||
           name.startsWith(QLatin1String("qrc:"), Qt::CaseInsensitive);
}

bool IsOwnResource(const QUrl& url)
{
    // ":/..." is no valid address; Qt keeps it as the path.
    if (url.scheme().isEmpty())
        return url.path().startsWith(QLatin1String(":/"));
    return url.scheme().compare(QLatin1String("qrc"), Qt::CaseInsensitive) == 0;
}

QVariant StandIn(int type)
{
    if (type == QTextDocument::ImageResource) {
        QImage empty(1, 1, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }
    return QString(QLatin1String(""));
}

QVariant LoadResource(int type, const QUrl& url)
{
    if (!IsOwnResource(url))
        return StandIn(type);
    // The resource system never reaches the file system: ":" paths are compiled in.
    const QString path = url.scheme().isEmpty() ? url.path() : QLatin1Char(':') + url.path();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return StandIn(type);
    const QByteArray data = file.readAll();
    if (type == QTextDocument::ImageResource) {
        const QImage image = QImage::fromData(data);
        return image.isNull() ? StandIn(type) : QVariant(image);
    }
    return QString::fromUtf8(data);
}

GuardedTextDocument::GuardedTextDocument(QObject* parent, OwnerSource ownerSource)
    : QTextDocument(parent), m_ownerSource(std::move(ownerSource))
{
}

QVariant GuardedTextDocument::loadResource(int type, const QUrl& name)
{
    if (m_ownerSource) {
        const QVariant served = m_ownerSource(type, name);
        if (type == QTextDocument::ImageResource) {
            // Only a picture that decodes: for anything else Qt would try a file of the
            // picture's name itself.
            QImage image;
            if (served.typeId() == QMetaType::QImage)
                image = served.value<QImage>();
            else if (served.typeId() == QMetaType::QPixmap)
                image = served.value<QPixmap>().toImage();
            else if (served.typeId() == QMetaType::QByteArray)
                image = QImage::fromData(served.toByteArray());
            if (!image.isNull())
                return image;
        } else if (served.isValid() && !served.isNull()) {
            return served;
        }
    }
    if (!IsOwnResource(name))
        m_refused.append(name.isValid() ? name.toString() : name.path());
    return LoadResource(type, name);
}

namespace {

bool namesForeignResource(const QTextFormat& format)
{
    if (format.isImageFormat()) {
        const QString name = format.toImageFormat().name();
        if (!name.isEmpty() && !IsOwnResource(name))
            return true;
    }
    if (format.hasProperty(QTextFormat::BackgroundImageUrl)) {
        const QString url = format.stringProperty(QTextFormat::BackgroundImageUrl);
        if (!url.isEmpty() && !IsOwnResource(url))
            return true;
    }
    return false;
}

} // namespace

bool LoadsForeignResources(const QString& text)
{
    // Every way to name a resource is inside a tag.
    if (!text.contains(QLatin1Char('<')))
        return false;
    GuardedTextDocument document;
    // Parsing asks for style sheets and backgrounds; pictures are asked for when laid out, so
    // their names are read from the formats instead.
    document.setHtml(text);
    if (!document.refused().isEmpty())
        return true;
    const QList<QTextFormat> formats = document.allFormats();
    for (const QTextFormat& format : formats) {
        if (namesForeignResource(format))
            return true;
    }
    return false;
}

QString ForRichTextLabel(const QString& text)
{
    return LoadsForeignResources(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

QString PlainToolTip(const QString& text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

} // namespace richtext
