// The editor's main window: the item list of the index with the target texts, the source text
// beside the edit memo, the preview with its width marks, and the commands of the menu
// (saving, switching the target, searching, navigation, merge and clean-up).
#pragma once

#include <QHash>
#include <QMainWindow>

#include <memory>

namespace Ui {
class Form_qLangEditor;
}
namespace platform {
class Dialogs;
}
class TLang;
class ItemListModel;
struct ItemRow;
namespace translation_checks {
class Checker;
struct Findings;
} // namespace translation_checks
class QAction;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTableView;

class TForm_qLangEditor : public QMainWindow
{
    Q_OBJECT
public:
    TForm_qLangEditor(platform::Dialogs& dialogs, QString translationDir, QWidget* parent = nullptr);
    ~TForm_qLangEditor() override;

    QString SearchText;
    std::unique_ptr<TLang> TargetLang;
    std::unique_ptr<TLang> SourceLang;
    QString TargetFile;
    QString SourceFile;
    int SortColumn = -1;

    const QString& translationDir() const { return m_translationDir; }
    QString indexFile() const; // the index in the translation folder, as it is spelt there
    bool isLoaded() const { return m_loaded; }

    // Loads the index, the target and (when named) the source and fills the list. False, after
    // the error has been shown, when a file could not be read; nothing is loaded then.
    bool Button_LoadIndexClick();
    // Writes the index, then the target translation, each replaced whole. False, after the
    // error has been shown, when the folder refuses the files; the old files stay as they were.
    bool Button_SaveTranslationClick();
    void UpdateCounts();

    // Menu commands.
    void Close1Click();
    void Search1Click();
    void ContinueSearch1Click();
    void SearchandReplace1Click();
    void JumptoItem1Click();
    void Menu_FindMissingClick();
    // The next row after the selected one that fails a check or waits for a review; like the
    // search for empty items it stops at the end of the list with a message.
    void Menu_NextProblemClick();
    // The selected item's translation fits the German text as it is now.
    void Menu_MarkReviewedClick();
    void Menu_FirstClick();
    void Menu_NextClick();
    void Menu_PrevClick();
    void Menu_CleanUpClick();
    void Menu_MergeClick();
    void Menu_ChangeToClick(QAction* sender);
    void ListView_ItemsColumnClick(int column);

    // The list: -1 when no row is selected.
    int selectedRow() const;
    void goToRow(int row);   // focus, select, scroll into view, repaint
    void stepToRow(int row); // scroll into view, select

    ItemListModel* model() const { return m_model; }
    QTableView* ListView_Items() const;
    QPlainTextEdit* Memo_Orginal() const;
    QPlainTextEdit* Memo_Edit() const;
    QCheckBox* CheckBox_BRasCRLF() const;
    QLabel* Label_Preview() const;
    QLabel* UniHTMLabel_Preview() const;
    QLabel* TntLabel_PreviewSTART() const;
    QWidget* Shape_Preview1() const;
    QWidget* Shape_Preview2() const;
    QList<QAction*> changeToActions() const;
    QCheckBox* CheckBox_OnlyProblems() const;
    QLabel* Label_Problems() const;
    QAction* action(const QString& objectName) const;

    // The checks of one row, and the file beside the target that keeps the index version each
    // item was last translated or reviewed at.
    translation_checks::Findings findingsOf(int row);
    QString versionsFile() const;
    // The file a save of the loaded target writes: the target itself, or the file of its name in
    // the user's own folder when the target's folder was not the user's to write at the load.
    QString saveFile() const;
    static QString saveFileFor(const QString& targetFile);
    QString statusText(int panel) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void ListView_ItemsChange();
    void Memo_EditChange();
    void applyEdit(int row, const QString& text);
    void placePreview();
    void rebuildChangeToMenu();
    void showError(const QString& text);
    void unload();
    bool writeRowsToTarget(); // the clean-up's rewrite of the target file
    bool makeFolderOf(const QString& file, QString* error);
    void moveTargetTo(const QString& file); // a save went to the user's copy

    void ensureVersions();
    void ensureChecker();
    void forgetChecks();
    bool saveVersions();
    void applyProblemFilter();
    void showProblems();
    int visibleNeighbour(int row, int step) const;

    std::unique_ptr<Ui::Form_qLangEditor> ui;
    platform::Dialogs& m_dialogs;
    QString m_translationDir;
    QString m_saveFile; // settled when the target is loaded
    ItemListModel* m_model = nullptr;
    QLabel* m_status[3] = {nullptr, nullptr, nullptr};
    bool m_loaded = false;
    bool m_filling = false; // the memo is being filled from the selected row
    int m_previewWidth = 0;
    bool m_previewOneLine = false; // the plain preview shows the text unwrapped

    std::unique_ptr<translation_checks::Checker> m_checker;
    std::unique_ptr<TLang> m_german; // read for the checks when the source is another language
    TLang* m_germanLang = nullptr;
    bool m_germanTarget = false;
    QHash<QString, QString> m_versions; // upper-cased item name -> version translated at
    QString m_versionsOf;               // the target file they belong to
};
