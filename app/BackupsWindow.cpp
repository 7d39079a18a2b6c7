/*
 * Shows the change journal's backups as a list, shows what the selected one changed, and restores
 * it after a Yes/No question. The constructor builds two pages in a stack: a framed label for when
 * there are no backups, and a splitter holding the list above a read-only details pane. refresh()
 * copies the journal's backups into m_backups and rebuilds one row per entry in the same order, so
 * a row's index is its backup's index; selectedBackup() depends on that. A selection change runs
 * showSelected(), which fills the details and enables Restore. restoreSelected() runs the restore,
 * then rereads the list and emits restored().
 */
#include "BackupsWindow.h"

#include "AppContext.h"
#include "Dialogs.h"
#include "Messages.h"
#include "TarnStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Indexes of the tree's three columns, in the order of the header labels that retranslate() sets.
enum Column
{
    DateColumn,
    ActionColumn,
    ChangedColumn
};

// Shown for an invalid date and for an empty old or new value in the summary.
const QString kNone = QStringLiteral("–");
// The action column takes what its titles need, but leaves the changes room to be read.
constexpr int kMaxActionWidth = 220;

// Values are data: a line break or tab in one must not break the list's single line.
QString oneLine(QString text)
{
    // Changes the string in place, one character for one, so "a\nb" becomes "a b" and the length
    // stays the same.
    for (QChar& c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return text;
}

// Registry values keep the text after the last backslash, and files keep the text after the last
// slash of either kind. For example, "C:\dir/x.txt" gives 6 from '/' against 2 from '\', so mid(7)
// returns "x.txt". With no separator both searches give -1 and mid(0) returns the whole text.
QString shortName(const ChangeItem& item)
{
    switch (item.kind) {
    case ChangeItem::Kind::RegistryValue:
        return item.what.section(QLatin1Char('\\'), -1);
    case ChangeItem::Kind::File: {
        const qsizetype slash =
            std::max(item.what.lastIndexOf(QLatin1Char('/')), item.what.lastIndexOf(QLatin1Char('\\')));
        return item.what.mid(slash + 1);
    }
    case ChangeItem::Kind::KernelParameter:
    case ChangeItem::Kind::InterfaceMtu:
    case ChangeItem::Kind::ProfileSetting:
        break;
    }
    // Reached by the three kinds that keep their whole name.
    return item.what;
}

} // namespace

BackupsWindow::BackupsWindow(AppContext& context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("BackupsWindow"));
    setStyleSheet(TarnPageStyleSheet());

    // Page 0 of the stack: stands in for the list when the journal holds no backups.
    m_none = new QLabel(this);
    m_none->setObjectName(QStringLiteral("Label_NoBackups"));
    m_none->setTextFormat(Qt::PlainText);
    m_none->setWordWrap(true);
    // Framed like the list it stands for, so the window does not look half built.
    m_none->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_none->setMargin(10);
    m_none->setFrameShape(QFrame::StyledPanel);
    m_none->setFrameShadow(QFrame::Sunken);
    m_none->setBackgroundRole(QPalette::Base);
    m_none->setAutoFillBackground(true);

    // Page 1 of the stack, paired with m_details in the splitter.
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("List_Backups"));
    m_list->setColumnCount(3);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setSectionsMovable(false);

    m_details = new QPlainTextEdit(this);
    m_details->setObjectName(QStringLiteral("Text_BackupChanges"));
    m_details->setReadOnly(true);
    // Read-only, yet reachable and selectable from the keyboard; Tab moves on.
    m_details->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    m_details->setFocusPolicy(Qt::StrongFocus);
    m_details->setTabChangesFocus(true);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_list);
    splitter->addWidget(m_details);
    // The list gets three parts of the spare height and the details get two.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    // refresh() picks the page by index: 0 when m_backups is empty, 1 otherwise.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(m_none);
    m_pages->addWidget(splitter);

    m_restore = new QPushButton(this);
    m_restore->setObjectName(QStringLiteral("Button_Restore"));
    // Without this, Restore would become the default button while it has focus, and Enter would
    // start a restore.
    m_restore->setAutoDefault(false);
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("Button_Close"));
    // Enter closes; a restore is never one key press away.
    m_close->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_restore);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    setTabOrder(m_list, m_details);
    setTabOrder(m_details, m_restore);
    setTabOrder(m_restore, m_close);

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &BackupsWindow::showSelected);
    connect(m_restore, &QPushButton::clicked, this, &BackupsWindow::restoreSelected);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // Texts come first so that refresh() sizes the columns to the translated headers. While
    // m_backups is still empty, retranslate() skips its own resizing.
    retranslate();
    refresh();
    setMinimumSize(480, 320);
    resize(640, 420);
}

BackupsWindow::~BackupsWindow() = default;

void BackupsWindow::retranslate()
{
    setWindowTitle(msg::MESSAGE_BACKUPS_TITLE);
    m_list->setHeaderLabels(
        {msg::MESSAGE_BACKUPS_DATE, msg::MESSAGE_BACKUPS_ACTION, msg::MESSAGE_BACKUPS_CHANGED});
    m_list->setAccessibleName(msg::MESSAGE_BACKUPS_TITLE);
    m_details->setAccessibleName(msg::MESSAGE_BACKUPS_CHANGED);
    m_none->setText(msg::MESSAGE_BACKUPS_NONE);
    m_none->setAccessibleName(msg::MESSAGE_BACKUPS_NONE);
    m_restore->setText(msg::MESSAGE_BACKUPS_RESTORE);
    m_restore->setAccessibleName(msg::MESSAGE_BACKUPS_RESTORE);
    m_close->setText(msg::MESSAGE_BACKUPS_CLOSE);
    m_close->setAccessibleName(msg::MESSAGE_BACKUPS_CLOSE);
    // The headers may have grown or shrunk with the language.
    if (!m_backups.isEmpty()) {
        m_list->resizeColumnToContents(DateColumn);
        m_list->resizeColumnToContents(ActionColumn);
        // Caps the action column: a 300-pixel title column is cut to 220, and the stretched last
        // column takes the rest.
        m_list->setColumnWidth(ActionColumn, std::min(m_list->columnWidth(ActionColumn), kMaxActionWidth));
    }
}

