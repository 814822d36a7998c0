#pragma once

// The energy pre-dimensioning calculator: from the floor area of each
// building category it estimates the yearly heating, hot water, cooling,
// ventilation, lighting and equipment needs, for one of three norm bases, a
// climate location, a shape factor and a unit. The estimate is saved to and
// read from energy files ("*.nrj") and, on OK, may replace the consumptions
// of the project's operating energy. The rooms of a category are edited in
// the premises dialog (PremisesDialog.h).

#include "meImpacts/LCATypes.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <map>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;
class QTableWidget;
class TMemTable;
class TMemTableModel;
class TNumericEdit;
class TPirdProject;

class Tfm__Predim : public QDialog
{
    Q_OBJECT
  public:
    explicit Tfm__Predim(QWidget *parent = nullptr);
    ~Tfm__Predim() override;

    // Fills the form (Prepare), translates it and shows it modally.
    void ShowPredim();
    // What ShowPredim does before showing: copies the data module's tables
    // and parameters, takes each category's area from the open project,
    // shows the parameters and calculates every category.
    void Prepare();

    // Takes back the room areas edited in the premises dialog.
    void MajLocaux(int aId, TMemTable &aLocaux);
    // Calculates the current category row of dataset.
    void Calc(TMemTable &dataset);
    void UpdatePredimParams();
    Q_INVOKABLE void AfterTranslate(int ActiveLang);
    // Posts every category row (each post calculates it) and sums the
    // totals.
    void RecalculateAll();

    // ---- commands
    void bbSaveClick();
    void bbOpenClick();
    void bbNewClick();
    void bb__okClick();
    // Opens the premises dialog for the current category (a click in the
    // name column), then calculates again.
    void EditPremises();

    // How file names are asked (tests answer for the user): the save
    // dialog when save is set, else the open dialog; empty when cancelled.
    using TAskFileName = std::function<QString(bool save, const QString &caption, const QString &filter)>;
    TAskFileName AskFileName;
    // How the premises dialog is shown (tests act on it before it closes);
    // by default modally.
    std::function<void(QDialog &)> RunPremises;

    // ---- state
    const TPredimParams &PredimParams() const { return FPredimParams; }
    QString PredimFile() const { return FPredimFile; }
    bool Saved() const { return Fsaved; }
    bool Loading() const { return Floading; }
    // The unit index (0 MJ/an, 1 MJ/(m²·an), 2 kWh/an, 3 kWh/(m²·an)).
    int UnitIndex() const;
    // The sums over every category, by field name ("surface", "heating",
    // "dhw", "cooling", "ventilation", "equipment", "lighting_0" ..
    // "lighting_2"); 0 for other names.
    double Total(const QString &field) const;

    // ---- components
    TMemTable *mtOuvrages;
    TMemTable *mtLocaux;
    QLabel *la__PredimNorm;
    QComboBox *cmbNorm;
    QLabel *la__PredimMeteo;
    QComboBox *cbMeteo;
    QLabel *la__PredimUnit;
    QComboBox *cb__ConsoUnit;
    QWidget *gb__FactForme;
    QRadioButton *rbFactForme1;
    QRadioButton *rbFactForme125;
    QRadioButton *rbFactForme15;
    QRadioButton *rbFactForme175;
    QRadioButton *rb__FactFormeOther;
    TNumericEdit *enFactForme;
    QStackedWidget *pcResults;
    QTableView *grdResults;
    QTableWidget *grdTotals;
    QTableView *grdLocaux;
    QPushButton *cdSwitchResults;
    QPushButton *bbNew;
    QPushButton *bbOpen;
    QPushButton *bbSave;
    QPushButton *bb__ok;
    QPushButton *bb__Cancel;

  private:
    struct TRoomSums {
        double cooling = 0, ventilation = 0, lighting[3] = {0, 0, 0};
    };

    void BuildForm();
    void CategoryBeforePost(TMemTable &ds);
    void ComputeRoomTotals();
    void ComputeTotals();
    void ShowTotals();
    void BindNormColumns();
    void FillMeteoList();
    double OutdoorMeanTemperature();
    double Equip(const QString &key);
    bool AskSaveCurrent();
    void SaveToFile(const QString &fileName);
    // A control event: marks the estimate unsaved when asked and calculates
    // again unless the form is being filled.
    void ControlChanged(bool unsaved);
    void SetFactForm(double value);
    TPirdProject *Project() const;
    QString ChooseFile(bool save, const QString &caption);

    bool Floading = false;
    bool Fsaved = true;
    TPredimParams FPredimParams;
    QString FPredimFile;
    std::array<double, 13> FAreas{};
    std::map<int, TRoomSums> FRoomTotals;
    std::map<QString, double> FTotals;
    TMemTableModel *FResultsModel;
    TMemTableModel *FLocauxModel;
    QButtonGroup *FFactFormeGroup;
};

// Runs the calculator over parent (the energy page's window); the caller
// shows its page again afterwards.
void ShowPredim(QWidget *parent);

// The value as the calculator shows it: one decimal, the user's decimal
// separator, no thousands separator.
QString PredimValueText(double value);
