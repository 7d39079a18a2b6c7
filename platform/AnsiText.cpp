/*
 * Converts between the program's strings and the 8-bit code page held in one process-wide number,
 * and upper-cases by the process's ICU locale. Decoding uses a Qt decoder named after that code
 * page, and encoding uses an ICU converter. Both fall back to Latin-1 when the code page cannot be
 * opened. decodeTextFile picks UTF-8 or UTF-16 by a leading byte-order mark and otherwise decodes
 * by the code page.
 */
#include "AnsiText.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <unicode/ucnv.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <memory>

namespace platform {

namespace {
// Read by every conversion when it runs, so a change through setAnsiCodePage affects only later
// calls.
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
    // Qt has no decoder for some code page names; Latin-1 then maps each byte to the character of
    // the same value.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Latin1);
    return decoder(bytes);
}

QByteArray encodeAnsi(const QString& text)
{
    if (text.isEmpty())
        return {};
    // A character the code page lacks becomes the code page's default character "?", as the
    // system writes it; the converter's own substitute (0x1A) is a control character that
    // would end up inside the user's files.
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(
        ucnv_open(codecName().constData(), &status), &ucnv_close);
    if (U_SUCCESS(status))
        ucnv_setSubstChars(converter.get(), "?", 1, &status);
    if (U_FAILURE(status) || !converter)
        return QStringEncoder(QStringEncoder::Latin1)(text); // Latin-1 writes "?" too
    QByteArray out;
    out.reserve(text.size());
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    const UChar* const end = source + text.size();
    char buffer[4096];
    // ICU fills at most 4096 bytes per pass and reports U_BUFFER_OVERFLOW_ERROR with source moved
    // past what it converted, so the loop appends each full buffer and goes on; 10000 single-byte
    // characters take passes of 4096, 4096 and 1808.
    do {
        char* target = buffer;
        status = U_ZERO_ERROR;
        ucnv_fromUnicode(converter.get(), &target, buffer + sizeof buffer, &source, end, nullptr, true,
                         &status);
        out.append(buffer, target - buffer);
    } while (status == U_BUFFER_OVERFLOW_ERROR);
    if (U_FAILURE(status))
        return QStringEncoder(QStringEncoder::Latin1)(text);
    return out;
}

QByteArray encodeAnsiLines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        out += encodeAnsi(line);
        // Every line, the last one included, ends with CR LF; an empty list gives no bytes.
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
    // Upper case can be longer than the input, since one letter may become two, so 16 spare units
    // let most calls finish in one pass.
    QString out(text.size() + 16, Qt::Uninitialized);
    int32_t length =
        u_strToUpper(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                     reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), locale, &status);
    // On overflow ICU still returns the length it needs, so the buffer is sized to it and the
    // conversion is run again.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        out.resize(length);
        length =
            u_strToUpper(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                         reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), locale, &status);
    }
    if (U_FAILURE(status))
        return text.toUpper();
    out.resize(length);
    return out;
}

} // namespace platform
