#pragma once

// The file dialogs and the desktop opener of the library exports and the
// construction exchange files. While nothing else is installed the Qt file
// dialogs and the desktop services answer; tests install scripted fakes
// with TScopedHost.

#include "common/HostSlot.h"

#include <QString>

class QWidget;

class IMatFileChooser
{
  public:
    virtual ~IMatFileChooser() = default;
    static THostSlot<IMatFileChooser> &Slot();

    // filter in the "name|patterns|name|patterns" form. fileName gives the
    // proposed name and receives the chosen one; false when cancelled. The
    // default suffix (without dot) is added to a name typed without one.
    virtual bool ChooseSaveFile(QWidget *parent, const QString &filter, const QString &defaultSuffix,
                                QString &fileName) = 0;
    virtual bool ChooseOpenFile(QWidget *parent, const QString &filter, QString &fileName) = 0;
    // Opens a local document with the desktop's program for it; false when
    // nothing opened it.
    virtual bool OpenDocument(const QString &fileName) = 0;
};

IMatFileChooser &MatFileChooser();
