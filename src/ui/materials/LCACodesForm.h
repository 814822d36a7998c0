#pragma once

// The editor of a material's links to the LCA reference data: per data
// version a reference entry, "same as the previous version" or no link;
// the Luxembourg insulation type of Ieco12; manufacturer or user values per
// indicator, which the concrete calculator can fill.

#include "meImpacts/LCAInventory.h"
#include "meImpacts/LCATypes.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TNumericEdit;

// Where the editor reads the reference data and what it knows of the
// project; from the central data module unless a caller (a test) gives it.
struct TLCACodesEnvironment {
    QString lcaFolder; // the program folder's "LCA/"
    QString predimFolder;
    TLCACalcOptions calcOptions;
    int lang = 0;
    bool isLCA = false;
    TLCADataVersion projectVersion = TLCADataVersion::datKBOB2022v62;
    static TLCACodesEnvironment FromProgram();
};

struct TIndicInfo {
    QString name;
    QString unity;
    int digits = 0;
};

class TfmLCACodes : public QDialog
{
    Q_OBJECT
  public:
    explicit TfmLCACodes(QWidget *parent = nullptr,
                         const TLCACodesEnvironment &env = TLCACodesEnvironment::FromProgram());
    ~TfmLCACodes() override;

    // Shows the editor modally; the three values change only on "&Ok".
    bool EditLCACodes(TLCADataVersionLCACode &codes, QString &ieco12, QStringList &manuf);

    // The steps of EditLCACodes before and after the dialog, for tests and
    // for the forms walk.
    void Prepare(const TLCADataVersionLCACode &codes, const QString &ieco12, const QStringList &manuf);
    void Confirm(); // what "&Ok" does
    void Return(TLCADataVersionLCACode &codes, QString &ieco12, QStringList &manuf) const;
    bool IsOk() const { return FOk; }

    // One temporary reference module per data version.
    void LoadReferenceLists();

    static int RowHeight(double dpi);
    static int DatabaseGroupHeight(int rows, double dpi, bool luxembourg);
    static int ValueGroupHeight(int rows, double dpi);
    static const QStringList &Ieco12Guids();
    static QString VersionFullName(TLCADataVersion v);
    static bool HasPreviousVersion(TLCADataVersion v);

    // Introspection for tests.
    const TLCADataVersionLCACode &Codes() const { return FCodes; }
    const QStringList &Manuf() const { return FManuf; }
    QString LinkText(TLCADataVersion v) const;
    QCheckBox *IdenticalBox(TLCADataVersion v) const;
    QPushButton *EditButton(TLCADataVersion v) const;
    QPushButton *UnlinkButton(TLCADataVersion v) const;
    QTreeWidget *Tree() const { return tvData; }
    QPushButton *CalculatorButton() const { return cd__ConcreteCalculator; }
    QCheckBox *Ieco12Box() const { return ck__InsulationIEco12; }
    QComboBox *Ieco12List() const { return cb__InsulationIeco12; }
    QGroupBox *SwissValues() const { return gbInd__Switzerland; }
    QGroupBox *LuxValues() const { return gbInd__Luxembourg; }
    QGroupBox *DatabaseGroup(int db) const { return FGroups[size_t(db)]; }
    int EntryCount(TLCADataVersion v) const { return int(FLists[size_t(Ord(v))].size()); }
    QStringList ValueRowNames(bool luxembourg) const;
    double ValueOf(const QString &abr) const;

    void OpenPicker(TLCADataVersion v);
    void PickerOk();
    void Unlink(TLCADataVersion v);
    void SetIdentical(TLCADataVersion v, bool checked);
    void RunConcreteCalculator();

    // The concrete calculator in selection mode; tests script it.
    std::function<bool(TLCAInventory &)> SelectConcrete;

  private:
    struct TVersionRow {
        QLabel *version = nullptr;
        QLabel *link = nullptr;
        QCheckBox *identical = nullptr;
        QPushButton *edit = nullptr;
        QPushButton *unlink = nullptr;
    };
    struct TValueRow {
        QString abr;
        int line = 0;
        TNumericEdit *edit = nullptr;
    };
    void BuildUi();
    void BuildRows();
    void BuildValueRows();
    void UpdateLinkDisplay();
    void ShowSelectedEntry();
    int FindPreviousLinkedVersion(int j) const;
    QString EntryName(int j, const QString &guid) const;
    bool ListHas(int j, const QString &guid) const;
    void SetManufLine(int line, const QString &abr, double value);

    TLCACodesEnvironment FEnv;
    TLCADataVersionLCACode FCodes;
    QStringList FManuf;
    std::array<std::vector<std::unique_ptr<TLCAMatInfo>>, 12> FLists;
    std::array<QString, 12> FCategs;
    std::array<std::array<TIndicInfo, 4>, 12> FIndicators;
    std::array<TVersionRow, 12> FRows;
    std::vector<TValueRow> FValueRows;
    TLCADataVersion FVersionEditing = TLCADataVersion::datKBOB2022v62;
    bool FOk = false;
    QString FIeco12;

    QTabWidget *pcPages = nullptr;
    std::array<QGroupBox *, 3> FGroups{};
    QCheckBox *ck__InsulationIEco12 = nullptr;
    QComboBox *cb__InsulationIeco12 = nullptr;
    QGroupBox *gbInd__Switzerland = nullptr;
    QGroupBox *gbInd__Luxembourg = nullptr;
    QPushButton *cd__ConcreteCalculator = nullptr;
    QWidget *paPicker = nullptr;
    QLabel *laMaterialLink = nullptr;
    QPushButton *bbEditOk = nullptr;
    QPushButton *bbEditCancel = nullptr;
    QTreeWidget *tvData = nullptr;
    QWidget *paIndicators = nullptr;
    QLabel *laUnit = nullptr;
    std::array<QLabel *, 4> FIndName{}, FIndUnit{}, FIndValue{};
};

class ILCACodesEditor;
template <class I> class TScopedHost;

// Installs the editor behind the material browser's "Editer LCA" for the
// life of this object.
class TLCACodesEditorInstall
{
  public:
    TLCACodesEditorInstall();
    ~TLCACodesEditorInstall();

  private:
    std::unique_ptr<ILCACodesEditor> FEditor;
    std::unique_ptr<TScopedHost<ILCACodesEditor>> FScope;
};
