#pragma once

// The upgrade wizard: an introduction page, the choice among the packages
// newer than the program, and a last page that says where the verified
// package was saved or that the updater is ready (core/UpgradeClient.h).
// In developer mode it also opens the packaging tool.

#include "core/UpgradeClient.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QStatusBar;
class QVBoxLayout;
class QWidget;

class TfmUpgrade : public QDialog
{
    Q_OBJECT

  public:
    explicit TfmUpgrade(QWidget *parent = nullptr);
    ~TfmUpgrade() override;

    TUpgradeClient &Client() { return *FClient; }
    TUpgradeSettings &Settings() { return FClient->Settings; }

    // The texts' translation routine; SelfTranslate("en"/"fr") as the
    // client's texts.
    void SetTranslate(TUpgradeTranslate translate);
    void SelfTranslate(const QString &lang) { FClient->Texts.SelfTranslate(lang); }
    int NBLang = 4;
    // The page of the versions' news, shown as a link when set.
    QString URLwebnews;
    // Developer mode: the folder of the index and the packages (the panel
    // shows only when it exists) and the upload location.
    void SetUpgradeDestinationPath(const QString &path);
    QString upgradeDestinationPath() const { return FDestinationPath; }
    QString FTPURL;

    // The files of a package: a file under a new name (empty: its own) and
    // every file of a mask (relative to the program folder) but those
    // matching the exclusion mask.
    void AutoAddFile(const QString &source, const QString &destination = QString());
    void AutoAddMultipleFile(const QString &mask, const QString &exclusionMask = QString());
    const QList<QPair<QString, QString>> &PackageFiles() const { return FFiles; }

    bool RestartMode() const { return FClient->RestartMode(); }
    // Opens the download folder; ShellOpen unless a test scripts it.
    std::function<void(const QString &)> OpenFolder;

    // The page shown: 0 introduction, 1 choice, 2 conclusion.
    int PageIndex() const;
    // As the Next button (a download on the choice page).
    void GoNext();
    void GoBack();
    // As the Finish button; false when the page stays.
    bool DoFinish();
    // Whether a fetch or a download runs.
    bool Busy() const { return FBusy; }

    QStackedWidget *Pages;
    QWidget *wpWelcomeUpgrade, *wpVerifUpgrade, *wpFinishUpgrade;
    // The route map: the step before, the current one with its number, the
    // step after.
    QWidget *pnRouteMap;
    QLabel *laPreviousStep, *laCurrentStep, *laPageNOfN, *laNextStep;
    // The HTTP client's status: the address asked, then its answer.
    QStatusBar *sbStatus;
    QLabel *laTitle, *laSubtitle;
    QPlainTextEdit *meIntroUpgrade;
    QCheckBox *ckShowBeta, *ckShowAllUpgrades;
    QPushButton *btProxy;
    QLabel *laProxy;
    QWidget *pnDeveloper;
    QLineEdit *edUpgradeDestination;
    QPushButton *btCreateUpgrade;
    QProgressBar *pbDownload;
    QLabel *laNews;
    QLabel *laInfo;
    QWidget *sbChoices;
    QVBoxLayout *FChoicesLayout;
    QList<QRadioButton *> Choices;
    QLabel *reConclusion;
    QPushButton *btOpenDownloadFolder;
    QPushButton *bbBack, *bbNext, *bbFinish, *bbCancel;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void ApplyTexts();
    void ShowRouteMap();
    void ShowStatus();
    void ShowPage(int index);
    void FetchList();
    void ShowChoices();
    void UpdateButtons();
    void Downloaded(const TUpgradeDownload &result);
    void EditProxy();
    void CreateUpgrade();

    TUpgradeClient *FClient;
    QString FDestinationPath;
    QList<QPair<QString, QString>> FFiles;
    int FModalResult = QDialog::Rejected;
    bool FBusy = false;
    bool FPrepared = false;
};

// The program's set-up of the wizard: its name, version, addresses (the
// [Network] settings), folders, texts, the package files and, in developer
// mode, the packaging folder and upload location.
void SetUpProgramUpgrade(TfmUpgrade &wizard);
// The package files, relative to the program folder.
QStringList UpgradeSingleFiles();
