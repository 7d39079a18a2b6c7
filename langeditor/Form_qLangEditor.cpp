/*
 * Runs the main editor window. It loads an index, a target translation and an optional source
 * translation, shows one row per index item, and lets the user edit each target text with a
 * preview and translation checks. Loading fills both TLang engines and the ItemListModel, and each
 * edit passes through applyEdit, which keeps the model row, the target engine, the previews and
 * the counts in step. A save writes through the target engine and then writes a review record of
 * item versions beside the file; the clean-up instead writes the model's rows straight to the file
 * and reloads. The checker, and the German texts it compares against, are built on the first check
 * and dropped by forgetChecks whenever the rows are replaced.
 */
#include "Form_qLangEditor.h"

#include "Dialogs.h"
#include "EditorIcons.h"
#include "EditorTools.h"
#include "EditorWindowFlags.h"
#include "Form_qLangEditor_JumpTo.h"
#include "Form_qLangEditor_Replace.h"
#include "Form_qLangEditor_SearchFor.h"
#include "Form_qlang3Editor_merge.h"
#include "ItemListModel.h"
#include "LanguageFile.h"
#include "LanguageList.h"
#include "Machine.h"
#include "ProgramData.h"
#include "RichText.h"
#include "TLang.h"
#include "TextHelpers.h"
#include "TranslationChecks.h"
#include "ui_Form_qLangEditor.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>

namespace {

const QString kCaption = QStringLiteral("qLang-Editor");
const QString kCaption3 = QStringLiteral("qLang3-Editor");
const QString kWindowTitle = QStringLiteral("qLang3 - Editor (Version: 1.03)");

// The memo shows line breaks as the text widget knows them; the rows keep CR LF.
QString toMemo(const QString& text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return out;
}

QString fromMemo(const QString& text)
{
    QString out = text;
    // Every LF becomes CR LF, so a text that went through toMemo comes back unchanged: "a\nb"
    // becomes "a\r\nb".
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return out;
}

QString brAsLineBreak(const QString& text)
{
    // Puts a line break before each <br>, so HTML reads line by line in the memo: "x<br>y" becomes
    // "x\r\n<br>y". Memo_EditChange strips the CR LFs again before storing the text.
    return ReplaceAllText(text, QStringLiteral("<br>"), QStringLiteral("\r\n<br>"));
}

// German, the language of the built-in texts, is the file with the base name de-de.
bool isGermanFile(const QString& path)
{
    // Only the part before the first dot counts, in small letters: "C:/t/DE-DE.qlang3" gives
    // "de-de" and is German. An empty path never is.
    return !path.isEmpty() &&
           QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0).toLower() == QLatin1String("de-de");
}

} // namespace

