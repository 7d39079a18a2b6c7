// The ANSI code page as the system writes it: characters the code page lacks become its
// default character "?", never a control character.
#include "AnsiText.h"

#include <gtest/gtest.h>

namespace {

// Every test leaves the process on the default code page.
class AnsiEncoding : public ::testing::Test
{
protected:
    ~AnsiEncoding() override { platform::setAnsiCodePage(1252); }
};

struct EncodeCase
{
    int codePage;
    const char* text; // UTF-8
    QByteArray bytes;
};

TEST_F(AnsiEncoding, CharactersTheCodePageLacksBecomeTheDefaultCharacter)
{
    const EncodeCase cases[] = {
        {1252, "# Привет", QByteArray("# ??????")},
        {1252, "Grüße € ok",
         QByteArray("Gr\xfc\xdf"
                    "e \x80 ok")},
        {1252, "日本", QByteArray("??")},
        {1252, "a\xf0\x9f\x98\x80z", QByteArray("a?z")}, // one character outside the BMP, one "?"
        {1252, "tab\there", QByteArray("tab\there")},
        {1251, "# Привет €", QByteArray("# \xcf\xf0\xe8\xe2\xe5\xf2 \x88")},
        {1251, "ü", QByteArray("?")},
        {1250, "Łódź ß ж", QByteArray("\xa3\xf3\x64\x9f \xdf ?")},
    };
    for (const EncodeCase& c : cases) {
        platform::setAnsiCodePage(c.codePage);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(platform::encodeAnsi(text), c.bytes) << c.codePage << " " << c.text;
        EXPECT_EQ(platform::encodeAnsiLines({text, text}), QByteArray(c.bytes + "\r\n" + c.bytes + "\r\n"))
            << c.text;
    }
}

TEST_F(AnsiEncoding, LoneSurrogatesAndLongTextsAreEncodedWhole)
{
    QString lone = QStringLiteral("x");
    lone.append(QChar(0xd800));
    lone.append(QLatin1Char('y'));
    EXPECT_EQ(platform::encodeAnsi(lone), QByteArray("x?y"));

    // longer than any buffer the encoder works in
    const QString cyrillic = QString(20000, QChar(0x0416)) + QStringLiteral("ende");
    const QByteArray bytes = platform::encodeAnsi(cyrillic);
    EXPECT_EQ(bytes, QByteArray(20000, '?') + "ende");
    EXPECT_FALSE(bytes.contains('\x1a'));
    EXPECT_TRUE(platform::encodeAnsi(QString()).isEmpty());
}

TEST_F(AnsiEncoding, EveryByteOfTheCodePageSurvivesTheRoundTrip)
{
    for (int codePage : {1250, 1251, 1252}) {
        platform::setAnsiCodePage(codePage);
        for (int b = 1; b < 256; ++b) {
            const QByteArray byte(1, char(b));
            const QString text = platform::decodeAnsi(byte);
            if (text == QString(QChar(0xfffd)))
                continue; // a byte the code page leaves undefined
            EXPECT_EQ(platform::encodeAnsi(text), byte) << codePage << " byte " << b;
        }
    }
}

} // namespace
