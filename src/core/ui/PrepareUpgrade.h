#pragma once

// The developer's packaging tool: builds a package of the program's files
// in the destination folder, adds it with its digest and descriptions to
// the folder's upgrades index, edits the descriptions of published entries,
// deletes entries (and their file on the upload location).

#include "core/Upgrades.h"

#include <QDialog>
#include <QList>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QVBoxLayout;

class TfmPrepareUpgrade : public QDialog
{
    Q_OBJECT

  public:
    explicit TfmPrepareUpgrade(QWidget *parent = nullptr);
    ~TfmPrepareUpgrade() override;

    void SetDestination(const QString &folder);
    QString Destination() const;
    // Name, version, build and the number of languages (one description
    // memo per language on each page).
    void SetUpgradeInformation(const QString &AppName, int V1, int V2, int Bld, int NBLang);
    // The base folder of the package's relative paths.
    void SetRelativePath(const QString &folder);
    QString RelativePath() const { return FRelativePath; }
    // The upload location; a password in it goes to the secret store and
    // the edit shows the location without it.
    void SetFTPUrl(const QString &location);
    // Adds a file unless its source is listed already; destination empty:
    // the source itself (its place under the base folder).
    void AddFile(const QString &source, const QString &destination);
    int FileCount() const;

    QString IndexFile() const;
    // Loads the destination's index (an empty index when there is none).
    void LoadIndex();
    TUpgradesXML *Index() const { return FIndex.get(); }

    // "Create it": the package, its entry, the index saved. Raises on a
    // failure (logged first).
    void CreateIt();
    // The package made last.
    QString LastPackage() const { return FLastPackage; }
    // Selects an entry of the list (-1 none).
    void SelectEntry(int index);
    void ApplyInfos();
    // Deletes the selected entry after the confirmation.
    void DeleteSelected();
    // Uploads (Upload) or deletes (Delete) the file on the upload location;
    // true at once when that is off. Failures are logged and shown.
    bool FtpTransferUpgrade(const QString &fileName, int mode);
    QString LogText() const;

    QTabWidget *pcPages;
    QLineEdit *edDestination;
    QLabel *laDestination, *laDestinationFilename;
    QTableWidget *grFiles;
    QCheckBox *ckBeta;
    QSpinBox *seMinBuild;
    QCheckBox *ckFTP;
    QLineEdit *edFTP;
    QPushButton *btCreate, *btOpenExplorer;
    QList<QPlainTextEdit *> NewInfos, OldInfos;
    QTreeWidget *lvUpgrades;
    QPushButton *btApply, *btDelete;
    QPlainTextEdit *meLog;
    QLabel *sbPanels[3];

  protected:
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

  private:
    void Log(const QString &text);
    void SetStatus(const QString &a, const QString &b, const QString &c);
    void RefreshList();
    void FtpEdited();

    QString FAppName;
    int FV1 = 0, FV2 = 0, FBld = 0, FNBLang = 0;
    QString FRelativePath;
    QString FLastPackage;
    QVBoxLayout *FNewInfoLayout, *FOldInfoLayout;
    std::unique_ptr<TUpgradesXML> FIndex;
    int FNextId = 1;
};
