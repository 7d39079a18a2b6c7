// libFuzzer target for the language-file readers: any bytes as a translation or an index.
#include "LanguageFile.h"
#include "TLang.h"

#include <cstddef>
#include <cstdint>

// The same decoded lines serve as both translation and index. Every line that yields a name is
// then passed through parsing, splitting, both look-ups and a write, so each reader and writer
// meets arbitrary names and values.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = langfile::SplitLines(langfile::DecodeText(bytes));
    TLang lang;
    lang.SetTranslationLines(lines);
    lang.SetIndexLines(lines);
    for (const QString& line : lines) {
        QString name, owner, component;
        if (!langfile::LineName(line, name))
            continue;
        langfile::IndexEntry entry;
        // The value is the text after the name and the one separator character that follows it.
        langfile::ParseIndexValue(line.mid(name.size() + 1), entry);
        TLang::SplitItemName(name, owner, component);
        lang.ReadItem(owner, component);
        QString version;
        int width = 0;
        bool html = false;
        lang.ReadIndexEntry(owner, component, version, width, html);
        lang.WriteItem(owner, component, langfile::DecodeLineBreaks(line));
    }
    (void)langfile::EncodeTranslation(lang.TranslationLines());
    (void)langfile::EncodeIndex(lang.IndexLines());
    return 0;
}
