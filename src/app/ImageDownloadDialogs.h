#pragma once

// The construction dialogs of the element commands while the materials
// interface installs none of its own: the picture downloads' progress window
// is there; the construction browser and editor keep the stand-in's
// "cancelled".

#include "core/ui/ElementCommands.h"

class QWidget;

class TImageDownloadDialogs : public IConstructionDialogs
{
  public:
    explicit TImageDownloadDialogs(QWidget *parent) : FParent(parent) {}

    void DownloadImages(const QStringList &urls, const QStringList &fileNames, const QString &folder,
                        bool closeWhenNoError) override;

  private:
    QWidget *FParent;
};
