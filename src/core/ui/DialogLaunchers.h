#pragma once

// The secondary windows the main window and the other forms start: the
// About box (also the start-up splash), the waiting window, help and the
// introduction document, the blinking of a control, and the launchers of
// the dialogs that live in the parts of the program above the core. Each
// launcher creates its window, shows it modally unless said otherwise and
// frees it.

#include <QString>

class QWidget;
class TGlazing;
class TfmAbout;

// ---- About box -------------------------------------------------------------------
// Creates the box when missing, translates it, shows it modeless when
// autoclose (the splash) or modally otherwise.
void Showabout(bool autoclose);
// Closes the box when it exists and is not shown modally.
void CloseAbout();
void AboutProgress(const QString &txt);
bool AboutIsVisible();
void AboutCloseDelayed(int ElapsedTime);
// The box, nullptr when none was created.
TfmAbout *AboutBox();
// Frees the box (at exit, and between tests).
void FreeAboutBox();

// ---- waiting window ------------------------------------------------------------------
void showWaitingForm(QWidget *OwnerForm);
void HideWaitingForm();

// ---- help ---------------------------------------------------------------------------------
// The program folder + the translated help file name.
QString GetHelpFileName();
// Opens the help file; when it is missing or nothing could open it, tells
// the user so and answers false.
bool doCallHelp(int Command);
void doOpenHelpCHM();
// The introduction document of a language (above 3: French), in the
// program folder's "pdf/".
QString IntroPirdFileName(int Lang);
// Opens the introduction document of the active language; a message when
// it cannot be opened.
void OpenIntroPird();
// How documents are opened (tests install their own); answers whether the
// desktop opened it.
void SetDocumentOpener(bool (*Opener)(const QString &FileName));

// ---- blinking ------------------------------------------------------------------------------
// Makes control blink BlinkCount times (every 70 ms) and end in the window
// colour; nothing without a control.
void BlinkControl(QWidget *control, int BlinkCount);
// The remaining toggles of the running blink (0 when none).
int BlinkCountLeft();

// ---- dialogs of the upper parts ------------------------------------------------------------
void ShowMeteos();
void ShowMaterials();
void ShowConstructions();
TGlazing *ShowGlazings(TGlazing *aGlazing);
void ShowConcretes();
void MatDBExport();
void ExportForWinDB();
void ShowTestForm(const QString &ConsStr);
void ShowWinDBResellers(const QString &idProducer);
void ImportCustBMP(const QString &FileName);