TForm_qLangEditor::TForm_qLangEditor(platform::Dialogs& dialogs, QString translationDir, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::Form_qLangEditor>()), m_dialogs(dialogs),
      m_translationDir(std::move(translationDir))
{
    ui->setupUi(this);
    applyEditorFont(this);
    setWindowIcon(editor_icons::programIcon());
    // The buttons stay hidden. Their handlers are called from the menus, the start dialog and
    // closeEvent.
    ui->Button_LoadIndex->hide();
    ui->Button_SaveTranslation->hide();

    m_model = new ItemListModel(this);
    ui->ListView_Items->setModel(m_model);
    QHeaderView* header = ui->ListView_Items->horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->resizeSection(ItemListModel::ColItem, 288);
    header->resizeSection(ItemListModel::ColTyp, 48);
    header->resizeSection(ItemListModel::ColWidth, 48);
    header->resizeSection(ItemListModel::ColVersion, 60);
    header->resizeSection(ItemListModel::ColCaption, 312);
    QHeaderView* rows = ui->ListView_Items->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is one line of the list's font plus six pixels high.
    rows->setDefaultSectionSize(QFontMetrics(ui->ListView_Items->font()).height() + 6);
    ui->ListView_Items->setStyleSheet(
        QStringLiteral("QTableView { gridline-color: #dde1e6; selection-background-color: #2f6db5; "
                       "selection-color: white; }"));

    ui->Splitter1->setStretchFactor(0, 55);
    ui->Splitter1->setStretchFactor(1, 45);
    // 820 is the window height asked for below. The splitter shares the space under the menu bar
    // 55 to 45, and the first share is rounded.
    const int clientHeight = 820 - menuBar()->sizeHint().height();
    ui->Splitter1->setSizes({int(clientHeight * 0.55 + 0.5), int(clientHeight * 0.45)});

    QFont memoFont = ui->Memo_Edit->font();
    // Both memos use a font one point larger than the default.
    memoFont.setPointSize(memoFont.pointSize() + 1);
    ui->Memo_Edit->setFont(memoFont);
    ui->Memo_Orginal->setFont(memoFont);

    for (int i = 0; i < 3; ++i) {
        // Three status panels. The placeholder texts set here are the same ones UpdateCounts
        // restores while nothing is loaded.
        m_status[i] = new QLabel(this);
        m_status[i]->setMinimumWidth(i == 2 ? 200 : 148);
        m_status[i]->setContentsMargins(6, 1, 6, 1);
        statusBar()->addWidget(m_status[i]);
    }
    m_status[0]->setText(QStringLiteral("IndexItems: XXX"));
    m_status[1]->setText(QStringLiteral("TranslationItems: XXXX"));
    m_status[2]->setText(QStringLiteral("Missing in translation: xxx"));
    m_status[0]->setObjectName(QStringLiteral("StatusPanel_Index"));
    m_status[1]->setObjectName(QStringLiteral("StatusPanel_Translation"));
    m_status[2]->setObjectName(QStringLiteral("StatusPanel_Missing"));

    connect(ui->Close1, &QAction::triggered, this, &TForm_qLangEditor::Close1Click);
    connect(ui->Search1, &QAction::triggered, this, &TForm_qLangEditor::Search1Click);
    connect(ui->ContinueSearch1, &QAction::triggered, this, &TForm_qLangEditor::ContinueSearch1Click);
    connect(ui->SearchandReplace1, &QAction::triggered, this, &TForm_qLangEditor::SearchandReplace1Click);
    connect(ui->JumptoItem1, &QAction::triggered, this, &TForm_qLangEditor::JumptoItem1Click);
    connect(ui->Menu_FindMissing, &QAction::triggered, this, &TForm_qLangEditor::Menu_FindMissingClick);
    connect(ui->Menu_NextProblem, &QAction::triggered, this, &TForm_qLangEditor::Menu_NextProblemClick);
    connect(ui->Menu_MarkReviewed, &QAction::triggered, this, &TForm_qLangEditor::Menu_MarkReviewedClick);
    connect(ui->CheckBox_OnlyProblems, &QCheckBox::toggled, this, &TForm_qLangEditor::applyProblemFilter);
    connect(ui->Menu_First, &QAction::triggered, this, &TForm_qLangEditor::Menu_FirstClick);
    connect(ui->Menu_Next, &QAction::triggered, this, &TForm_qLangEditor::Menu_NextClick);
    connect(ui->Menu_Prev, &QAction::triggered, this, &TForm_qLangEditor::Menu_PrevClick);
    connect(ui->Menu_CleanUp, &QAction::triggered, this, &TForm_qLangEditor::Menu_CleanUpClick);
    connect(ui->Menu_Merge, &QAction::triggered, this, &TForm_qLangEditor::Menu_MergeClick);
    connect(ui->Menu_ChangeTo, &QMenu::triggered, this, &TForm_qLangEditor::Menu_ChangeToClick);
    connect(ui->Button_LoadIndex, &QPushButton::clicked, this, &TForm_qLangEditor::Button_LoadIndexClick);
    connect(ui->Button_SaveTranslation, &QPushButton::clicked, this,
            &TForm_qLangEditor::Button_SaveTranslationClick);
    connect(header, &QHeaderView::sectionClicked, this, &TForm_qLangEditor::ListView_ItemsColumnClick);
    connect(ui->ListView_Items->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TForm_qLangEditor::ListView_ItemsChange);
    connect(ui->Memo_Edit, &QPlainTextEdit::textChanged, this, &TForm_qLangEditor::Memo_EditChange);
    // A resize of the preview's viewport lays the preview out again through eventFilter.
    ui->ScrollBox_Preview->viewport()->installEventFilter(this);
    ui->Label_Problems->setContentsMargins(0, 2, 0, 2);
    // The model gets each row's problems and their descriptions through these callbacks. Each
    // callback builds the checker on first use, so no German file is read until a row is checked.
    m_model->setChecks(
        [this](const ItemRow& row) -> quint8 {
            ensureChecker();
            return m_checker->check(row).problems;
        },
        [this](const ItemRow& row) {
            ensureChecker();
            return translation_checks::Checker::describe(m_checker->check(row));
        });

    // Names for screen readers, taken from the captions above the parts.
    ui->ListView_Items->setAccessibleName(ui->TntLabel_Items->text());
    ui->Memo_Orginal->setAccessibleName(ui->TntLabel_Orginal->text());
    ui->Memo_Edit->setAccessibleName(ui->TntLabel_Edit->text());
    ui->ScrollBox_Preview->setAccessibleName(QStringLiteral("Preview"));
    ui->TntLabel_Orginal->setBuddy(ui->Memo_Orginal);
    ui->TntLabel_Edit->setBuddy(ui->Memo_Edit);

    // Shrinks the window to the screen's free area, less 40 pixels of height, where the screen is
    // smaller.
    QSize wanted(800, 820);
    if (const QScreen* screen = this->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() - QSize(0, 40));
    resize(wanted);
    centreOnScreen(this);
    FormCreate();
}

TForm_qLangEditor::~TForm_qLangEditor() = default;

void TForm_qLangEditor::FormCreate()
{
    // Gives the window fresh engines and no file before any load. A SortColumn of -1 means the
    // list has not been sorted.
    TargetLang = std::make_unique<TLang>();
    SourceLang = std::make_unique<TLang>();
    TargetFile.clear();
    SourceFile.clear();
    SortColumn = -1;
    SearchText.clear();
    ui->Label_Preview->hide();
    ui->UniHTMLabel_Preview->hide();
    ui->Shape_Preview1->hide();
    ui->Shape_Preview2->hide();
}

