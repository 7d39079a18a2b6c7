// Dialogs answered from a script; every message box shown is recorded.
#pragma once

#include "Dialogs.h"

#include <QList>
#include <QQueue>

struct ShownMessage
{
    QString text;
    QString caption;
    platform::MsgIcon icon;
    platform::MsgButtons buttons;
    QString details; // the box's scrolling part; empty for a plain box
};

class ScriptedDialogs : public platform::Dialogs
{
public:
    // Answers for the next questions, in order; a question without a scripted answer fails the
    // test and is answered No (or Cancel).
    void setNextAnswer(platform::MsgAnswer answer) { m_answers.enqueue(answer); }
    void setNextColor(std::optional<QColor> color) { m_colors.enqueue(color); }
    void setNextFileName(const QString& name) { m_fileNames.enqueue(name); }

    const QList<ShownMessage>& shown() const { return m_shown; }
    QStringList texts() const;
    const QList<QUrl>& openedUrls() const { return m_urls; }
    void clear();
    // Called with each message as it is shown, before it is answered.
    std::function<void(const ShownMessage&)> onMessage;

    platform::MsgAnswer messageBox(QWidget* owner, const QString& text, const QString& caption,
                                   platform::MsgIcon icon, platform::MsgButtons buttons) override;
    platform::MsgAnswer messageBoxWithDetails(QWidget* owner, const QString& text, const QString& details,
                                              const QString& caption, platform::MsgIcon icon,
                                              platform::MsgButtons buttons) override;
    std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) override;
    QString openFileName(QWidget* owner, const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(QWidget* owner, const QString& caption, const QString& folder,
                         const QString& filter) override;
    // Answered from the same queue as the file names.
    QString existingFolder(QWidget* owner, const QString& caption, const QString& folder) override;
    void openUrl(const QUrl& url) override { m_urls.append(url); }

private:
    platform::MsgAnswer answer(const ShownMessage& message);

    QQueue<platform::MsgAnswer> m_answers;
    QQueue<std::optional<QColor>> m_colors;
    QQueue<QString> m_fileNames;
    QList<ShownMessage> m_shown;
    QList<QUrl> m_urls;
};
