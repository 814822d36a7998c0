#pragma once

// The material library update wizard: an introduction with the proxy
// settings, the index page (fetch both indexes, tick the libraries, keep
// links to shared library files) and the download page (one state per row).
// The work itself is TMatDBUpdater's (core/MatDBUpdate.h).

#include <QDialog>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TMaterialList;
class TMatDBUpdater;

class TfmMatDBUpdate : public QDialog
{
    Q_OBJECT

  public:
    // list: the libraries compared with the offered ones (the data module's
    // when null). The folders default to the user's.
    explicit TfmMatDBUpdate(QWidget *parent = nullptr, TMaterialList *list = nullptr,
                            const QString &downloadFolder = QString(), const QString &dataFolder = QString());
    ~TfmMatDBUpdate() override;

    TMatDBUpdater &Updater() { return *FUpdater; }
    void AfterTranslate();

    // Pages: 0 introduction, 1 index, 2 download.
    int CurrentPage() const;
    // Enters page 1 (fetching the indexes) or 2 (downloading).
    void GoToPage(int page);
    // Processes the texts as the indexes and shows the list (what entering
    // page 1 does once fetched); an invalid index is shown to the user.
    void ShowIndexes(const QByteArray &producer, const QByteArray &other);
    // Re-fills the index list from the updater's rows.
    void FillFiles();
    void UpdateNextButton();
    bool FUpdated() const;

    QStackedWidget *Pages;
    QWidget *paIntro;
    QWidget *paDownloadIndex;
    QWidget *paDownloadMat;
    QLabel *laTitle;
    QLabel *laSubtitle;
    QLabel *laRoute;
    QLabel *me_Hsubtitle;
    QLabel *laProxyParams;
    QPushButton *bb__ProxyParams;
    QProgressBar *pbIndex;
    QLabel *laIndex;
    QLabel *laSelect;
    QLabel *laConnexionInfo;
    QTreeWidget *vtFiles;
    QMenu *pmFiles;
    QAction *meDelLibraryName;
    QLabel *laAddLink;
    QLineEdit *edFileName;
    QPushButton *bbBrowse;
    QPushButton *bb__Add;
    QProgressBar *pbMat;
    QLabel *laSelected;
    QTreeWidget *vtFiles2;
    QPushButton *bbBack;
    QPushButton *bbNext;
    QPushButton *bbCancel;
    QPushButton *bbFinish;

  protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

  private:
    void EnterIndexPage();
    void EnterDownloadPage();
    void AskInactiveLibraries();
    void ShowPageTexts();
    void ProxyParamsClick();
    void AddClick();
    void FilesPopup(const QPoint &pos);
    void DelLibraryNameClick();
    void OpenLocalIndex();
    void UpdateDownloadRow(int row);
    int RowOfItem(const QTreeWidgetItem *item) const;

    TMatDBUpdater *FUpdater;
    bool FFilling = false;
    bool FProxyShown = false;
};

// Runs the wizard modally with the given index addresses (empty ones keep
// the site's); true when some library was stored.
bool RunMatDBUpdate(const QString &indexUrl, const QString &otherUrl, QWidget *parent = nullptr);
