/*
 * Reads every *.txt file of the sources folder in name order and keeps each "Owner.Component=Text"
 * line under its upper-cased name. It then walks the index and writes one line per index item that
 * has a non-empty text, in index order. Along the way it records unreadable files, malformed lines
 * and duplicate names as problems. Index items without a text go to missing, and source items the
 * index never used go to unknown.
 */
#include "TranslationSources.h"

#include "LanguageFile.h"

#include <QDir>
#include <QFile>
#include <QHash>

AssembledTranslation AssembleTranslation(const QString& indexPath, const QString& sourcesFolder)
{
    AssembledTranslation out;
    struct Source
    {
        QString name;
        QString text;
        bool used = false;
    };
    QHash<QString, Source> texts;
    QStringList order;
    const QDir dir(sourcesFolder);
    // QDir::Name fixes the reading order, which both the problems and the later list of unknown
    // items follow.
    for (const QString& fileName : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(fileName));
        if (!file.open(QIODevice::ReadOnly)) {
            out.problems.append(fileName + QStringLiteral(": cannot be read"));
            continue;
        }
        const QStringList lines = langfile::SplitLines(QString::fromUtf8(file.readAll()));
        for (int i = 0; i < lines.size(); ++i) {
            const QString& line = lines.at(i);
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            QString name;
            // Line numbers count from 1, so the third line of "a.txt" is reported as "a.txt:3".
            const QString where = fileName + QLatin1Char(':') + QString::number(i + 1);
            // A name without a dot is refused, so a line such as "Title=Hi" is a problem, not an
            // item.
            if (!langfile::LineName(line, name) || !name.contains(QLatin1Char('.'))) {
                out.problems.append(where + QStringLiteral(": not an \"Owner.Component=Text\" line"));
                continue;
            }
            const QString key = name.toUpper();
            // The check is case-blind: "FORM1.label1" after "Form1.Label1" is a duplicate, and
            // only the first one is kept.
            if (texts.contains(key)) {
                out.problems.append(where + QStringLiteral(": ") + name + QStringLiteral(" is given twice"));
                continue;
            }
            // The text starts one character past the name, skipping the separator.
            texts.insert(key, {name, line.mid(name.size() + 1)});
            order.append(key);
        }
    }

    QStringList index;
    if (!langfile::ReadLines(indexPath, index)) {
        out.problems.append(indexPath + QStringLiteral(": cannot be read"));
        // Without an index, no line, missing item or unknown item is produced; only the problems
        // found so far are returned.
        return out;
    }
    for (const QString& line : index) {
        QString name;
        if (!langfile::LineName(line, name))
            continue;
        const auto found = texts.find(name.toUpper());
        // An item the index names twice is written only once; its second index line is neither
        // output nor reported as missing.
        if (found == texts.end() || found->text.isEmpty() || found->used) {
            if (found == texts.end() || found->text.isEmpty())
                out.missing.append(name);
            continue;
        }
        found->used = true;
        out.lines.append(name + QLatin1Char('=') + found->text);
    }
    for (const QString& key : order) {
        // Items with an empty text are never unknown: when the index lists them, they were already
        // reported as missing.
        if (!texts.value(key).used && !texts.value(key).text.isEmpty())
            out.unknown.append(texts.value(key).name);
    }
    return out;
}
