// Builds a shipped translation from its source files:
//   linkpace_assemble_translation INDEX SOURCES_FOLDER OUTPUT.qlang3 [--check]
// With --check nothing is written; the exit code tells whether OUTPUT is complete and current.
#include "LanguageFile.h"
#include "TranslationSources.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Fewer than three operands is a usage error with exit code 2, kept apart from exit code 1 for
    // an incomplete translation.
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: %s INDEX SOURCES_FOLDER OUTPUT.qlang3 [--check]\n", argv[0]);
        return 2;
    }
    const AssembledTranslation result = AssembleTranslation(args.at(1), args.at(2));
    // All three lists are printed before any decision, so a single run shows every gap.
    for (const QString& name : result.missing)
        std::fprintf(stderr, "missing: %s\n", qPrintable(name));
    for (const QString& name : result.unknown)
        std::fprintf(stderr, "not in the index: %s\n", qPrintable(name));
    for (const QString& problem : result.problems)
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    // An incomplete result writes and compares nothing and exits 1, even with --check.
    if (!result.complete())
        return 1;
    const QByteArray bytes = langfile::EncodeTranslation(result.lines);
    // --check may stand anywhere among the arguments. The output matches only when it is
    // byte-for-byte the encoding; a file that is absent or unreadable counts as out of date.
    if (args.contains(QStringLiteral("--check"))) {
        QFile file(args.at(3));
        const bool current = file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
        if (!current)
            std::fprintf(stderr, "%s is not up to date\n", qPrintable(args.at(3)));
        return current ? 0 : 1;
    }
    QString error;
    // On a failed write the error text is printed and the exit code is 1.
    if (!langfile::WriteFileAtomic(args.at(3), bytes, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
