#pragma once

// The rooms of one building category of the pre-dimensioning calculator
// with their areas, and the category's electric-equipment inputs: dwelling
// size, office workplaces and devices, refrigeration areas and volumes.
// The room areas go back to the calculator on OK; the equipment inputs are
// written into the calculator's category row as they are edited.

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class TMemTable;
class TMemTableModel;
class TNumericEdit;

class TfrmPredimPremises : public QDialog
{
    Q_OBJECT
  public:
    explicit TfrmPredimPremises(QWidget *parent = nullptr);
    ~TfrmPredimPremises() override;

    // Fills the dialog for the category aId (its surface aArea, its shown
    // name aName) from the calculator's room table aLoc and category table
    // aOuvr (which stands on the category), without showing it.
    void Prepare(TMemTable &aLoc, TMemTable &aOuvr, int aId, double aArea, const QString &aName);
    Q_INVOKABLE void AfterTranslate(int ActiveLang);
    // OK: refused with a message when the rooms add up to more than the
    // category's surface; otherwise the rooms go to MajLocaux and the dialog
    // closes. True when it closed.
    bool bb__okClick();

    // Receives the shown rooms on OK.
    std::function<void(int aId, TMemTable &aLocaux)> MajLocaux;

    int CategoryId() const { return Fid_ouvrage; }
    double CategoryArea() const { return Farea_ouvrage; }
    // The equipment panel shown: nullptr for a category without one.
    QWidget *EquipmentPanel() const;

    TMemTable *mtLocaux;
    QLabel *laHeader;
    QTableView *gdLocaux;
    QGroupBox *plLogement__EquipEl;
    QLabel *la__NbRooms;
    QComboBox *db__NbRooms;
    QGroupBox *plBureau__EquipEl;
    QLabel *la__Buro10;
    QLabel *la__Buro15;
    QLabel *la__Buro20;
    TNumericEdit *edtBuro10;
    TNumericEdit *edtBuro15;
    TNumericEdit *edtBuro20;
    QLabel *la__deviceType;
    QComboBox *db__deviceType;
    QGroupBox *plResto__EquipEl;
    std::array<QLabel *, 12> laFrigo{};
    std::array<TNumericEdit *, 12> edtFrigo{};
    QPushButton *bb__ok;

  private:
    void LoadEquipment();
    void WriteCategoryField(const QString &field, const QVariant &value);
    QString NameField() const;

    int Fid_ouvrage = 0;
    QString Fname_ouvrage;
    double Farea_ouvrage = 0;
    TMemTable *FmtOuvr = nullptr;
    TMemTableModel *FModel;
    bool FLoadingEquipment = false;
    int FLang = 0;
};