QTableView* TForm_qLangEditor::ListView_Items() const
{
    return ui->ListView_Items;
}
QPlainTextEdit* TForm_qLangEditor::Memo_Orginal() const
{
    return ui->Memo_Orginal;
}
QPlainTextEdit* TForm_qLangEditor::Memo_Edit() const
{
    return ui->Memo_Edit;
}
QCheckBox* TForm_qLangEditor::CheckBox_BRasCRLF() const
{
    return ui->CheckBox_BRasCRLF;
}
QLabel* TForm_qLangEditor::Label_Preview() const
{
    return ui->Label_Preview;
}
QLabel* TForm_qLangEditor::UniHTMLabel_Preview() const
{
    return ui->UniHTMLabel_Preview;
}
QLabel* TForm_qLangEditor::TntLabel_PreviewSTART() const
{
    return ui->TntLabel_PreviewSTART;
}
QWidget* TForm_qLangEditor::Shape_Preview1() const
{
    return ui->Shape_Preview1;
}
QWidget* TForm_qLangEditor::Shape_Preview2() const
{
    return ui->Shape_Preview2;
}
QList<QAction*> TForm_qLangEditor::changeToActions() const
{
    return ui->Menu_ChangeTo->actions();
}

QCheckBox* TForm_qLangEditor::CheckBox_OnlyProblems() const
{
    return ui->CheckBox_OnlyProblems;
}
QLabel* TForm_qLangEditor::Label_Problems() const
{
    return ui->Label_Problems;
}
QAction* TForm_qLangEditor::action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

QString TForm_qLangEditor::statusText(int panel) const
{
    // Panel 0 shows the index count, 1 the translation count and 2 the missing count; any other
    // number gives an empty string.
    return panel >= 0 && panel < 3 ? m_status[panel]->text() : QString();
}

QString TForm_qLangEditor::indexFile() const
{
    // The index always comes from the translation folder, whatever folder the target file is in.
    return langfile::PathNoCase(m_translationDir, QStringLiteral("Index.txt"));
}

void TForm_qLangEditor::showError(const QString& text)
{
    m_dialogs.messageBox(this, text, kCaption3, platform::MsgIcon::Error);
}

void TForm_qLangEditor::unload()
{
    // Drops everything held from a file. With m_loaded false, a later save writes nothing.
    m_loaded = false;
    setWindowTitle(kWindowTitle);
    forgetChecks();
    m_versions.clear();
    m_versionsOf.clear();
    m_model->clear();
    TargetLang = std::make_unique<TLang>();
    SourceLang = std::make_unique<TLang>();
    // Blocked so that clearing the memo does not reach Memo_EditChange as an edit.
    const QSignalBlocker block(ui->Memo_Edit);
    ui->Memo_Edit->clear();
    ui->Memo_Orginal->clear();
    ui->Label_Preview->hide();
    ui->UniHTMLabel_Preview->hide();
    ui->Shape_Preview1->hide();
    ui->Shape_Preview2->hide();
}

// ---------------------------------------------------------------------------------------------
// Load and save

bool TForm_qLangEditor::Button_LoadIndexClick()
{
    // All three files are read before anything is replaced; a file that cannot be read leaves
    // nothing loaded, so no later save can write one language's lines under another's name.
    QStringList indexLines, targetLines, sourceLines;
    QString error;
    if (!langfile::ReadLines(indexFile(), indexLines, &error) ||
        !langfile::ReadLines(TargetFile, targetLines, &error) ||
        (!SourceFile.isEmpty() && !langfile::ReadLines(SourceFile, sourceLines, &error))) {
        unload();
        UpdateCounts();
        showError(error);
        return false;
    }
    // Where the saves go is settled with the file: a folder that refuses a write later is an
    // error to report, not a reason to write elsewhere.
    m_saveFile = saveFileFor(TargetFile);
    // The engines are filled only here, after all three reads have succeeded. The source engine
    // gets no index because its texts are only looked up by item name.
    TargetLang->SetIndexLines(indexLines);
    TargetLang->SetTranslationLines(targetLines);
    SourceLang->SetIndexLines({});
    SourceLang->SetTranslationLines(sourceLines);
    m_loaded = true;

    std::vector<ItemRow> rows;
    rows.reserve(size_t(indexLines.size()));
    QString owner, component, indexError;
    bool complete = true;
    for (const QString& line : indexLines) {
        // A blank index line gives no row. A line without "=" gives a row with an empty item name.
        if (line.trimmed().isEmpty())
            continue;
        ItemRow row;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        row.Item = eq < 0 ? QString() : line.left(eq);
        TLang::SplitItemName(row.Item, owner, component);
        bool html = false;
        // A failed index entry stops the list at that point: the rows read so far are shown, and
        // the error is reported once the list is set up.
        if (!TargetLang->ReadIndexEntry(owner, component, row.Version, row.Width, html, &indexError)) {
            complete = false;
            break;
        }
        row.Typ = html ? QStringLiteral("HTML") : QStringLiteral("Text");
        // The row's caption is the target's current text for the item.
        row.Caption = TargetLang->ReadItem(owner, component);
        rows.push_back(std::move(row));
    }
    {
        // Blocked so that clearing the memo does not count as an edit of the previously selected
        // row.
        const QSignalBlocker block(ui->Memo_Edit);
        ui->Memo_Edit->clear();
        ui->Memo_Orginal->clear();
    }
    m_model->setRows(std::move(rows));
    forgetChecks(); // the German texts are read afresh for the new rows
    ui->ListView_Items->horizontalHeader()->setSortIndicatorShown(false);
    UpdateCounts();
    if (ui->CheckBox_OnlyProblems->isChecked())
        applyProblemFilter();

    if (m_model->size() > 0) {
        // Selecting row 0 fills the memos and the preview through ListView_ItemsChange.
        stepToRow(0);
        const QFontMetrics fm(ui->ListView_Items->font());
        int widest = 0;
        for (int r = 0; r < m_model->size(); ++r)
            widest = qMax(widest, fm.horizontalAdvance(m_model->row(r).Item));
        // Room for the row picture beside the name as well as the cell's margins; at most half
        // the list, so that the texts keep their room (the column can still be widened).
        const int itemWidth = qMin(widest + 28 + ui->ListView_Items->iconSize().width(),
                                   qMax(288, ui->ListView_Items->viewport()->width() / 2));
        if (widest + 28 > 0)
            ui->ListView_Items->horizontalHeader()->resizeSection(ItemListModel::ColItem, itemWidth);
        rebuildChangeToMenu();
        setWindowTitle(kWindowTitle + QStringLiteral(" ; ") + QDir::toNativeSeparators(TargetFile));
    }
    if (!complete)
        showError(indexError);
    // Returns true even when the index stopped early, because the rows read before the faulty
    // entry are loaded and can be edited.
    return true;
}

