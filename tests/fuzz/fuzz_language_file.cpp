// Any bytes as a language file (.qlang3) and as its index (index.txt), read as the programs
// read them: the lines as the editor takes them, and the files as the program loads its
// messages; nothing crashes. A text the rich-text rule lets a label show as markup asks that
// label for no resource but the program's own.
#include "Dialogs.h"
#include "LanguageFile.h"
#include "RichText.h"
#include "TLang.h"
#include "Translation.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Every box answered at once, nothing shown.
class SilentDialogs : public platform::Dialogs
{
public:
    platform::MsgAnswer messageBox(QWidget*, const QString&, const QString&, platform::MsgIcon,
                                   platform::MsgButtons) override
    {
        return platform::MsgAnswer::Ok;
    }
    std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return std::nullopt; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    void openUrl(const QUrl&) override {}
};

// A document as a label keeps it: whatever it is asked for, it would read from a file or device.
class LabelDocument : public QTextDocument
{
public:
    bool askedForeign = false;

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (!richtext::IsOwnResource(name))
            askedForeign = true;
        return richtext::StandIn(type);
    }
};

void checkRichText(const QString& text)
{
    if (!text.contains(QLatin1Char('<')) || richtext::LoadsForeignResources(text))
        return;
    LabelDocument document;
    document.setHtml(text);
    document.documentLayout()->documentSize(); // pictures are asked for when laid out
    if (document.askedForeign)
        std::abort();
}

struct Fixture
{
    int argc = 1;
    char name[12] = "lang_fuzz";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QGuiApplication> app;
    QTemporaryDir folder;
    SilentDialogs dialogs;

    Fixture()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
        if (!folder.isValid())
            std::abort();
    }
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture f;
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
        langfile::ParseIndexValue(line.mid(name.size() + 1), entry);
        TLang::SplitItemName(name, owner, component);
        checkRichText(lang.ReadItem(owner, component));
        QString version;
        int width = 0;
        bool html = false;
        lang.ReadIndexEntry(owner, component, version, width, html);
        lang.WriteItem(owner, component, langfile::DecodeLineBreaks(line));
    }
    (void)langfile::EncodeTranslation(lang.TranslationLines());
    (void)langfile::EncodeIndex(lang.IndexLines());

    // The same bytes as both files of a language, loaded for the message table.
    writeFile(f.folder.filePath(QStringLiteral("xx-xx.qlang3")), bytes);
    writeFile(f.folder.filePath(QStringLiteral("index.txt")), bytes);
    MessagesLoaded = false;
    if (!LoadMessagesWithoutWindow(f.folder.path(), QStringLiteral("xx-xx"), &f.dialogs))
        std::abort();
    return 0;
}
