#pragma once

// Tab captions of the result pages. A tab's page carries its ident in its
// object name ("tsTec__BySystem" -> "BySystem") and keeps its French caption
// in a property, so that every language change looks the caption up again
// from the same default.

#include <QString>

class QAbstractButton;
class QTabWidget;
class QWidget;

void AddResultTab(QTabWidget *tabs, QWidget *page, const QString &french);
// Every tab under root (root included) whose page has an ident and a French
// caption takes the translation of that ident (looked up as it stands).
void TranslateResultTabs(QWidget *root);
// Gives a tab's page another name, keeping the ident its caption is looked
// up with.
void RenameResultTab(QWidget *page, const QString &name);

// A button whose name carries no ident keeps the manual ident and French
// text of its caption, so that every language change looks it up again.
void SetRetranslatedCaption(QAbstractButton &button, const QString &ident, const QString &french);
// Every such button under root takes its caption in the active language.
void RetranslateCaptions(QWidget *root);