bool TForm_qLangEditor::Button_SaveTranslationClick()
{
    if (!m_loaded)
        return true; // nothing of a file is held, so there is nothing to write
    QString error;
    const QString target = saveFile();
    // The folder is made first because the save file may sit in the user's writable folder, which
    // may not exist yet. The index is written beside the saved translation.
    if (!makeFolderOf(target, &error) ||
        !TargetLang->SaveFiles(
            target, langfile::PathNoCase(QFileInfo(target).path(), QStringLiteral("Index.txt")), &error)) {
        showError(error);
        return false;
    }
    // After a save into the writable folder, that copy becomes the target, so later loads, menus
    // and the review record follow it.
    moveTargetTo(target);
    // The review record is written after the translation. If it fails, the result is still false,
    // and that keeps the window from closing.
    return saveVersions();
}

QString TForm_qLangEditor::saveFile() const
{
    return m_saveFile;
}

QString TForm_qLangEditor::saveFileFor(const QString& targetFile)
{
    // An empty target gives an empty save path.
    if (targetFile.isEmpty())
        return {};
    const QFileInfo target(targetFile);
    const QString folder = TranslationWriteDir(target.path());
    // When the writable folder is the target's own folder, the file is saved in place. Otherwise
    // it is saved into the writable folder under the same file name.
    if (QDir::cleanPath(folder) == QDir::cleanPath(target.path()))
        return targetFile;
    return langfile::PathNoCase(folder, target.fileName());
}

bool TForm_qLangEditor::makeFolderOf(const QString& file, QString* error)
{
    const QString folder = QFileInfo(file).path();
    if (QDir().mkpath(folder))
        return true;
    *error = QStringLiteral("The folder \"%1\" could not be created.").arg(QDir::toNativeSeparators(folder));
    return false;
}

void TForm_qLangEditor::moveTargetTo(const QString& file)
{
    if (file == TargetFile)
        return;
    // From now on the user's copy is the file being edited, its review record beside it.
    if (m_versionsOf == TargetFile)
        m_versionsOf = file;
    TargetFile = file;
    setWindowTitle(kWindowTitle + QStringLiteral(" ; ") + QDir::toNativeSeparators(TargetFile));
    rebuildChangeToMenu();
}

void TForm_qLangEditor::UpdateCounts()
{
    // Without a file, the panels show their placeholders rather than counts of empty lists.
    if (!m_loaded) {
        m_status[0]->setText(QStringLiteral("IndexItems: XXX"));
        m_status[1]->setText(QStringLiteral("TranslationItems: XXXX"));
        m_status[2]->setText(QStringLiteral("Missing in translation: xxx"));
        return;
    }
    m_status[0]->setText(QStringLiteral("Items in Index: %1").arg(TargetLang->IndexLines().size()));
    m_status[1]->setText(
        QStringLiteral("Items in Translation: %1").arg(TargetLang->TranslationLines().size()));
    m_status[2]->setText(QStringLiteral("Items missing in Translation: %1").arg(m_model->missingCount()));
}

void TForm_qLangEditor::Close1Click()
{
    close();
}

