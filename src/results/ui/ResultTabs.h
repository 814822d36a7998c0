#pragma once

// Tab captions of the result pages. A tab's page carries its ident in its
// object name ("tsTec__BySystem" -> "BySystem") and keeps its French caption
// in a property, so that every language change looks the caption up again
// from the same default.

#include <QString>

class QTabWidget;
class QWidget;

void AddResultTab(QTabWidget *tabs, QWidget *page, const QString &french);
// Every tab under root (root included) whose page has an ident and a French
// caption takes the translation of that ident (looked up as it stands).
void TranslateResultTabs(QWidget *root);
