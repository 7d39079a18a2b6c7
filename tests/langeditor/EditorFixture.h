// Language folders for the editor's tests, written byte by byte as the file format fixes them,
// and helpers that answer the editor's small modal windows.
#pragma once

#include "ScriptedDialogs.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

inline QByteArray utf16File(const QStringList& lines)
{
    QByteArray out("\xff\xfe", 2);
    for (const QString& line : lines) {
        const QString text = line + QStringLiteral("\r\n");
        out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
    return out;
}

inline QByteArray ansiFile(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines)
        out.append(line.toLatin1()).append("\r\n");
    return out;
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// Runs `answer` on the next modal window of type T as soon as it is open (the caller then
// calls the menu command that opens it).
template <typename T> void whenModal(std::function<void(T*)> answer, int tries = 200)
{
    QTimer::singleShot(5, [answer, tries] {
        if (T* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            answer(w);
            return;
        }
        if (tries > 0)
            whenModal<T>(answer, tries - 1);
        else
            ADD_FAILURE() << "no modal window appeared";
    });
}

// A translation folder: the index and two languages, German and English.
struct LanguageFolder
{
    QTemporaryDir tmp;
    QString dir = tmp.path() + QStringLiteral("/Translation");

    LanguageFolder() { QDir().mkpath(dir); }
    QString path(const QString& name) const { return dir + QLatin1Char('/') + name; }
    void index(const QStringList& lines) { writeBytes(path(QStringLiteral("index.txt")), ansiFile(lines)); }
    void language(const QString& base, const QStringList& lines)
    {
        writeBytes(path(base + QStringLiteral(".qlang3")), utf16File(lines));
    }
};