void TForm_qLangEditor::closeEvent(QCloseEvent* event)
{
    // Closing always tries to save first. If the user declines to lose the changes, ignoring the
    // event keeps the window open.
    if (!Button_SaveTranslationClick()) {
        // The error has been shown; closing now would throw the translator's work away.
        const platform::MsgAnswer answer = m_dialogs.messageBox(
            this,
            QStringLiteral("The translation could not be saved.\r\nClose the editor anyway and lose "
                           "the changes?"),
            kCaption3, platform::MsgIcon::Question, platform::MsgButtons::YesNo);
        if (answer != platform::MsgAnswer::Yes) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void TForm_qLangEditor::rebuildChangeToMenu()
{
    // The entry that asked for the switch is still being handled: its object goes later.
    for (QAction* old : ui->Menu_ChangeTo->actions()) {
        ui->Menu_ChangeTo->removeAction(old);
        old->deleteLater();
    }
    FindLanguageFiles(TranslationReadDirs(m_translationDir));
    for (const QString& name : LanguageFiles) {
        QString caption = name.trimmed();
        // An "&" in a language name would mark a keyboard shortcut in the menu, so it is removed
        // from the caption.
        caption.remove(QLatin1Char('&'));
        QAction* action = ui->Menu_ChangeTo->addAction(caption);
        action->setData(1); // the entries carry 1; the menu's own title is no language
        action->setIconVisibleInMenu(false);
    }
}

void TForm_qLangEditor::Menu_ChangeToClick(QAction* sender)
{
    if (!sender || sender->data().toInt() <= 0)
        return;
    // Switching without the save would lose the edits; the error has been shown.
    if (!Button_SaveTranslationClick())
        return;
    // Any "&" in the displayed text is removed before the text is used as a file name.
    QString name = sender->text();
    name.remove(QLatin1Char('&'));
    // The entries are base names in small letters; the file may be written in capitals. The
    // user's own translation of the name is the one listed.
    name = name.trimmed();
    TargetFile = platform::findPathCaseInsensitive(ListedLanguageFolder(m_translationDir, name) +
                                                   QLatin1Char('/') + name + QStringLiteral(".qlang3"));
    // A failed load leaves nothing loaded and shows its own error.
    Button_LoadIndexClick();
}

// ---------------------------------------------------------------------------------------------
// The list, the memos and the preview

int TForm_qLangEditor::selectedRow() const
{
    const QModelIndexList rows = ui->ListView_Items->selectionModel()->selectedRows();
    // Returns the first selected row, or -1 when none is selected.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TForm_qLangEditor::goToRow(int row)
{
    if (row < 0 || row >= m_model->size())
        return;
    const QModelIndex index = m_model->index(row, 0);
    // Selecting the row emits selectionChanged, so ListView_ItemsChange fills the memos. stepToRow
    // does the same but scrolls before selecting and does not force a repaint.
    ui->ListView_Items->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                     QItemSelectionModel::Rows);
    ui->ListView_Items->scrollTo(index);
    ui->ListView_Items->viewport()->update();
}

void TForm_qLangEditor::stepToRow(int row)
{
    if (row < 0 || row >= m_model->size())
        return;
    const QModelIndex index = m_model->index(row, 0);
    ui->ListView_Items->scrollTo(index);
    ui->ListView_Items->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                     QItemSelectionModel::Rows);
}

void TForm_qLangEditor::ListView_ItemsChange()
{
    {
        const QSignalBlocker block(ui->Memo_Edit);
        // Blocked so that clearing the memo does not count as an edit of the newly selected row.
        ui->Memo_Edit->clear();
    }
    const int r = selectedRow();
    if (r < 0)
        return;
    // The row left behind goes out of the filtered list once it has no problem any more.
    if (ui->CheckBox_OnlyProblems->isChecked())
        applyProblemFilter();
    const ItemRow& row = m_model->row(r);
    const bool html = row.isHtml();
    // The <br> rule applies only to HTML rows, and only while its checkbox is set.
    const bool brRule = html && ui->CheckBox_BRasCRLF->isChecked();

    QString owner, component;
    TLang::SplitItemName(row.Item, owner, component);
    // With no source file (editing alone), this text is empty.
    QString source = SourceLang->ReadItem(owner, component);
    if (brRule)
        source = brAsLineBreak(source);
    ui->Memo_Orginal->setPlainText(toMemo(source));

    const QString caption = row.Caption;
    // While m_filling is set, Memo_EditChange ignores the change. For rows under the <br> rule,
    // the memo text differs from the stored caption.
    m_filling = true;
    ui->Memo_Edit->setPlainText(toMemo(brRule ? brAsLineBreak(caption) : caption));
    m_filling = false;
    // Filling the memo counts as an edit (so the item gets its line in the target), with the
    // row's own text: showing an item never changes it.
    applyEdit(r, caption);

    m_previewWidth = row.Width;
    ensureChecker();
    // Whether the text fits on one line is checked only for plain-text rows.
    m_previewOneLine = !html && m_checker->isOneLine(row);
    showProblems();
    ui->TntLabel_PreviewSTART->setText(html ? QStringLiteral("Preview (HTML):")
                                            : QStringLiteral("Preview (Text):"));
    ui->Label_Preview->setVisible(!html);
    ui->UniHTMLabel_Preview->setVisible(html);
    placePreview();
}

void TForm_qLangEditor::Memo_EditChange()
{
    if (m_filling)
        return;
    const int r = selectedRow();
    if (r < 0)
        return;
    QString text = fromMemo(ui->Memo_Edit->toPlainText());
    // The reverse of brAsLineBreak removes every CR LF, including any the user typed: "x\r\n<br>y"
    // is stored as "x<br>y".
    if (m_model->row(r).isHtml() && ui->CheckBox_BRasCRLF->isChecked())
        text.remove(QLatin1String("\r\n"));
    // The translator's own edit is made against the German text as it is now.
    ensureVersions();
    // Records the version of the German text the translator worked against, unless the target is
    // the German file itself. An edit overwrites any earlier record for the item.
    if (!m_germanTarget)
        m_versions.insert(m_model->row(r).Item.toUpper(), m_model->row(r).Version);
    applyEdit(r, text);
    // Only this row's check is computed again.
    m_model->recheckRow(r);
    showProblems();
}

void TForm_qLangEditor::applyEdit(int r, const QString& text)
{
    m_model->setCaption(r, text);
    ui->Label_Preview->setText(toMemo(text));
    // Markup that would load a file, a device or an address is previewed as written.
    ui->UniHTMLabel_Preview->setText(richtext::ForRichTextLabel(text));
    QString owner, component;
    TLang::SplitItemName(m_model->row(r).Item, owner, component);
    // Once written to the engine, the item's text is part of the next save.
    TargetLang->WriteItem(owner, component, text);
    UpdateCounts();
    showProblems();
    placePreview();
}

void TForm_qLangEditor::placePreview()
{
    QLabel* heading = ui->TntLabel_PreviewSTART;
    // ListView_ItemsChange has already chosen which label is shown.
    QLabel* preview =
        ui->UniHTMLabel_Preview->isVisibleTo(ui->Panel_Preview) ? ui->UniHTMLabel_Preview : ui->Label_Preview;
    const int viewportWidth = ui->ScrollBox_Preview->viewport()->width();
    heading->move(8, 4);
    heading->resize(qMax(heading->sizeHint().width(), 200), heading->sizeHint().height());
    const int top = heading->y() + 16;
    int left = 8;
    int width = viewportWidth - 16;
    // A positive width lays the text out at that width between two bars. For a width of 100, the
    // text runs from 16 to 116, the bars stand at 8 and 124, and the panel is at least max(132,
    // 124) = 132 wide.
    const bool marks = m_previewWidth > 0;
    if (marks) {
        left = 16;
        width = m_previewWidth;
    }
    // A zero or negative width is raised to 1 for the layout calls below.
    width = qMax(width, 1);
    // A caption of a one-line control is shown on one line, as the program shows it: one too
    // long for its width runs past the second bar instead of wrapping inside the bars.
    const bool oneLine = marks && m_previewOneLine && preview == ui->Label_Preview;
    ui->Label_Preview->setWordWrap(!oneLine);
    int height = 0;
    if (oneLine) {
        width = qMax(width, preview->sizeHint().width());
        height = qMax(preview->sizeHint().height(), QFontMetrics(preview->font()).height());
    } else {
        height = qMax(preview->heightForWidth(width), QFontMetrics(preview->font()).height());
    }
    preview->setGeometry(left, top, width, height);
    ui->Shape_Preview1->setVisible(marks);
    ui->Shape_Preview2->setVisible(marks);
    if (marks) {
        ui->Shape_Preview1->setGeometry(8, top, 2, height);
        ui->Shape_Preview2->setGeometry(m_previewWidth + 24, top, 2, height);
    }
    const int right = qMax(marks ? m_previewWidth + 32 : left + width, left + width + 8);
    // The panel can grow past the viewport, so the scroll box scrolls when the preview is long or
    // wide.
    ui->Panel_Preview->resize(qMax(viewportWidth, right),
                              qMax(ui->ScrollBox_Preview->viewport()->height(), top + height + 6));
}

bool TForm_qLangEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->ScrollBox_Preview->viewport() && event->type() == QEvent::Resize)
        placePreview();
    // The event is always passed on, so the viewport still handles its own resize.
    return QMainWindow::eventFilter(watched, event);
}

