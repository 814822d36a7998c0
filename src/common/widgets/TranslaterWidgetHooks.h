#pragma once

#include "common/Translater.h"

#include <QList>
#include <QPointer>

// The widget side of the translator: item lists of combo and list boxes,
// the texts of status bars (the shown message and the labels placed on it),
// the program's windows, and the data modules registered here.
class TTranslaterQtWidgetHooks : public TTranslaterWidgetHooks
{
  public:
    bool GetItems(QObject *obj, QStringList &items) override;
    void SetItems(QObject *obj, const QStringList &items) override;
    bool GetStatusTexts(QObject *obj, QString &simpleText, QStringList &panels) override;
    void SetStatusTexts(QObject *obj, const QString &simpleText, const QStringList &panels) override;
    bool GetTabCaption(QObject *page, QString &caption) override;
    void SetTabCaption(QObject *page, const QString &caption) override;
    bool IsForm(QObject *obj) override;
    QList<QObject *> OpenForms() override;
    QList<QObject *> DataModules() override;
    void EditTranslations(TTranslater &translater) override;

    // Data modules (non-widget owners of tables) that TranslateAllForms
    // translates after the forms.
    void RegisterDataModule(QObject *module);
    // The dictionary editor, once the widget library has one.
    void SetEditor(std::function<void(TTranslater &)> editor) { FEditor = std::move(editor); }

  private:
    QList<QPointer<QObject>> FDataModules;
    std::function<void(TTranslater &)> FEditor;
};

// The process-wide instance, installed into the translator on first use.
TTranslaterQtWidgetHooks &InstallTranslaterWidgetHooks();
