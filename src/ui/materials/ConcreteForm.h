#pragma once

// The concrete calculator: generic and own recipes, the impacts of 1 m³
// with a pie of the contributions, a new material from the recipe and the
// recipe's report. Opened for browsing from the Tools menu and for
// selection from the LCA codes editor.

#include "common/MemTable.h"
#include "meImpacts/LCAInventory.h"

#include <QColor>
#include <QDialog>

#include <array>
#include <functional>

class IResultsPages;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TAppStorage;
class TColorButton;

struct TConcreteEnvironment {
    QString programFolder; // where LCA/concrete/concreteDefault.dat is
    QString userFolder;    // the user options folder (customdata/concrete.dat)
    int lang = 0;
    TAppStorage *storage = nullptr;   // colours; none: defaults
    IResultsPages *results = nullptr; // pie and report; none: stand-ins
    static TConcreteEnvironment FromProgram(QWidget *owner);
};

class TfmConcrete : public QDialog
{
    Q_OBJECT
  public:
    explicit TfmConcrete(QWidget *parent = nullptr,
                         const TConcreteEnvironment &env = TConcreteEnvironment::FromProgram(nullptr));
    ~TfmConcrete() override;

    // OK/Annuler; the current recipe's inventory whatever the answer.
    int SelectConcrete(TLCAInventory &inv);
    // &Fermer/Créer matériau; the inventory is only initialised.
    int ShowConcrete(TLCAInventory &inv);
    // Saves the user recipes and the colours (every closing).
    void SaveOnClose();

    TLCAInventory BuildConcreteInventory() const;
    void UpdateConcreteResults();
    void UpdateConcreteControls();

    // Commands, for the buttons and the tests.
    void UseGeneric(bool generic);
    void NewRecipe();
    void DeleteRecipe();
    void AddMaterial();
    void Report();
    void SetWithElimination(bool on);
    void SetPieIndicator(const QString &abr);
    void SetSteelUnit(int unit);

    TMemTable &Generic() { return kbmRecipesDef; }
    TMemTable &User() { return kbmRecipes; }
    TMemTable &Current() { return FGeneric ? kbmRecipesDef : kbmRecipes; }
    QLineEdit *QuantityEdit(int component) const { return FQuantity[size_t(component)]; }
    QLineEdit *SteelKgEdit() const { return edSteelKgM3; }
    QString ResultText(const char *what) const; // "density", "NRE", "CED", "GWP", "UBP"
    QColor ComponentColour(int position) const;
    void SetComponentColour(int position, const QColor &c);
    // The slices the pie draws (caption, value) and those it leaves out
    // because their value is negative.
    const QList<QPair<QString, double>> &PieValues() const { return FPie; }
    const QList<QPair<QString, double>> &PieLeftOut() const { return FPieLeftOut; }
    // The legend under the pie and the message about refused input.
    QLabel *PieLegend() const { return laPieLegend; }
    QLabel *InputMessage() const { return laInputMessage; }
    // The caption of an inventory position (0..9 components, 10 base, 13
    // steel), as the legend and the messages name it.
    static QString PositionCaption(int position);
    QPushButton *AddMaterialButton() const { return bb__AddMaterial; }
    QPushButton *DeleteButton() const { return bbDelete; }

    // "Créer matériau" hands the record on; tests catch it.
    std::function<void(const struct TSimpleMatEditRec &)> EditMaterial;
    // Extra material-record filling is not needed by the tests.

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void BuildUi();
    void LoadTables();
    void ShowRecord();
    // Whether the controls may change the current recipe: an own recipe,
    // not read-only, outside loading.
    bool RecipeEditable() const;
    // The name and the lists into the current own recipe, posted.
    void PostControls();
    // The number a box holds into its recipe field, posted; a refused text
    // gives the box back the value from before the edit and says why
    // (false). A box whose text is the recipe's value changes nothing.
    bool CommitInput(QLineEdit *edit, const QString &field);
    // Every number box; false when one was refused.
    bool CommitInputs();
    // The message under the composition: the refused input, else what the
    // recipe holds that the calculator refuses.
    void ShowInputMessage();
    // Why no material can be made of the current recipe as it is stored;
    // empty when every value is taken.
    QString RecipeRefusal() const;
    QString FieldCaption(const QString &field) const;
    void FillLists();
    void SelectRow(bool generic, int row);
    int PositionColourIndex(int position) const;

    TConcreteEnvironment FEnv;
    TMemTable kbmRecipesDef;
    TMemTable kbmRecipes;
    bool FGeneric = true;
    bool FLoading = false;
    bool FWithElim = true;
    QString FPieIndicator = QStringLiteral("GWP");
    QList<QPair<QString, double>> FPie;
    QList<QPair<QString, double>> FPieLeftOut;
    // The number boxes and the recipe field each one edits.
    QList<QPair<QLineEdit *, QString>> FInputs;
    // The text of the last refused input; empty when every box holds a
    // value the recipe took.
    QString FRefusal;
    std::array<QColor, 12> FColours; // 10 components, base, steel

    QRadioButton *rbDefaultConcrete = nullptr;
    QRadioButton *rbUserConcrete = nullptr;
    QListWidget *lbDefault = nullptr;
    QListWidget *lbUser = nullptr;
    QLineEdit *edName = nullptr;
    QComboBox *cb__ConcreteUse = nullptr;
    QComboBox *cbNpk = nullptr;
    QComboBox *cbCementType = nullptr;
    std::array<QLineEdit *, 10> FQuantity{}, FLorry{}, FTrain{};
    std::array<QPushButton *, 12> FColourButtons{};
    QRadioButton *rbSteelKgM3 = nullptr;
    QRadioButton *rbSteelPercent = nullptr;
    QLineEdit *edSteelKgM3 = nullptr;
    QLineEdit *edSteelPercent = nullptr;
    QRadioButton *rbManufOnly = nullptr;
    QRadioButton *rbManufElim = nullptr;
    QComboBox *cbIndicator = nullptr;
    QWidget *chPie = nullptr;
    QLabel *laPieLegend = nullptr;
    QLabel *laInputMessage = nullptr;
    std::array<QLabel *, 5> FResults{};
    QPushButton *bbNew = nullptr;
    QPushButton *bbDelete = nullptr;
    QPushButton *bb__AddMaterial = nullptr;
    QPushButton *bb__Report = nullptr;
    QPushButton *bb__Close = nullptr;
    QPushButton *bb__OK = nullptr;
    QPushButton *bb__Cancel = nullptr;
};
