#pragma once

// The program's materials and constructions dialogs, as the main window
// reaches them: one object with a member per dialog. Members that have no
// dialog yet keep the do-nothing defaults of the interface.

#include "core/ui/UpperServices.h"

#include <memory>

class QWidget;
class TLCACodesEditorInstall;
class TAppStorage;

class TMaterialsDialogs : public IMaterialsDialogs
{
  public:
    // The windows open over owner (may be null).
    // The LCA codes editor of the material browser is installed for the
    // life of this object.
    explicit TMaterialsDialogs(QWidget *owner = nullptr);
    ~TMaterialsDialogs() override;

    void ShowMaterialsDatabase() override;
    // The concrete calculator, for browsing.
    void ShowConcretes() override;
    void ShowConstructionsDatabase(TPirdCalcOptions &opts) override;
    // The developers' test form, in developer mode only; a construction
    // string that is not empty replaces its default text.
    void ShowTestForm(const QString &ConsStr) override;
    // A chosen part of the loaded libraries saved as a new library.
    void MatDBExport() override;
    // The project's database windows as a spreadsheet.
    void ExportForWinDB() override;
    // The page of a producer of the windows database (nothing for an
    // unknown id).
    void ShowProducerResellers(const QString &idProducer, int lang) override;
    // Where the dialogs keep their window sizes (may stay null).
    void SetStorage(TAppStorage *storage) { FStorage = storage; }

  private:
    QWidget *FOwner;
    std::unique_ptr<TLCACodesEditorInstall> FLCACodesEditor;
    TAppStorage *FStorage = nullptr;
};
