#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QSplitter;
class QTableView;
class QTextEdit;
class QTimer;
class QToolButton;
class QVBoxLayout;
class TMemTable;
class TTranslater;
class TDicoGridModel;

// The dictionary grid: every row with filtering, sorting, duplicate
// clean-up and a post-it pane. Editing a row opens TfmTransEditText. Its
// texts are the developer's own and are not translated.
class TfmTranslate : public QDialog
{
    Q_OBJECT
  public:
    explicit TfmTranslate(QWidget *parent = nullptr);
    ~TfmTranslate() override;

    TTranslater *Translater() const { return FTranslater; }
    // Attaches the translator and its dictionary.
    void SetTranslater(TTranslater *translater);
    // Saves the dictionary; when set, a save button shows and closing asks.
    std::function<void()> SaveDico;
    void SetSaveDico(std::function<void()> save);

    // The commands of the tool bar.
    void CloseAndUpdate();
    void AddRow();
    void DeleteCurrentRow();
    void EditCurrentRow();
    void DeleteDuplicates();
    void FindNextDuplicate();
    void AddToPostit();
    void ApplyFilter();
    void SortOnColumn(int column);

    QTableView *Grid() const { return FGrid; }
    QLineEdit *FilterBox() const { return FFilterBox; }
    QTextEdit *Postit() const { return FPostit; }
    TDicoGridModel *GridModel() const { return FModel; }
    int FilterDelayMs() const;

  protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

  private:
    TMemTable *Dico() const;
    void ClearFilter();
    bool CanClose();
    void Detach();
    void OpenRowEditor();
    void SyncGridToTable();
    void SyncTableToGrid();

    TTranslater *FTranslater = nullptr;
    TDicoGridModel *FModel = nullptr;
    QTableView *FGrid = nullptr;
    QLineEdit *FFilterBox = nullptr;
    QTimer *FFilterTimer = nullptr;
    QTextEdit *FPostit = nullptr;
    QSplitter *FSplitter = nullptr;
    QToolButton *FSaveButton = nullptr;
    std::function<void(TMemTable &)> FPreviousBeforePost;
    bool FAttached = false;
    bool FDetached = false;
    bool FSyncing = false;
    int FLastClickedColumn = 0;
    int FSortColumn = -1;
    bool FSortDescending = false;
};

// The editor of one dictionary row: its ident and one text box per
// language. Rows whose texts are rich text are edited as their source text.
class TfmTransEditText : public QDialog
{
    Q_OBJECT
  public:
    explicit TfmTransEditText(QWidget *parent = nullptr);

    TMemTable *Dico = nullptr;
    TTranslater *Translater = nullptr;
    bool IsRTF = false;
    QTextEdit *orgPostit = nullptr;

    // Builds the language boxes from the current row.
    void Prepare();
    // Writes the boxes into the row and posts it.
    void OkClick();

    QCheckBox *IdentCheck() const { return FIdentCheck; }
    QLineEdit *IdentEdit() const { return FIdentEdit; }
    QPlainTextEdit *Editor(int lang) const
    {
        return lang >= 0 && lang < FEditors.size() ? FEditors[lang] : nullptr;
    }
    int LangCount() const { return int(FEditors.size()); }

  protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

  private:
    void CopyFirst();

    QLabel *FMajLabel = nullptr;
    QCheckBox *FIdentCheck = nullptr;
    QLineEdit *FIdentEdit = nullptr;
    QScrollArea *FTextArea = nullptr;
    QWidget *FTextHost = nullptr;
    QVBoxLayout *FTextLayout = nullptr;
    QTextEdit *FPostit = nullptr;
    QSplitter *FSplitter = nullptr;
    QWidget *FFormatBar = nullptr;
    QList<QPlainTextEdit *> FEditors;
    QPlainTextEdit *FCurrentEditor = nullptr;
    bool FPrepared = false;
};

// Opens the dictionary grid modally over the translator's dictionary.
void ShowTranslationEditor(TTranslater &translater);

// Makes TTranslater::EditTranslations open the dictionary grid.
void InstallTranslationEditor();
