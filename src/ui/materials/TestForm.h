#pragma once

// The developers' window of construction calculations: the physics routines
// run on one construction string, their intermediate results printed as
// text, and an old LCA reference table merged from a CSV file into the
// LCA materials table.

#include "materials/MatSections.h"
#include "meImpacts/BaseDatatypes.h"

#include <QDialog>
#include <QString>

#include <functional>

class IMaterialList;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TMemTable;
struct TConstructionEditInfo;

class TfmTest : public QDialog
{
  public:
    // materials: the list the construction string is read through; lcaTable:
    // the LCA materials table the CSV import merges into (may be null: the
    // import does nothing).
    TfmTest(const IMaterialList *materials, TMemTable *lcaTable, const TPirdCalcOptions &options,
            QWidget *parent = nullptr);

    // A file to read or to write (filter "Name|mask", caption); false when
    // cancelled. Dialogs by default; tests script them.
    std::function<bool(const QString &filter, const QString &caption, QString &fileName)> ChooseOpenFile;
    std::function<bool(const QString &filter, const QString &caption, QString &fileName)> ChooseSaveFile;
    // The construction editor; EditConstruction of the program by default.
    std::function<bool(const QString &title, TPirdCalcOptions &options, TConstructionEditInfo &info)> Edit;

    void bbImportLCAClick();
    void bbEditConstructionClick();
    void bbMatSectionMatrixClick();
    void bbInhomogeneousClick();
    void bbGlaserClick();

    QLineEdit *edConstruction;
    QPlainTextEdit *Memo1;
    QPushButton *bbImportLCA, *bbEditConstruction, *bbMatSectionMatrix, *bbInhomogeneous, *bbGlaser,
        *bbRestoreNonLCAValues;

  private:
    TMatSections ReadConstruction() const;

    const IMaterialList *FMaterials;
    TMemTable *FLCATable;
    TPirdCalcOptions FPirdCalcOpts;
};

// The default text of the construction box.
extern const char *const TestFormDefaultConstruction;

// The old reference table's stream: ",", double quotes, "%" escape,
// True/False, a header with the field definitions.
struct TMemTableCsvFormat;
TMemTableCsvFormat kbmFormatForOldLCA();