void TForm_qLangEditor::ListView_ItemsColumnClick(int column)
{
    SortColumn = column;
    // Hidden rows are tracked by row number, so the filter is applied again after sorting moves
    // the rows.
    m_model->sort(column);
    ui->ListView_Items->horizontalHeader()->setSortIndicatorShown(true);
    ui->ListView_Items->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    if (ui->CheckBox_OnlyProblems->isChecked())
        applyProblemFilter();
    const int r = selectedRow();
    if (r >= 0)
        ui->ListView_Items->scrollTo(m_model->index(r, 0));
}

// ---------------------------------------------------------------------------------------------
// Search, replace, jump and navigation

void TForm_qLangEditor::Search1Click()
{
    QString text;
    {
        // The scope closes the dialog before the search runs.
        TForm_qLangEditor_SearchFor window(this);
        window.exec();
        text = window.searchText();
    }
    if (!text.isEmpty()) {
        SearchText = text;
        ContinueSearch1Click();
    }
}

void TForm_qLangEditor::ContinueSearch1Click()
{
    if (SearchText.isEmpty())
        return;
    // The search starts after the selection, or at row 0 when nothing is selected. From the last
    // row it stops without a message.
    const int start = selectedRow() + 1;
    if (start >= m_model->size())
        return;
    const int found = editor_tools::findTextFrom(*m_model, start, SearchText);
    if (found >= 0)
        goToRow(found);
    else
        m_dialogs.messageBox(this, QStringLiteral("Text not found."), kCaption,
                             platform::MsgIcon::Information);
}

void TForm_qLangEditor::JumptoItem1Click()
{
    QString text;
    {
        TForm_qLangEditor_JumpTo window(this);
        window.exec();
        text = window.jumpText().trimmed();
    }
    if (text.isEmpty())
        return;
    // Unlike the text search, the jump includes the selected row itself.
    const int found = editor_tools::findItemFrom(*m_model, qMax(0, selectedRow()), text);
    if (found >= 0)
        goToRow(found);
    else
        m_dialogs.messageBox(this, QStringLiteral("No ItemID found matching this text."), kCaption,
                             platform::MsgIcon::Information);
}

void TForm_qLangEditor::Menu_FindMissingClick()
{
    const int start = selectedRow() + 1;
    if (start >= m_model->size())
        return;
    const int found = editor_tools::findEmptyFrom(*m_model, start);
    if (found >= 0)
        goToRow(found);
    else
        m_dialogs.messageBox(this, QStringLiteral("No (more) empty items found."), kCaption3,
                             platform::MsgIcon::Information);
}

