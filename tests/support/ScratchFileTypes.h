#pragma once

// The desktop's file types inside a scratch folder, for as long as the
// object lives: what the program registers goes there, never into the
// tester's desktop, and a test starts from a desktop that knows no type.

#include "common/FileTypeRegistration.h"

#include <QString>
#include <QStringList>

class TScratchFileTypes : public TXdgFileTypes
{
  public:
    explicit TScratchFileTypes(const QString &Root) : FRoot(Root) {}
    QStringList DataFolders(bool) const override { return {FRoot + QStringLiteral("/data")}; }
    QString ConfigFolder(bool) const override { return FRoot + QStringLiteral("/config"); }
    QString QueryDefaultApplication(const QString &MimeType, bool MachineWide) override
    {
        return ReadMimeAppsDefault(ConfigFolder(MachineWide), MimeType);
    }
    void Refresh(bool) override {}

  private:
    QString FRoot;
    TScopedHost<TXdgFileTypes> FInstalled{*this};
};
