// Firefox preference and style files of any content, read as the Firefox page reads them:
// reading never crashes, and a rewrite of a style file loses none of the user's text (only the
// spacing between pieces may change).
#include "FirefoxFiles.h"

#include <cstdint>
#include <cstdlib>

namespace {

QString withoutSpace(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (!c.isSpace())
            out.append(c);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bool faithful = true;
    const QString text = firefox::DecodeProfileText(
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), &faithful);

    const QStringList lines = firefox::SplitLines(text);
    int index = -1;
    QString value;
    for (const char* name :
         {"browser.blink_allowed", "nglayout.initialpaint.delay", "browser.tabs.closeButtons"})
        firefox::FindPrefLine(lines, QString::fromLatin1(name), index, value);
    if (firefox::SplitLines(firefox::PrefText(lines)) != lines)
        std::abort();

    const firefox::StyleList items = firefox::ParseStyleText(text);
    int red = 0, green = 0, blue = 0;
    for (const firefox::StyleItem& item : items) {
        for (auto rule : {firefox::StyleRule::TabColor, firefox::StyleRule::Marquee,
                          firefox::StyleRule::SidebarInner, firefox::StyleRule::SidebarOuter})
            firefox::HasMarkers(item, rule);
        firefox::TabRuleColor(item, red, green, blue);
    }
    if (withoutSpace(firefox::StyleText(items)) != withoutSpace(text))
        std::abort();
    firefox::EncodeProfileText(firefox::StyleText(items));
    return 0;
}
