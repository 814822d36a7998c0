#pragma once

// The editor of a material's links to the LCA reference data, as the
// material browser reaches it: the LCA code per data version, the
// Luxembourg insulation type and the manufacturer's values ("name=value"
// lines). The editor itself is installed when it exists; until then the
// stand-in answers "not changed". Tests install scripted ones.

#include "common/HostSlot.h"
#include "meImpacts/LCATypes.h"

#include <QString>
#include <QStringList>

class QWidget;

class ILCACodesEditor
{
  public:
    virtual ~ILCACodesEditor() = default;
    static THostSlot<ILCACodesEditor> &Slot();
    // Shows the editor over the three values; they change only when the
    // user confirms, and the answer is then true.
    virtual bool EditLCACodes(TLCADataVersionLCACode &codes, QString &luxInsulation, QStringList &manufData,
                              QWidget *parent) = 0;
};

// The installed editor, else the stand-in. Never null.
ILCACodesEditor &LCACodesEditor();
