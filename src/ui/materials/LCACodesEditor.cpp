#include "ui/materials/LCACodesEditor.h"

namespace
{

class TStandInLCACodesEditor final : public ILCACodesEditor
{
  public:
    bool EditLCACodes(TLCADataVersionLCACode &, QString &, QStringList &, QWidget *) override
    {
        return false;
    }
};

} // namespace

THostSlot<ILCACodesEditor> &ILCACodesEditor::Slot()
{
    return StaticHostSlot<ILCACodesEditor, TStandInLCACodesEditor>();
}

ILCACodesEditor &LCACodesEditor()
{
    return ILCACodesEditor::Slot().Get();
}
