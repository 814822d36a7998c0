#pragma once

// The program's materials and constructions dialogs, as the main window
// reaches them: one object with a member per dialog. Members that have no
// dialog yet keep the do-nothing defaults of the interface.

#include "core/ui/UpperServices.h"

class QWidget;

class TMaterialsDialogs : public IMaterialsDialogs
{
  public:
    // The windows open over owner (may be null).
    explicit TMaterialsDialogs(QWidget *owner = nullptr) : FOwner(owner) {}

    void ShowMaterialsDatabase() override;
    void ShowConstructionsDatabase(TPirdCalcOptions &opts) override;
    // The developers' test form, in developer mode only; a construction
    // string that is not empty replaces its default text.
    void ShowTestForm(const QString &ConsStr) override;

  private:
    QWidget *FOwner;
};
