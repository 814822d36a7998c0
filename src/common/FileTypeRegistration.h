#pragma once

// Where the desktop keeps its file types (freedesktop.org form).
//
// A registration made by RegisterFileType (FileUtils.h) is three files:
//  - <data>/mime/packages/x-<ext>.xml: the shared-mime-info type
//    "application/x-<ext>" for the pattern "*.<ext>", with the description;
//  - <data>/applications/<TypeName>.desktop: the entry that opens such files
//    with the program (Exec="<program>" %f), its icon and the description;
//  - <config>/mimeapps.list: that entry as the default application of the type.
// The desktop's caches are refreshed afterwards when its tools are installed.

#include "common/HostSlot.h"

#include <QString>
#include <QStringList>

class TXdgFileTypes
{
  public:
    virtual ~TXdgFileTypes();
    static THostSlot<TXdgFileTypes> &Slot();

    // The data folders of the user (one) or of the machine, in the order they
    // are searched; registrations are written into the first one.
    virtual QStringList DataFolders(bool MachineWide) const = 0;

    // The folder of the user's or the machine's mimeapps.list.
    virtual QString ConfigFolder(bool MachineWide) const = 0;

    // The desktop entry ("name.desktop") of the default application of a MIME
    // type; empty when there is none.
    virtual QString QueryDefaultApplication(const QString &MimeType, bool MachineWide) = 0;

    // The files of a registration were written: rebuild the desktop's caches.
    virtual void Refresh(bool MachineWide) = 0;
};

// The desktop of the running session: the XDG folders of QStandardPaths, the
// default application asked from xdg-mime (read from mimeapps.list when the
// tool is not installed), caches rebuilt with update-mime-database and
// update-desktop-database when installed.
class TSystemXdgFileTypes : public TXdgFileTypes
{
  public:
    QStringList DataFolders(bool MachineWide) const override;
    QString ConfigFolder(bool MachineWide) const override;
    QString QueryDefaultApplication(const QString &MimeType, bool MachineWide) override;
    void Refresh(bool MachineWide) override;
};

// The instance the file-type routines use; the session's desktop unless
// another one was installed with TScopedHost (tests install one over a
// scratch folder).
TXdgFileTypes &XdgFileTypes();

// The first desktop entry listed for MimeType under [Default Applications] in
// ConfigFolder/mimeapps.list; empty when the file or the line is missing.
QString ReadMimeAppsDefault(const QString &ConfigFolder, const QString &MimeType);