void BackupsWindow::refresh()
{
    // Without a journal the list is empty, so the "no backups" page shows and Restore stays
    // disabled.
    m_backups = m_context.journal ? m_context.journal->backups() : QList<BackupInfo>();
    m_list->clear();
    // Rows are appended in m_backups' order, keeping row index equal to list index.
    for (const BackupInfo& backup : std::as_const(m_backups)) {
        auto* row = new QTreeWidgetItem(m_list);
        row->setText(DateColumn, dateText(backup.created));
        row->setText(ActionColumn, oneLine(backup.title));
        row->setText(ChangedColumn, summaryText(backup.items));
    }
    m_list->resizeColumnToContents(DateColumn);
    m_list->resizeColumnToContents(ActionColumn);
    m_list->setColumnWidth(ActionColumn, std::min(m_list->columnWidth(ActionColumn), kMaxActionWidth));
    // With nothing selected, showSelected() clears the details and disables Restore.
    m_list->clearSelection();
    m_list->setCurrentItem(nullptr);
    m_pages->setCurrentIndex(m_backups.isEmpty() ? 0 : 1);
    showSelected();
}

QString BackupsWindow::dateText(const QDateTime& created)
{
    // An invalid time gives a dash instead of an empty cell.
    if (!created.isValid())
        return kNone;
    return QLocale().toString(created, QLocale::ShortFormat);
}

QString BackupsWindow::summaryText(const QList<ChangeItem>& items)
{
    QStringList parts;
    for (const ChangeItem& item : items) {
        const QString name = oneLine(shortName(item));
        if (item.kind == ChangeItem::Kind::File) {
            // Counts the non-empty lines of each side rather than computing a diff. For example,
            // old "a\nb\n" and new "a\nc\nd" give "−2 +3". When both counts are 0, only the name
            // is shown.
            const qsizetype removed = item.oldText.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
            const qsizetype added = item.newText.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
            QString part = name;
            if (removed > 0 || added > 0)
                part += QStringLiteral(": −%1 +%2").arg(removed).arg(added);
            parts << part;
            continue;
        }
        // Every other kind gives "name: old → new", for example "x: – → 1500" when the old value
        // was empty.
        parts << QStringLiteral("%1: %2 → %3")
                     .arg(name, item.oldText.isEmpty() ? kNone : oneLine(item.oldText),
                          item.newText.isEmpty() ? kNone : oneLine(item.newText));
    }
    // No items give an empty cell.
    return parts.join(QStringLiteral("; "));
}

const BackupInfo* BackupsWindow::selectedBackup() const
{
    // Single selection, so the first item is the only one.
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int row = m_list->indexOfTopLevelItem(selected.first());
    // A row with no matching entry in m_backups gives nullptr, as no selection does.
    return row >= 0 && row < m_backups.size() ? &m_backups.at(row) : nullptr;
}

void BackupsWindow::showSelected()
{
    const BackupInfo* backup = selectedBackup();
    m_details->setPlainText(backup ? DescribeChanges(backup->items) : QString());
    // Restore needs both a selection and a journal, the same two checks restoreSelected() makes.
    m_restore->setEnabled(backup && m_context.journal);
}

void BackupsWindow::restoreSelected()
{
    const BackupInfo* selected = selectedBackup();
    if (!selected || !m_context.journal)
        return;
    // Copied: the list is read afresh below.
    const BackupInfo backup = *selected;
    const QString date = dateText(backup.created);
    // The context's dialogs are used when set; otherwise the platform's default ones are.
    platform::Dialogs& dialogs = m_context.dialogs ? *m_context.dialogs : platform::dialogs();
    // One arg() call, so a "%2" inside the title (data) is never taken for the date.
    if (dialogs.messageBox(this, msg::MESSAGE_BACKUPS_ASK.arg(backup.title, date), m_context.AppTitle,
                           platform::MsgIcon::Question,
                           platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
        return;

    QString error;
    QString linked;
    bool ok = false;
    {
        // The restore's own backup is named after the backup it put back.
        ChangeSession session(m_context.journal, msg::MESSAGE_BACKUP_RESTORE.arg(date));
        // The block ends the session before refresh() reads the backups again.
        ok = m_context.journal->restore(backup.id, &error, &linked);
    }
    // Runs on failure too, because even a partial restore may have changed the journal's list.
    refresh();
    // Even a partial restore may have changed values the main window shows.
    emit restored();
    if (ok)
        dialogs.messageBox(this, msg::MESSAGE_BACKUPS_DONE, m_context.AppTitle,
                           platform::MsgIcon::Information);
    else
        dialogs.messageBox(this,
                           msg::MESSAGE_BACKUPS_FAILED.arg(
                               linked.isEmpty() ? error : msg::MESSAGE_BACKUP_LINK_REFUSED.arg(linked)),
                           m_context.AppTitle, platform::MsgIcon::Error);
}

void BackupsWindow::changeEvent(QEvent* event)
{
    // Only a language change is handled here; every event still goes on to QDialog.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}
