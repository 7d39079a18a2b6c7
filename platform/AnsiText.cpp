#include "AnsiText.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <unicode/uloc.h>
#include <unicode/ustring.h>

namespace platform {

namespace {
int g_codePage = 1252;

QByteArray codecName()
{
    return QByteArray("windows-") + QByteArray::number(g_codePage);
}
} // namespace

void setAnsiCodePage(int codePage)
{
    g_codePage = codePage;
}

int ansiCodePage()
{
    return g_codePage;
}

QString decodeAnsi(const QByteArray& bytes)
{
    QStringDecoder decoder(codecName().constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Latin1);
    return decoder(bytes);
}

QByteArray encodeAnsi(const QString& text)
{
    QStringEncoder encoder(codecName().constData(), QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        encoder = QStringEncoder(QStringEncoder::Latin1);
    return encoder(text);
}

QByteArray encodeAnsiLines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        out += encodeAnsi(line);
        out += "\r\n";
    }
    return out;
}

QString decodeTextFile(const QByteArray& bytes)
{
    if (bytes.startsWith("\xef\xbb\xbf"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xff\xfe"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xfe\xff"))
        return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    return decodeAnsi(bytes);
}

QString localeUpper(const QString& text)
{
    if (text.isEmpty())
        return text;
    UErrorCode status = U_ZERO_ERROR;
    const char* locale = uloc_getDefault();
    QString out(text.size() + 16, Qt::Uninitialized);
    int32_t length = u_strToUpper(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                                  reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), locale, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        out.resize(length);
        length = u_strToUpper(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                              reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), locale, &status);
    }
    if (U_FAILURE(status))
        return text.toUpper();
    out.resize(length);
    return out;
}

} // namespace platform