void TForm_qLangEditor::SearchandReplace1Click()
{
    QString search, replacement;
    {
        TForm_qLangEditor_Replace window(this);
        window.exec();
        search = window.TntEdit1()->text();
        replacement = window.TntEdit2()->text();
    }
    if (search.isEmpty())
        return;
    const int count =
        editor_tools::replaceAll(*m_model, search, replacement, [this](int r, const QString& text) {
            QString owner, component;
            TLang::SplitItemName(m_model->row(r).Item, owner, component);
            TargetLang->WriteItem(owner, component, text);
        });
    // The memos show the selected item's new text, so that the next keystroke does not bring
    // the old one back.
    ListView_ItemsChange();
    UpdateCounts();
    m_dialogs.messageBox(
        this,
        ReplaceAllText(count == 1 ? QStringLiteral("%1 Item has been changed in current Translation!")
                                  : QStringLiteral("%1 Items have been changed in current Translation!"),
                       QStringLiteral("%1"), QString::number(count)),
        kCaption, platform::MsgIcon::Information);
}

void TForm_qLangEditor::Menu_FirstClick()
{
    if (m_model->size() > 0)
        goToRow(0);
}

void TForm_qLangEditor::Menu_NextClick()
{
    if (m_model->size() == 0)
        return;
    // Rows hidden by the problem filter are skipped.
    const int next = visibleNeighbour(selectedRow(), 1);
    if (next >= 0)
        stepToRow(next);
}

void TForm_qLangEditor::Menu_PrevClick()
{
    if (m_model->size() == 0)
        return;
    const int r = selectedRow();
    // At row 0, or with no selection, there is no previous row, so nothing happens.
    if (r > 0) {
        const int previous = visibleNeighbour(r, -1);
        if (previous >= 0)
            stepToRow(previous);
    }
}

// ---------------------------------------------------------------------------------------------
// Clean-up and merge

bool TForm_qLangEditor::writeRowsToTarget()
{
    // The new file replaces the old one in one step: a failure or a crash while writing
    // leaves the old translation whole instead of no translation at all.
    QString error;
    const QString target = saveFile();
    // The lines follow the list order, so after a sort the file is written in the sorted order.
    if (!makeFolderOf(target, &error) ||
        !langfile::WriteFileAtomic(target, langfile::EncodeTranslation(editor_tools::cleanUpLines(*m_model)),
                                   &error)) {
        showError(error);
        return false;
    }
    moveTargetTo(target);
    return true;
}

void TForm_qLangEditor::Menu_CleanUpClick()
{
    if (!m_loaded)
        return;
    // The reload makes the engine and the list match the file just written.
    if (writeRowsToTarget())
        Button_LoadIndexClick();
}

void TForm_qLangEditor::Menu_MergeClick()
{
    if (!m_loaded)
        return; // no target to merge into
    TForm_qlang3Editor_merge window(m_dialogs, m_translationDir, this);
    window.exec();
    if (!window.confirmed())
        return;
    QStringList lines;
    QString error;
    if (!langfile::ReadLines(window.fileName(), lines, &error)) {
        showError(error);
        return;
    }
    const int count = editor_tools::mergeLines(
        *m_model, lines, window.filterLines(), window.overwrite(), [this](int r, const QString& text) {
            // The engine follows the rows, should the
            // clean-up below fail to write.
            QString owner, component;
            TLang::SplitItemName(m_model->row(r).Item, owner, component);
            TargetLang->WriteItem(owner, component, text);
        });
    // The clean-up writes the merged texts and reloads. If the write fails, the engine still holds
    // them for the next save.
    Menu_CleanUpClick();
    UpdateCounts();
    m_dialogs.messageBox(this, QStringLiteral("Items changed/merged: ") + QString::number(count), kCaption3,
                         platform::MsgIcon::Information);
}

// ---------------------------------------------------------------------------------------------
// Translation checks

QString TForm_qLangEditor::versionsFile() const
{
    // The review record sits beside the target, as in "de-at.qlang3.versions".
    return TargetFile.isEmpty() ? QString() : TargetFile + QStringLiteral(".versions");
}

void TForm_qLangEditor::forgetChecks()
{
    // The German engine may be SourceLang, so only the pointer is cleared and the source is left
    // alone.
    m_checker.reset();
    m_german.reset();
    m_germanLang = nullptr;
    // Makes the model drop its cached results, so the rows are checked again with a new checker.
    m_model->recheck();
}

void TForm_qLangEditor::ensureVersions()
{
    // Worked out on every call because the target can change through a switch or a save into the
    // writable folder.
    m_germanTarget = isGermanFile(TargetFile);
    // A reload of the same file (the clean-up's) keeps the reviews not saved yet.
    if (m_versionsOf == TargetFile)
        return;
    m_versions.clear();
    m_versionsOf = TargetFile;
    const QString path = versionsFile();
    QStringList lines;
    // A missing or unreadable record leaves no versions.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !langfile::ReadLines(path, lines))
        return; // no item has been translated with this editor yet
    QString name;
    for (const QString& line : lines) {
        // Lines without a name are skipped. For names that differ only in letter case, the first
        // one wins.
        if (!langfile::LineName(line, name) || name.isEmpty())
            continue;
        const QString key = name.toUpper();
        if (!m_versions.contains(key))
            m_versions.insert(key, line.mid(name.size() + 1));
    }
}

