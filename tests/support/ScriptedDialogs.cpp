#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

QStringList ScriptedDialogs::texts() const
{
    QStringList list;
    for (const ShownMessage& m : m_shown)
        list.append(m.text);
    return list;
}

void ScriptedDialogs::clear()
{
    m_shown.clear();
    m_answers.clear();
    m_urls.clear();
}

platform::MsgAnswer ScriptedDialogs::messageBox(QWidget*, const QString& text, const QString& caption,
                                                platform::MsgIcon icon, platform::MsgButtons buttons)
{
    return answer(ShownMessage{text, caption, icon, buttons, QString()});
}

platform::MsgAnswer ScriptedDialogs::messageBoxWithDetails(QWidget*, const QString& text,
                                                           const QString& details, const QString& caption,
                                                           platform::MsgIcon icon,
                                                           platform::MsgButtons buttons)
{
    return answer(ShownMessage{text, caption, icon, buttons, details});
}

platform::MsgAnswer ScriptedDialogs::answer(const ShownMessage& message)
{
    const QString& text = message.text;
    const platform::MsgButtons buttons = message.buttons;
    m_shown.append(message);
    if (onMessage)
        onMessage(message);
    if (buttons == platform::MsgButtons::Ok)
        return platform::MsgAnswer::Ok;
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return buttons == platform::MsgButtons::YesNo ? platform::MsgAnswer::No : platform::MsgAnswer::Cancel;
    }
    return m_answers.dequeue();
}

std::optional<QColor> ScriptedDialogs::chooseColor(QWidget*, const QColor&)
{
    if (m_colors.isEmpty()) {
        ADD_FAILURE() << "unexpected colour dialog";
        return std::nullopt;
    }
    return m_colors.dequeue();
}

QString ScriptedDialogs::openFileName(QWidget*, const QString&, const QString&, const QString&)
{
    return m_fileNames.isEmpty() ? QString() : m_fileNames.dequeue();
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString&, const QString&, const QString&)
{
    return m_fileNames.isEmpty() ? QString() : m_fileNames.dequeue();
}

QString ScriptedDialogs::existingFolder(QWidget*, const QString&, const QString&)
{
    return m_fileNames.isEmpty() ? QString() : m_fileNames.dequeue();
}
