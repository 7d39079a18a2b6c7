// The backups window: the dated backups the change journal keeps of the target, what each one
// changed, and the way back to the state before any of them.
#pragma once

#include "ChangeJournal.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
struct AppContext;

class BackupsWindow : public QDialog
{
    Q_OBJECT
public:
    BackupsWindow(AppContext& context, QWidget* parent = nullptr);
    ~BackupsWindow() override;

    // Sets every text from the message table; called again after a language switch.
    void retranslate();
    // Reads the journal's backups afresh; nothing is selected afterwards.
    void refresh();

    // How a backup's time is shown, in the list and in the restore question.
    static QString dateText(const QDateTime& created);
    // One line for the list: each item's short name with its old and new value.
    static QString summaryText(const QList<ChangeItem>& items);

signals:
    // A restore has run (wholly or in part): the target's values may differ from what the
    // main window shows.
    void restored();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showSelected();
    void restoreSelected();
    const BackupInfo* selectedBackup() const;

    AppContext& m_context;
    QList<BackupInfo> m_backups;

    QStackedWidget* m_pages = nullptr;
    QLabel* m_none = nullptr;
    QTreeWidget* m_list = nullptr;
    QPlainTextEdit* m_details = nullptr;
    QPushButton* m_restore = nullptr;
    QPushButton* m_close = nullptr;
};