void TForm_qLangEditor::ensureChecker()
{
    if (m_checker)
        return;
    ensureVersions();
    if (isGermanFile(SourceFile)) {
        // A German source is reused rather than reading de-de a second time.
        m_germanLang = SourceLang.get();
    } else {
        // The German texts are read when the first row is checked, not with the list.
        m_german = std::make_unique<TLang>();
        // The German texts are always read from the translation folder.
        const QString path = langfile::PathNoCase(m_translationDir, QStringLiteral("de-de.qlang3"));
        QStringList lines;
        if (QFileInfo(path).isFile() && langfile::ReadLines(path, lines))
            m_german->SetTranslationLines(lines);
        m_germanLang = m_german.get();
    }
    // forgetChecks drops the checker together with the German engine it reads through this
    // pointer.
    TLang* german = m_germanLang;
    m_checker = std::make_unique<translation_checks::Checker>(
        ui->Label_Preview->font(),
        [german](const QString& item) {
            QString owner, component;
            TLang::SplitItemName(item, owner, component);
            return german->ReadItem(owner, component);
        },
        m_germanTarget, &m_versions);
}

translation_checks::Findings TForm_qLangEditor::findingsOf(int row)
{
    if (row < 0 || row >= m_model->size())
        return {};
    ensureChecker();
    return m_checker->check(m_model->row(row));
}

bool TForm_qLangEditor::saveVersions()
{
    ensureVersions();
    if (m_germanTarget)
        return true; // the German texts are the source; nothing is translated from them
    // Each translated item keeps the version it was translated at; one seen here for the first
    // time counts as translated from the German text of now.
    QStringList lines;
    lines.reserve(m_model->size());
    for (int r = 0; r < m_model->size(); ++r) {
        const ItemRow& row = m_model->row(r);
        // Items with no text get no entry in the record.
        if (ItemListModel::isMissingText(row.Caption))
            continue;
        const QString key = row.Item.toUpper();
        auto found = m_versions.constFind(key);
        if (found == m_versions.constEnd())
            found = m_versions.insert(key, row.Version);
        lines << row.Item + QLatin1Char('=') + found.value();
    }
    const QString path = versionsFile();
    QStringList onDisk;
    // A record that is already identical on disk is not rewritten.
    if (QFileInfo(path).isFile() && langfile::ReadLines(path, onDisk) && onDisk == lines)
        return true;
    // With nothing to record and no existing file, no empty file is created.
    if (lines.isEmpty() && !QFileInfo(path).exists())
        return true;
    QString error;
    if (!langfile::WriteFileAtomic(path, langfile::EncodeTranslation(lines), &error)) {
        showError(error);
        return false;
    }
    return true;
}

void TForm_qLangEditor::applyProblemFilter()
{
    QTableView* list = ui->ListView_Items;
    const bool only = ui->CheckBox_OnlyProblems->isChecked();
    const int current = selectedRow();
    for (int r = 0; r < m_model->size(); ++r) {
        // The selected row stays, so that mending its last problem does not take it away.
        const bool hide = only && r != current && m_model->problems(r) == 0;
        // Only rows whose state changes are touched.
        if (list->isRowHidden(r) != hide)
            list->setRowHidden(r, hide);
    }
    if (current >= 0)
        list->scrollTo(m_model->index(current, 0));
}

int TForm_qLangEditor::visibleNeighbour(int row, int step) const
{
    // Walks in the step's direction and skips hidden rows. It returns -1 past either end; from row
    // -1 with step 1 it starts at row 0.
    for (int r = row + step; r >= 0 && r < m_model->size(); r += step)
        if (!ui->ListView_Items->isRowHidden(r))
            return r;
    return -1;
}

void TForm_qLangEditor::showProblems()
{
    const int r = selectedRow();
    QString text;
    bool problems = false;
    // Items with no text show no check result.
    if (r >= 0 && !ItemListModel::isMissingText(m_model->row(r).Caption)) {
        const QStringList lines = translation_checks::Checker::describe(findingsOf(r));
        problems = !lines.isEmpty();
        // Each finding becomes a bulleted line.
        text = problems ? QStringLiteral("\u2022 ") + lines.join(QStringLiteral("\n\u2022 "))
                        : QStringLiteral("Checks: no problems found.");
    }
    ui->Label_Problems->setText(text);
    ui->Label_Problems->setStyleSheet(problems ? QStringLiteral("color: #a31f1a;")
                                               : QStringLiteral("color: #4d5560;"));
}

void TForm_qLangEditor::Menu_NextProblemClick()
{
    for (int r = selectedRow() + 1; r < m_model->size(); ++r) {
        if (m_model->problems(r) != 0) {
            // A row with a problem can still be hidden if the filter has not been applied since it
            // changed, so it is shown before the jump.
            if (ui->ListView_Items->isRowHidden(r))
                ui->ListView_Items->setRowHidden(r, false);
            goToRow(r);
            return;
        }
    }
    m_dialogs.messageBox(this, QStringLiteral("No (more) items with problems found."), kCaption3,
                         platform::MsgIcon::Information);
}

void TForm_qLangEditor::Menu_MarkReviewedClick()
{
    const int r = selectedRow();
    if (r < 0)
        return;
    ensureVersions();
    const ItemRow& row = m_model->row(r);
    // A German target, or an item with no text, has nothing to review.
    if (m_germanTarget || ItemListModel::isMissingText(row.Caption))
        return;
    // Recording the current version marks the item as reviewed against the German text as it is
    // now.
    m_versions.insert(row.Item.toUpper(), row.Version);
    m_model->recheckRow(r);
    showProblems();
}
